// Drives the installed thumbnail handler as Explorer does, for the tests
// under Wine. The handler's CLSID is read from the .trk key's thumbnail
// shell extension (the user's classes first, then the machine's: Wine's
// msiexec writes a per-user package's classes rows under HKLM); the object
// comes from CoCreateInstance when COM finds the class, else as COM itself
// loads a per-user server (InprocServer32 of HKCU\Software\Classes\CLSID:
// LoadLibrary, DllGetClassObject), since Wine 8's CoCreateInstance answers
// REGDB_E_CLASSNOTREG for a class registered only there. Each mode says
// which way it went on stderr.
//
//   thumbprobe where                    the CLSID, the server's path and
//                                       threading model, and what
//                                       CoCreateInstance answered
//   thumbprobe thumbnail SIZE TRACK OUT GetThumbnail over an IStream of the
//                                       file (SHCreateStreamOnFileEx); OUT
//                                       gets "width height alpha-type\n"
//                                       and the bitmap's BGRA rows, top down
//   thumbprobe hostile SIZE FILE...     one line per file: its HRESULT, the
//                                       milliseconds and, for a thumbnail,
//                                       its size; status 0 when the handler
//                                       came back for every file
//   thumbprobe streams SIZE TRACK       the track through streams that fail
//                                       (mid-read, at once, endless, without
//                                       a name or a seek): one line each
//   thumbprobe threads SIZE TRACK N     N threads, each its own apartment,
//                                       object and stream, 8 thumbnails each;
//                                       status 0 when all are the same
#include <windows.h>

#include <objbase.h>
#include <propsys.h>
#include <shlwapi.h>

#include <initguid.h>
#include <thumbcache.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Finds the thumbnail handler registered for .trk files, creates it in this process and reports
// how it behaves. The modes that draw share one path: create_handler() gives an object,
// thumbnail_of() initialises it with a stream and copies the bitmap's pixels into a Thumbnail, and
// the mode prints or compares that. The stream is either a real file or a ScriptedStream that
// misbehaves on purpose. COM must be initialised on a thread before it asks for a handler, so
// wmain does this for the main thread and threads_mode for each worker.
constexpr wchar_t kThumbnailExtension[] = L"{e357fccd-a995-4576-b01f-234630154e96}";
constexpr int kThumbnailsPerThread = 8;

// A registry hive with the short name the reports print for it.
struct Classes {
    HKEY root;
    const wchar_t* name;
};
// The order is the search order: handler_clsid() and server_of() both stop at the first root that
// has a value, so a per-user entry hides a machine-wide one.
const Classes kClassRoots[] = {{HKEY_CURRENT_USER, L"HKCU"}, {HKEY_LOCAL_MACHINE, L"HKLM"}};

// A string value; RRF_RT_REG_SZ also reads (expanded) an REG_EXPAND_SZ.
std::wstring read_string(HKEY root, const std::wstring& key, const wchar_t* value) {
    // Room for 2,048 wide characters with the terminator. RegGetValueW takes the size in bytes,
    // hence sizeof; a longer value makes it fail and so reads as empty.
    wchar_t buffer[2048];
    DWORD size = sizeof(buffer);
    if (RegGetValueW(root, key.c_str(), value, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS) {
        // A missing key, a value of another type and an overlong value all come back as an empty
        // string, which the callers take as "not here, try the next root".
        return {};
    }
    return buffer;
}

// The CLSID under .trk's thumbnail extension, and where it was found.
std::wstring handler_clsid(const wchar_t** where) {
    for (const Classes& classes : kClassRoots) {
        // A null value name reads the key's default value, where a shell extension key holds its
        // CLSID.
        const std::wstring clsid = read_string(
            classes.root, std::wstring(L"Software\\Classes\\.trk\\ShellEx\\") + kThumbnailExtension,
            nullptr);
        if (!clsid.empty()) {
            *where = classes.name;
            return clsid;
        }
    }
    // Nothing found: *where keeps what the caller put there, so callers set it to "nowhere" first.
    return {};
}

// What the registry says about an in-process server. An empty path means that neither root has
// one, and where then stays "nowhere".
struct Server {
    std::wstring path;
    std::wstring threading;
    const wchar_t* where = L"nowhere";
};

Server server_of(const std::wstring& clsid) {
    Server server;
    for (const Classes& classes : kClassRoots) {
        const std::wstring key = L"Software\\Classes\\CLSID\\" + clsid + L"\\InprocServer32";
        server.path = read_string(classes.root, key, nullptr);
        // The path alone decides whether a root counts. The threading model is read from the same
        // root and may stay empty without the search going on.
        if (!server.path.empty()) {
            server.threading = read_string(classes.root, key, L"ThreadingModel");
            server.where = classes.name;
            return server;
        }
    }
    return server;
}

using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);

