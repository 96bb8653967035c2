#include "win32thumbnailprovider.h"

#include <objbase.h>
#include <objidl.h>
#include <propsys.h>
// The thumbnail provider's interface ID is in no import library of mingw:
// defined here (selectany, so once per module).
#include <initguid.h>
#include <thumbcache.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/captiontext.h"
#include "preview/trackthumbnail.h"
#include "win32comobject.h"
#include "win32text.h"

namespace rb::platform::win32 {

namespace {

constexpr ULONG kReadChunk = 64 * 1024;

// What a stream that is no track, or that cannot be read, gives back.
constexpr HRESULT kNotATrack = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

// The stream's bytes from its start, at most the read limit; a failed
// read gives its HRESULT.
HRESULT read_stream(IStream& stream, std::vector<std::uint8_t>& bytes) {
    LARGE_INTEGER start{};
    // A stream that cannot seek is read from where it stands.
    stream.Seek(start, STREAM_SEEK_SET, nullptr);
    bytes.clear();
    while (bytes.size() < preview::kThumbnailReadLimit) {
        const std::size_t at = bytes.size();
        const auto want = static_cast<ULONG>(
            std::min<std::size_t>(kReadChunk, preview::kThumbnailReadLimit - at));
        bytes.resize(at + want);
        ULONG got = 0;
        const HRESULT hr = stream.Read(bytes.data() + at, want, &got);
        if (FAILED(hr)) {
            return hr;
        }
        bytes.resize(at + std::min(got, want));
        if (got == 0 || hr == S_FALSE) {
            break;
        }
    }
    return S_OK;
}

// The stream's name for the caption (a file stream's is the file's);
// empty when it has none.
std::string stream_name(IStream& stream) {
    STATSTG status{};
    if (FAILED(stream.Stat(&status, STATFLAG_DEFAULT))) {
        return {};
    }
    std::string name = status.pwcsName ? to_utf8(status.pwcsName) : std::string();
    CoTaskMemFree(status.pwcsName);
    return name;
}

HRESULT make_bitmap(const preview::ThumbnailImage& thumbnail, HBITMAP* bitmap) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = thumbnail.width;
    info.bmiHeader.biHeight = -thumbnail.height;  // top-down, as the pixels are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (made == nullptr || bits == nullptr) {
        return E_OUTOFMEMORY;
    }
    // 0xAARRGGBB words are the DIB's B, G, R, A bytes; the pixels are
    // opaque or wholly transparent (0), so they are premultiplied as they
    // stand.
    std::memcpy(bits, thumbnail.pixels.data(), thumbnail.pixels.size() * sizeof(std::uint32_t));
    *bitmap = made;
    return S_OK;
}

class TrackThumbnailProvider final : public IThumbnailProvider, public IInitializeWithStream {
public:
    TrackThumbnailProvider() { module_object_added(); }
    ~TrackThumbnailProvider() {
        if (stream_ != nullptr) {
            stream_->Release();
        }
        module_object_removed();
    }
    TrackThumbnailProvider(const TrackThumbnailProvider&) = delete;
    TrackThumbnailProvider& operator=(const TrackThumbnailProvider&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IThumbnailProvider)) {
            *object = static_cast<IThumbnailProvider*>(this);
        } else if (IsEqualIID(riid, IID_IInitializeWithStream)) {
            *object = static_cast<IInitializeWithStream*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE Initialize(IStream* stream, DWORD) override {
        if (stream == nullptr) {
            return E_INVALIDARG;
        }
        if (stream_ != nullptr) {
            return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
        }
        stream->AddRef();
        stream_ = stream;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetThumbnail(UINT cx, HBITMAP* bitmap,
                                           WTS_ALPHATYPE* alpha) override {
        if (bitmap == nullptr || alpha == nullptr) {
            return E_POINTER;
        }
        *bitmap = nullptr;
        *alpha = WTSAT_UNKNOWN;
        if (stream_ == nullptr) {
            return E_UNEXPECTED;
        }
        try {
            return thumbnail(cx, bitmap, alpha);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }

private:
    HRESULT thumbnail(UINT cx, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) {
        std::vector<std::uint8_t> bytes;
        const HRESULT read = read_stream(*stream_, bytes);
        if (FAILED(read)) {
            return read;
        }
        const int size = static_cast<int>(std::min<UINT>(
            std::max<UINT>(cx, preview::kThumbnailMinSize), preview::kThumbnailMaxSize));
        const auto text = open_caption_text();
        preview::NoTextDrawer no_text;
        const auto made = preview::thumbnail_of_track_bytes(
            bytes, stream_name(*stream_), PathStyle::kWindows, size,
            text ? *text : static_cast<preview::TextDrawer&>(no_text));
        if (!made) {
            return kNotATrack;
        }
        const HRESULT drawn = make_bitmap(*made, bitmap);
        if (SUCCEEDED(drawn)) {
            *alpha = WTSAT_ARGB;
        }
        return drawn;
    }

    std::atomic<ULONG> references_{1};
    IStream* stream_ = nullptr;
};

}  // namespace

HRESULT create_thumbnail_provider(REFIID riid, void** object) {
    return hand_out_new<TrackThumbnailProvider>(riid, object);
}

}  // namespace rb::platform::win32
