// The thumbnail handler's in-process COM server: the two entry points COM
// calls (DllGetClassObject, DllCanUnloadNow) and the class factory of our
// one class, whose CLSID the build sets (RB_THUMBNAIL_CLSID) and the
// installer registers. The module's only state is the count of live
// objects and locks that tells COM whether it may unload the DLL.
#include <objbase.h>
#include <unknwn.h>
#include <windows.h>

#include <atomic>

#include "win32comobject.h"
#include "win32thumbnailprovider.h"

namespace rb::platform::win32 {

namespace {

std::atomic<long> module_references{0};

class ProviderFactory final : public IClassFactory {
public:
    ProviderFactory() { module_object_added(); }
    ~ProviderFactory() { module_object_removed(); }
    ProviderFactory(const ProviderFactory&) = delete;
    ProviderFactory& operator=(const ProviderFactory&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        return create_thumbnail_provider(riid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lock ? module_object_added() : module_object_removed();
        return S_OK;
    }

private:
    std::atomic<ULONG> references_{1};
};

bool is_our_class(REFCLSID clsid) {
    CLSID ours{};
    return SUCCEEDED(CLSIDFromString(const_cast<LPOLESTR>(RB_THUMBNAIL_CLSID), &ours)) &&
           IsEqualCLSID(clsid, ours);
}

}  // namespace

void module_object_added() {
    ++module_references;
}
void module_object_removed() {
    --module_references;
}
bool module_in_use() {
    return module_references.load() != 0;
}

}  // namespace rb::platform::win32

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    using namespace rb::platform::win32;
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (!is_our_class(clsid)) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return hand_out_new<ProviderFactory>(riid, object);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return rb::platform::win32::module_in_use() ? S_FALSE : S_OK;
}