// The handler's object, as described at the top; nullptr with a reason.
IInitializeWithStream* create_handler(bool quiet) {
    // The caller owns the returned reference and must release it. With quiet set, only the
    // messages about the route taken are left out; the reasons for a failure still go to stderr.
    const wchar_t* where = L"nowhere";
    const std::wstring clsid_text = handler_clsid(&where);
    CLSID clsid{};
    // CLSIDFromString also rejects text that is not a well-formed CLSID, so a damaged entry ends
    // here with the same message as a missing one.
    if (clsid_text.empty() || FAILED(CLSIDFromString(clsid_text.c_str(), &clsid))) {
        std::fprintf(stderr, "no thumbnail handler under .trk\n");
        return nullptr;
    }
    IInitializeWithStream* object = nullptr;
    const HRESULT created =
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IInitializeWithStream,
                         reinterpret_cast<void**>(&object));
    if (SUCCEEDED(created)) {
        if (!quiet) {
            std::fprintf(stderr, "CoCreateInstance made the handler\n");
        }
        return object;
    }
    // Any failure of CoCreateInstance leads here, not just an unregistered class; its code is
    // printed below unless quiet is set.
    const Server server = server_of(clsid_text);
    if (!quiet) {
        std::fprintf(stderr,
                     "CoCreateInstance: 0x%08lx; loading %ls (InprocServer32 under %ls) as COM "
                     "does\n",
                     static_cast<unsigned long>(created), server.path.c_str(), server.where);
    }
    // The module stays loaded after this function returns, because the code of the object handed
    // out lives in it.
    HMODULE module = LoadLibraryW(server.path.c_str());
    if (module == nullptr) {
        std::fprintf(stderr, "LoadLibrary failed: %lu\n", GetLastError());
        return nullptr;
    }
    auto get = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    IClassFactory* factory = nullptr;
    if (get == nullptr ||
        FAILED(get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
        std::fprintf(stderr, "DllGetClassObject gave no factory\n");
        return nullptr;
    }
    const HRESULT made = factory->CreateInstance(nullptr, IID_IInitializeWithStream,
                                                 reinterpret_cast<void**>(&object));
    // The factory is needed no longer whether or not it made an object, so it is released before
    // the result is looked at.
    factory->Release();
    if (FAILED(made)) {
        std::fprintf(stderr, "CreateInstance: 0x%08lx\n", static_cast<unsigned long>(made));
        return nullptr;
    }
    return object;
}

// The outcome of one request. The result starts as a failure, and the size, alpha type and pixels
// mean something only once it is a success.
struct Thumbnail {
    HRESULT result = E_FAIL;
    int width = 0;
    int height = 0;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    std::vector<unsigned char> bgra;
};

Thumbnail thumbnail_of(IInitializeWithStream* handler, IStream* stream, UINT size) {
    Thumbnail t;
    // The order matters: the handler gets its stream before it is asked for a thumbnail. The
    // result always holds the code of the latest step, so an early return reports the step that
    // failed.
    t.result = handler->Initialize(stream, STGM_READ);
    if (FAILED(t.result)) {
        return t;
    }
    IThumbnailProvider* provider = nullptr;
    t.result = handler->QueryInterface(IID_IThumbnailProvider, reinterpret_cast<void**>(&provider));
    if (FAILED(t.result)) {
        return t;
    }
    HBITMAP bitmap = nullptr;
    t.result = provider->GetThumbnail(size, &bitmap, &t.alpha);
    provider->Release();
    // A success code without a bitmap also returns here. It keeps its success and shows up as a
    // 0x0 thumbnail with no pixels.
    if (FAILED(t.result) || bitmap == nullptr) {
        return t;
    }
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    t.width = info.bmWidth;
    t.height = info.bmHeight;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = t.width;
    // A negative height asks GetDIBits for rows from the top down; a positive one would give the
    // bottom row first.
    header.bmiHeader.biHeight = -t.height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    // At 32 bits a pixel the rows need no padding, so the size is exact: 256 x 128 pixels take 256
    // * 128 * 4 = 131,072 bytes. GetDIBits writes into this buffer, so it must be sized first.
    t.bgra.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
    HDC dc = GetDC(nullptr);
    // GetDIBits returns the number of rows it copied. Anything but the full height turns the
    // result into a failure, so that half-filled pixels are not taken for a thumbnail.
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(t.height), t.bgra.data(), &header,
                  DIB_RGB_COLORS) != t.height) {
        t.result = E_UNEXPECTED;
    }
    ReleaseDC(nullptr, dc);
    // The bitmap that GetThumbnail hands out belongs to the caller. The pixels are already copied,
    // so it can go.
    DeleteObject(bitmap);
    return t;
}

