// Scripted stand-ins for the path chooser, the message sink and the file
// operations, so the track document is tested without dialogs or disks.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "shell/pathchooser.h"
#include "track/fileaccess.h"
#include "track/messagesink.h"

namespace rb::testing {

class RecordingSink final : public MessageSink {
public:
    void add_message(std::string_view message) override { messages.emplace_back(message); }
    std::vector<std::string> messages;
};

// Returns the queued answers in order; records every request.
class ScriptedChooser final : public PathChooser {
public:
    std::deque<std::string> answers;
    // What last_choice_ambiguous() says after an empty answer.
    bool ambiguous = false;
    std::vector<FileDialogRequest> open_requests;
    std::vector<FileDialogRequest> save_requests;

    std::string choose_open_path(const FileDialogRequest& request) override {
        open_requests.push_back(request);
        return next();
    }
    std::string choose_save_path(const FileDialogRequest& request) override {
        save_requests.push_back(request);
        return next();
    }
    bool last_choice_ambiguous() const override { return ambiguous; }

private:
    std::string next() {
        if (answers.empty()) {
            return {};
        }
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Files in memory. A file can be made to report a length other than its
// bytes, to fail its read, to refuse being replaced, or to be something
// other than a regular file (a pipe, a device).
class MemoryFiles final : public FileAccess {
public:
    struct Entry {
        std::vector<std::uint8_t> bytes;
        std::int64_t reported_length = -1;  // -1: the real size
        bool read_fails = false;
        bool replace_fails = false;
        bool not_regular = false;
    };
    std::map<std::string, Entry> files;

    PathStyle style = PathStyle::kPosix;

    OpenedFile open_for_reading(const std::string& path) override {
        const auto it = files.find(path);
        if (it == files.end()) {
            return {nullptr, "No such file or directory"};
        }
        if (it->second.not_regular) {
            return {nullptr, "not a regular file", true};
        }
        return {std::make_unique<Reader>(it->second), {}};
    }

    FileResult replace_file(const std::string& path, std::span<const std::uint8_t> bytes) override {
        auto it = files.find(path);
        if (it != files.end() && it->second.replace_fails) {
            return {false, "Input/output error"};
        }
        if (it != files.end() && it->second.not_regular) {
            return {false, "not a regular file"};
        }
        files[path].bytes.assign(bytes.begin(), bytes.end());
        return {true, {}};
    }

    PathStyle path_style() const override { return style; }

private:
    class Reader final : public ReadableFile {
    public:
        explicit Reader(const Entry& entry) : entry_(entry) {}
        std::uint64_t length() override {
            return entry_.reported_length >= 0 ? static_cast<std::uint64_t>(entry_.reported_length)
                                               : entry_.bytes.size();
        }
        std::int64_t read_from_start(std::span<std::uint8_t> dest) override {
            if (entry_.read_fails) {
                return -1;
            }
            const std::size_t n = std::min(dest.size(), entry_.bytes.size());
            std::copy_n(entry_.bytes.begin(), n, dest.begin());
            return static_cast<std::int64_t>(n);
        }

    private:
        const Entry& entry_;
    };
};

}  // namespace rb::testing
