// The track document: the track file as raw bytes in the track buffer, its
// length, the positions derived by the last successful validation and the
// loaded path. It loads, validates, inserts and saves given a path; asking
// the user for one is the shell's work. One instance lives for the whole
// run. Problems reach the user only as status-log messages through the
// MessageSink; no operation throws once the document exists, and none reads
// or writes outside the track buffer whatever a file says.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zerobuffer.h"

#include "derivedpositions.h"
#include "fileaccess.h"
#include "messagesink.h"

namespace rb {

class TrackDocument {
public:
    // What the last load did with the file it was given.
    enum class LoadOutcome {
        kNotOpened,   // the empty path, or no readable file there: only the loaded path changed
        kTooLarge,    // opened but not read: nothing changed
        kNotRegular,  // a folder, pipe, socket or device: not read, nothing changed
        kUnreadable,  // the read failed or came up short: what was read is the document
        kRead,        // the whole file is the document
    };
    // What the buffer holds, as the loads and validations so far left it:
    // whether it is a file's whole bytes (there is a track to save) and
    // whether it passed the last validation (clicks place into it).
    enum class Holding {
        kNoFile,     // the zero buffer, or what a failed read left
        kFile,       // a file's whole bytes, not passed (not yet validated, or refused)
        kValidFile,  // a file's whole bytes that passed
        kValidPart,  // what a failed read left, passed after a load that named no file
    };
    // Allocates the zero-filled track buffer once (std::bad_alloc when the
    // memory is not there), without writing it: the system's zeroed pages
    // are the zeros (zerobuffer.h).
    TrackDocument();

    TrackDocument(const TrackDocument&) = delete;
    TrackDocument& operator=(const TrackDocument&) = delete;

    // Loading: reads the file at path whole into the buffer. The loaded
    // path becomes path, also when it names no file (the empty path
    // included: nothing is opened), but not when a file is there and was
    // not read ("Problem: Datei zu groß", "Problem: Datei nicht lesbar" for
    // a pipe or device): then the document stays whole as it was. Paths are
    // spelt as files says.
    void load_path(const std::string& path, FileAccess& files, MessageSink& log);

    // Validation of whatever the buffer holds now; true when it is refused
    // (invalid). A failure keeps the last valid positions. After a load that
    // read nothing it is refused without a look (nothing is drawn anew) and
    // the track held before stays the one clicks place into; after a failed
    // read it is refused too.
    bool validate(MessageSink& log);

    // The desktop tool's load: all or nothing. The file is read into the
    // spare buffer and validated there; only a file that passes becomes the
    // document (with its path). Anything else leaves the document, its
    // path and its positions exactly as they were and says why ("Problem:
    // Datei nicht lesbar" also for a name that opens no file); the empty
    // path (a cancelled dialog) is refused without a word. True when the
    // file became the document.
    bool load_whole(const std::string& path, FileAccess& files, MessageSink& log);

    // Appends a round office block at preview pixel (px, py). Refused (false,
    // nothing changed) while the last load did not pass validation, with
    // "Problem: Datei beschädigt" when the object count is negative, with
    // "Problem: Infoteil vor den Objekten" when the info offset lies before
    // the tail, or with
    // "Problem: kein Platz mehr" when the document or the object count
    // would outgrow its limit.
    bool insert_round_office_block(int px, int py, MessageSink& log);

    // Takes back the block the last insertion put in at insertion_point
    // (the tail position before it): the 168 bytes go, the tail moves back,
    // and the object count and the info offset get their old values, so
    // the bytes are exactly those before the insertion. False, nothing
    // changed, when no block of 21 records ends there.
    bool remove_round_office_block(std::size_t insertion_point);

    // Where the next block would go in: the start of the tail.
    std::size_t insertion_point() const {
        return static_cast<std::size_t>(positions_.tail_position());
    }

    // Saving: writes the first document-length bytes to target exactly, the
    // safe way, logs the outcome and returns it with the system's reason on
    // a failure. Before any load has read a file there is no track:
    // "Problem: kein Track geladen", nothing written.
    FileResult save_to(const std::string& target, FileAccess& files, MessageSink& log) const;

    std::span<const std::uint8_t> buffer() const { return buffer_; }
    std::span<const std::uint8_t> document() const {
        return std::span<const std::uint8_t>(buffer_).first(document_length_);
    }
    // The part of the buffer behind the largest document, where the preview
    // builds its bitmap.
    std::span<std::uint8_t> preview_work_area();

    std::size_t document_length() const { return document_length_; }
    const DerivedPositions& positions() const { return positions_; }
    Holding holding() const { return holding_; }
    // True while the buffer holds the track the last validation passed.
    bool holds_valid_track() const {
        return holding_ == Holding::kValidFile || holding_ == Holding::kValidPart;
    }
    // Whether the buffer holds a file's whole bytes: a track to save.
    bool has_track() const { return holding_ == Holding::kFile || holding_ == Holding::kValidFile; }
    const std::string& loaded_path() const { return loaded_path_; }
    // How the loaded path is spelt: the style of the files it came from.
    PathStyle path_style() const { return path_style_; }
    LoadOutcome last_load() const { return last_load_; }
    // The system's reason when the last load could not open its file.
    const std::string& last_load_error() const { return last_load_error_; }

private:
    // The loaded path and its style after a load that took its name.
    void follow_path(const std::string& path, PathStyle style);

    ZeroBuffer buffer_;
    // Where load_whole reads a file before it is known to be a track; the
    // buffers trade places when it passes.
    ZeroBuffer spare_;
    std::size_t document_length_;
    DerivedPositions positions_;
    std::string loaded_path_;
    PathStyle path_style_ = PathStyle::kPosix;
    Holding holding_ = Holding::kNoFile;
    LoadOutcome last_load_ = LoadOutcome::kNotOpened;
    std::string last_load_error_;
};

}  // namespace rb