// Opens the file for reading and returns a reference that the caller releases, or nullptr when it
// cannot be opened.
IStream* file_stream(const wchar_t* path) {
    IStream* stream = nullptr;
    if (FAILED(SHCreateStreamOnFileEx(path, STGM_READ | STGM_SHARE_DENY_WRITE,
                                      FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, &stream))) {
        return nullptr;
    }
    return stream;
}

// Makes a new handler and a new stream for each call and releases both, so no state passes from
// one thumbnail to the next through the object.
Thumbnail thumbnail_of_file(const wchar_t* path, UINT size, bool quiet) {
    Thumbnail t;
    IInitializeWithStream* handler = create_handler(quiet);
    IStream* stream = file_stream(path);
    if (handler == nullptr || stream == nullptr) {
        // hostile_mode() counts this code to tell a probe that could not start from a handler that
        // refused a file.
        t.result = E_ABORT;  // the probe's own failure, not the handler's
    } else {
        t = thumbnail_of(handler, stream, size);
    }
    if (stream != nullptr) {
        stream->Release();
    }
    if (handler != nullptr) {
        handler->Release();
    }
    return t;
}

// A stream over bytes that can be told to fail: after `fail_after` bytes
// (-1: never), without ever ending, without a name or without a seek.
class ScriptedStream final : public IStream {
public:
    // Keeps its own copy of the bytes. The object starts with one reference, held by its creator,
    // and deletes itself on the last Release, so it must be made with new.
    ScriptedStream(std::vector<unsigned char> bytes, long long fail_after, bool endless, bool named,
                   bool seekable)
        : bytes_(std::move(bytes)),
          fail_after_(fail_after),
          endless_(endless),
          named_(named),
          seekable_(seekable) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStream) ||
            IsEqualIID(riid, IID_ISequentialStream)) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        return left;
    }
    // Whole reads up to the failure point, as a disk or network stream
    // gives them; the read that would go past it fails.
    HRESULT STDMETHODCALLTYPE Read(void* out, ULONG want, ULONG* got) override {
        if (got != nullptr) {
            *got = 0;
        }
        // The failure point is a position, not a count of calls: with fail_after_ at 0 the first
        // read fails, and seeking back before the point makes reads work again.
        if (fail_after_ >= 0 && static_cast<long long>(position_) >= fail_after_) {
            return STG_E_READFAULT;
        }
        std::size_t limit = want;
        if (fail_after_ >= 0) {
            // A read that reaches across the point is cut short and succeeds. With the point at
            // 500, reads of 300 bytes give 300, then 200, then STG_E_READFAULT. The test above
            // ensures that position_ is below the point, so the subtraction cannot wrap.
            limit = std::min<std::size_t>(limit, static_cast<std::size_t>(fail_after_) - position_);
        }
        ULONG n = 0;
        auto* dest = static_cast<unsigned char*>(out);
        // The end of the data shows only as a count below the one asked for, down to 0, still with
        // S_OK. An endless stream skips the size test and fills the request up to the limit.
        while (n < limit && (endless_ || position_ < bytes_.size())) {
            // The remainder repeats the data for an endless stream: with 10 bytes, position 23
            // gives byte 3. Empty data gives zeros, since a remainder by 0 is undefined.
            dest[n++] = bytes_.empty() ? 0 : bytes_[position_ % bytes_.size()];
            ++position_;
        }
        if (got != nullptr) {
            *got = n;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
        // Attempts to change the stream are refused but counted, here and in SetSize and Commit,
        // so that streams_mode() can report them.
        ++writes;
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* now) override {
        if (!seekable_) {
            return E_NOTIMPL;
        }
        // A position beyond the data is accepted; a later read there gives 0 bytes unless the
        // stream is endless.
        if (origin == STREAM_SEEK_SET && move.QuadPart >= 0) {
            position_ = static_cast<std::size_t>(move.QuadPart);
        }
        if (now != nullptr) {
            now->QuadPart = position_;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override {
        ++writes;
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override {
        ++writes;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) override {
        // A stream without a name refuses Stat as a whole, so the handler cannot learn its size
        // this way either.
        if (!named_) {
            return E_NOTIMPL;
        }
        std::memset(status, 0, sizeof(*status));
        status->type = STGTY_STREAM;
        // An endless stream claims the largest 64-bit size, which tests a handler that would
        // allocate or loop by the stated size.
        status->cbSize.QuadPart = endless_ ? ~0ULL : bytes_.size();
        // Without STATFLAG_NONAME the caller receives a name and must free it with CoTaskMemFree,
        // hence the COM allocator. sizeof covers the terminator too.
        if (!(flags & STATFLAG_NONAME)) {
            static const wchar_t kName[] = L"scripted.trk";
            status->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof(kName)));
            std::memcpy(status->pwcsName, kName, sizeof(kName));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

    // Shared by all streams of the process, so the total covers every case of a run.
    static inline LONG writes = 0;

private:
    LONG references_ = 1;
    std::vector<unsigned char> bytes_;
    std::size_t position_ = 0;
    long long fail_after_;
    bool endless_;
    bool named_;
    bool seekable_;
};

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<unsigned char> file_bytes(const wchar_t* path) {
    std::vector<unsigned char> bytes;
    FILE* f = _wfopen(path, L"rb");
    if (f == nullptr) {
        return bytes;
    }
    unsigned char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    std::fclose(f);
    return bytes;
}

// The size and alpha type follow only after a success, so a failed line ends with the time.
void print_line(const char* name, const Thumbnail& t, double ms) {
    std::printf("%s 0x%08lx %.1f", name, static_cast<unsigned long>(t.result), ms);
    if (SUCCEEDED(t.result)) {
        std::printf(" %dx%d alpha %d", t.width, t.height, static_cast<int>(t.alpha));
    }
    std::printf("\n");
}

int where_mode() {
    const wchar_t* where = L"nowhere";
    const std::wstring clsid = handler_clsid(&where);
    const Server server = server_of(clsid);
    CLSID id{};
    IUnknown* object = nullptr;
    // Without a usable CLSID, COM is not asked at all and the code for an unregistered class is
    // reported in its place.
    const HRESULT created = clsid.empty() || FAILED(CLSIDFromString(clsid.c_str(), &id))
                                ? REGDB_E_CLASSNOTREG
                                : CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                                   reinterpret_cast<void**>(&object));
    if (object != nullptr) {
        object->Release();
    }
    std::printf("clsid %ls %ls\nserver %ls %ls\nthreading %ls\ncocreate 0x%08lx\n",
                clsid.empty() ? L"-" : clsid.c_str(), where,
                server.path.empty() ? L"-" : server.path.c_str(), server.where,
                server.threading.empty() ? L"-" : server.threading.c_str(),
                static_cast<unsigned long>(created));
    // The status tells only whether a CLSID was found; a missing server or a failed creation shows
    // in the printed lines alone.
    return clsid.empty() ? 1 : 0;
}

int thumbnail_mode(UINT size, const wchar_t* track, const wchar_t* out_path) {
    const Thumbnail t = thumbnail_of_file(track, size, false);
    // The time is not measured in this mode and is printed as 0.0.
    print_line("thumbnail", t, 0);
    if (FAILED(t.result)) {
        return 1;
    }
    FILE* out = _wfopen(out_path, L"wb");
    if (out == nullptr) {
        return 1;
    }
    // A text line, then raw pixels directly after its newline. The file is opened in binary mode,
    // so no byte of the pixels is altered as a line end.
    std::fprintf(out, "%d %d %d\n", t.width, t.height, static_cast<int>(t.alpha));
    std::fwrite(t.bgra.data(), 1, t.bgra.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}

int hostile_mode(UINT size, int count, wchar_t** files) {
    int probe_failures = 0;
    for (int i = 0; i < count; ++i) {
        // The time covers creating the handler and opening the file as well as drawing.
        const auto start = std::chrono::steady_clock::now();
        const Thumbnail t = thumbnail_of_file(files[i], size, true);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        // The path is a wide string while print_line() takes a narrow name, so it is printed here
        // and the name passed on is empty.
        std::printf("%ls ", files[i]);
        print_line("", t, took.count());
        // A handler that rejects a file with its own error code does not count as a failure here.
        probe_failures += t.result == E_ABORT ? 1 : 0;
    }
    return probe_failures == 0 ? 0 : 1;
}

int streams_mode(UINT size, const wchar_t* track) {
    const std::vector<unsigned char> bytes = file_bytes(track);
    const struct {
        const char* name;
        long long fail_after;
        bool endless;
        bool named;
        bool seekable;
    } cases[] = {
        {"whole", -1, false, true, true},
        {"fails-at-once", 0, false, true, true},
        {"fails-mid-read", static_cast<long long>(bytes.size() / 2), false, true, true},
        {"fails-after-one-byte", 1, false, true, true},
        {"endless", -1, true, true, true},
        {"no-name", -1, false, false, true},
        {"no-seek", -1, false, true, false},
    };
    // A trial creation: it reports once which route was taken and ends the mode early if there is
    // no handler, so the cases below can stay quiet.
    IInitializeWithStream* probe = create_handler(false);
    if (probe == nullptr) {
        return 1;
    }
    probe->Release();
    for (const auto& c : cases) {
        IInitializeWithStream* handler = create_handler(true);
        auto* stream = new ScriptedStream(bytes, c.fail_after, c.endless, c.named, c.seekable);
        const auto start = std::chrono::steady_clock::now();
        const Thumbnail t = thumbnail_of(handler, stream, size);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        print_line(c.name, t, took.count());
        // Gives up the creator's reference. If the handler still holds one of its own, the stream
        // lives on until the handler lets go of it.
        stream->Release();
        handler->Release();
    }
    // Printed after the last handler is released, so attempts to write during its clean-up are
    // counted as well.
    std::printf("writes %ld\n", static_cast<long>(ScriptedStream::writes));
    return 0;
}

int threads_mode(UINT size, const wchar_t* track, int count) {
    // Drawn on the main thread before any worker starts; the workers only read it as the pattern
    // to compare with.
    const Thumbnail first = thumbnail_of_file(track, size, false);
    if (FAILED(first.result)) {
        print_line("first", first, 0);
        return 1;
    }
    // One counter per thread, each written by its own thread alone, so no lock is needed.
    std::vector<int> differing(static_cast<std::size_t>(count), 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            // COM is set up per thread, so each worker enters an apartment of its own before it
            // creates a handler and leaves it after its last one is released.
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            for (int n = 0; n < kThumbnailsPerThread; ++n) {
                const Thumbnail t = thumbnail_of_file(track, size, true);
                differing[static_cast<std::size_t>(i)] +=
                    (FAILED(t.result) || t.bgra != first.bgra) ? 1 : 0;
            }
            CoUninitialize();
        });
    }
    for (std::thread& t : threads) {
        // The counters may be read only after all threads have ended.
        t.join();
    }
    int total = 0;
    for (const int d : differing) {
        total += d;
    }
    // With N = 4 this reports 4 * 8 = 32 thumbnails; a failed one counts as differing.
    std::printf("threads %d thumbnails %d differing %d\n", count, count * kThumbnailsPerThread,
                total);
    return total == 0 ? 0 : 1;
}

}  // namespace

// Status 2 means that the mode is unknown or its number of arguments is wrong; otherwise the
// mode's own status is returned.
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring mode = argv[1];
    const UINT size = argc > 2 ? static_cast<UINT>(_wtoi(argv[2])) : 256;
    int status = 2;
    if (mode == L"where") {
        status = where_mode();
    } else if (mode == L"thumbnail" && argc == 5) {
        status = thumbnail_mode(size, argv[3], argv[4]);
    } else if (mode == L"hostile" && argc >= 4) {
        // The program name, mode and size come before the files: "hostile 256 a b" has argc 5,
        // which leaves 2 files from argv[3] on.
        status = hostile_mode(size, argc - 3, argv + 3);
    } else if (mode == L"streams" && argc == 4) {
        status = streams_mode(size, argv[3]);
    } else if (mode == L"threads" && argc == 5) {
        status = threads_mode(size, argv[3], _wtoi(argv[4]));
    }
    // The results are written out before COM is shut down, so they are not lost if the process
    // ends badly in that step.
    std::fflush(stdout);
    CoUninitialize();
    return status;
}
