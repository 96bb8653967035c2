// PNG bytes through the Windows Imaging Component, into memory: an IStream
// over a growing HGLOBAL, 24 bits per pixel (WIC's BGR order), the image's
// exact pixels. COM is started for the call when the thread has not
// started it already.
#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstring>

#include "platform/pngcodec.h"
#include "win32error.h"

namespace rb::platform {

namespace {

constexpr unsigned kBytesPerPixel = 3;

// Releases a COM interface at the end of the scope.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (ptr_ != nullptr) {
            ptr_->Release();
        }
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T** out() { return &ptr_; }
    T* operator->() const { return ptr_; }
    T* get() const { return ptr_; }

private:
    T* ptr_ = nullptr;
};

// COM for this thread while in scope, unless the thread already has it in
// another mode (the desktop tool's thread may): then that one serves.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

EncodedPng failed(const char* step, HRESULT result) {
    return {
        false,
        {},
        std::string(step) + ": " + win32::system_error_text(static_cast<unsigned long>(result))};
}

// The image's rows as BGR bytes, top-down, without padding.
std::vector<BYTE> bgr_rows(const preview::Image& image) {
    std::vector<BYTE> rows;
    rows.reserve(image.pixels().size() * kBytesPerPixel);
    for (const std::uint32_t word : image.pixels()) {
        rows.push_back(static_cast<BYTE>(word & 0xFFU));
        rows.push_back(static_cast<BYTE>((word >> 8U) & 0xFFU));
        rows.push_back(static_cast<BYTE>((word >> 16U) & 0xFFU));
    }
    return rows;
}

}  // namespace

EncodedPng encode_png(const preview::Image& image) {
    const ComScope com;
    if (!com.usable()) {
        return {false, {}, "COM cannot be started"};
    }
    ComPtr<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(factory.out()));
    if (FAILED(hr)) {
        return failed("no imaging component", hr);
    }
    ComPtr<IStream> stream;
    if (hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.out()); FAILED(hr)) {
        return failed("no memory stream", hr);
    }
    ComPtr<IWICBitmapEncoder> encoder;
    if (hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()); FAILED(hr)) {
        return failed("no PNG encoder", hr);
    }
    if (hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache); FAILED(hr)) {
        return failed("PNG encoder", hr);
    }
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    if (hr = encoder->CreateNewFrame(frame.out(), options.out()); FAILED(hr)) {
        return failed("PNG frame", hr);
    }
    if (hr = frame->Initialize(options.get()); FAILED(hr)) {
        return failed("PNG frame", hr);
    }
    const auto width = static_cast<UINT>(image.width());
    const auto height = static_cast<UINT>(image.height());
    if (hr = frame->SetSize(width, height); FAILED(hr)) {
        return failed("PNG size", hr);
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    hr = frame->SetPixelFormat(&format);
    if (FAILED(hr) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        return failed("PNG pixel format", FAILED(hr) ? hr : E_FAIL);
    }
    std::vector<BYTE> rows = bgr_rows(image);
    if (hr = frame->WritePixels(height, width * kBytesPerPixel, static_cast<UINT>(rows.size()),
                                rows.data());
        FAILED(hr)) {
        return failed("PNG pixels", hr);
    }
    if (hr = frame->Commit(); FAILED(hr)) {
        return failed("PNG frame", hr);
    }
    if (hr = encoder->Commit(); FAILED(hr)) {
        return failed("PNG file", hr);
    }
    // The stream's size is what was written; the HGLOBAL may be larger.
    STATSTG stat{};
    if (hr = stream->Stat(&stat, STATFLAG_NONAME); FAILED(hr)) {
        return failed("PNG size", hr);
    }
    HGLOBAL memory = nullptr;
    if (hr = GetHGlobalFromStream(stream.get(), &memory); FAILED(hr)) {
        return failed("PNG memory", hr);
    }
    const auto size = static_cast<std::size_t>(stat.cbSize.QuadPart);
    if (size > GlobalSize(memory)) {
        return failed("PNG size", E_FAIL);
    }
    const void* data = GlobalLock(memory);
    if (data == nullptr) {
        return failed("PNG memory", HRESULT_FROM_WIN32(GetLastError()));
    }
    EncodedPng png{true, std::vector<std::uint8_t>(size), {}};
    std::memcpy(png.bytes.data(), data, size);
    GlobalUnlock(memory);
    return png;
}

}  // namespace rb::platform
