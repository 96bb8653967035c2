// Handing a new COM object of ours to a caller: made without throwing,
// asked for the interface the caller wants, and given with just the
// caller's reference (none, and why, on a failure).
#pragma once

#include <windows.h>

#include <new>

namespace rb::platform::win32 {

// Object starts with one reference of its own and has QueryInterface and
// Release.
template <class Object>
HRESULT hand_out_new(REFIID riid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    auto* made = new (std::nothrow) Object();
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = made->QueryInterface(riid, object);
    made->Release();
    return hr;
}

}  // namespace rb::platform::win32
