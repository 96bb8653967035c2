// Fixtures shared by the renderer tests: a document loaded from bytes
// through files in memory, a recorder of the images shown, and text drawers
// that record their calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "preview/preview.h"
#include "preview/textdrawer.h"
#include "support/scriptedplatform.h"
#include "track/trackdocument.h"

namespace rb::preview::testing {

// Loads bytes as the file at path; validates unless told not to (a track
// the validator would refuse can then still be handed to a renderer).
class LoadedTrack {
public:
    explicit LoadedTrack(const std::vector<std::uint8_t>& bytes,
                         const std::string& path = "/tracks/Hill.trk", bool validate = true) {
        load(bytes, path, validate);
    }
    void load(const std::vector<std::uint8_t>& bytes, const std::string& path = "/tracks/Hill.trk",
              bool validate = true) {
        files.files[path].bytes = bytes;
        document.load_path(path, files, log);
        invalid = validate ? document.validate(log) : true;
    }

    rb::testing::MemoryFiles files;
    rb::testing::RecordingSink log;
    TrackDocument document;
    bool invalid = true;
};

// Keeps a copy of every image shown, or nothing for "show no image".
class ShowRecorder {
public:
    ShowImage callback() {
        return [this](const Image* image) {
            shown.push_back(image != nullptr ? std::optional<Image>(*image) : std::nullopt);
        };
    }
    std::vector<std::optional<Image>> shown;
};

struct TextCall {
    Image* image;
    int x;
    int y;
    std::string text;
    Colour text_colour;
    Colour background;
};

// Records each call and, for a non-empty text, paints a box of the text
// colour at (x, y), so that the caption can be seen in the image.
class RecordingTextDrawer final : public TextDrawer {
public:
    static constexpr int kMarkWidth = 8;
    static constexpr int kMarkHeight = 16;

    void draw_text(Image& image, int x, int y, std::string_view text, Colour text_colour,
                   Colour background) override {
        calls.push_back({&image, x, y, std::string(text), text_colour, background});
        if (!text.empty()) {
            image.box(x, y, kMarkWidth, kMarkHeight, text_colour);
        }
    }
    std::vector<TextCall> calls;
};

}  // namespace rb::preview::testing
