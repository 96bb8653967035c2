/*
 * Opens and replaces files through the page's functions and holds no file bytes itself. Opening
 * asks the page for a length and gives back a PageFile, which goes to the page again by path when
 * it is read. Replacing turns the page's write outcome into a FileResult.
 */
#include "webfileaccess.h"

#include "platform/nativefiles.h"
#include "webpage.h"

namespace rb::platform::web {

namespace {

constexpr const char* kNoSuchFile = "no such file in the page";

class PageFile final : public ReadableFile {
public:
    // The length is the one measured at opening and is not asked again; a read looks the path up
    // anew.
    PageFile(std::string path, std::uint64_t length) : path_(std::move(path)), length_(length) {}
    std::uint64_t length() override { return length_; }
    std::int64_t read_from_start(std::span<std::uint8_t> dest) override {
        return page_file_read(path_, dest);
    }

private:
    std::string path_;
    std::uint64_t length_;
};

}  // namespace

OpenedFile WebFileAccess::open_for_reading(const std::string& path) {
    const std::int64_t length = page_file_length(path);
    // A negative length means the page has no such path; 0 is an empty file and opens normally.
    if (length < 0) {
        return {nullptr, kNoSuchFile};
    }
    return {std::make_unique<PageFile>(path, static_cast<std::uint64_t>(length)), {}};
}

FileResult WebFileAccess::replace_file(const std::string& path,
                                       std::span<const std::uint8_t> bytes) {
    std::string error;
    switch (page_write_file(path, bytes, error)) {
        case WriteOutcome::kWritten:
            return {true, {}};
        case WriteOutcome::kHandedOver: {
            // A hand-over is a success with an extra mark, so a caller that looks at the first
            // field alone treats it like a finished write.
            FileResult handed{true, {}};
            handed.handed_over = true;
            return handed;
        }
        case WriteOutcome::kFailed:
            break;
    }
    return {false, error};
}

}  // namespace rb::platform::web

namespace rb::platform {

std::unique_ptr<FileAccess> make_native_files() {
    return std::make_unique<web::WebFileAccess>();
}

}  // namespace rb::platform
