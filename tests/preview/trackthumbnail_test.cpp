// The thumbnail of a track's bytes, as a file manager's handler makes it:
// the preview a load of the same file shows, scaled; the caption from the
// name it is given; nothing for bytes the tool would refuse.
#include "preview/trackthumbnail.h"

#include <gtest/gtest.h>

#include "preview/renderers.h"
#include "sampletrack.h"
#include "trackfixture.h"

namespace rb::preview {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes sample_bytes() {
    return samplegen::make_sample(samplegen::SampleStyle::kHarbour, 7).build();
}

TEST(TrackThumbnail, IsTheLoadedPreviewScaled) {
    const Bytes bytes = sample_bytes();
    testing::LoadedTrack loaded(bytes, "/tracks/Hill.trk");
    ASSERT_FALSE(loaded.invalid);
    Preview preview;
    NoTextDrawer no_text;
    render_track(loaded.document, preview, no_text, [](const Image*) {});
    ASSERT_TRUE(preview.base_image);
    for (const int size : {16, 256, 1024}) {
        const auto thumbnail =
            thumbnail_of_track_bytes(bytes, "Hill.trk", PathStyle::kPosix, size, no_text);
        ASSERT_TRUE(thumbnail) << size;
        EXPECT_TRUE(*thumbnail == make_thumbnail(*preview.base_image, size)) << size;
    }
}

TEST(TrackThumbnail, CaptionComesFromTheNameInItsStyle) {
    struct Case {
        const char* name;
        PathStyle style;
        const char* caption;
    };
    const Case cases[] = {
        {"C:\\Users\\Ann\\Küste.trk", PathStyle::kWindows, "Küste"},
        {"/home/ann/a\\b.trk", PathStyle::kPosix, "a\\b"},
        {"harbour.trk", PathStyle::kWindows, "harbour"},
        {"", PathStyle::kWindows, ""},  // a stream without a name
    };
    for (const Case& c : cases) {
        testing::RecordingTextDrawer text;
        ASSERT_TRUE(thumbnail_of_track_bytes(sample_bytes(), c.name, c.style, 64, text)) << c.name;
        // An empty caption may be drawn as nothing at all.
        ASSERT_LE(text.calls.size(), 1u) << c.name;
        EXPECT_EQ(text.calls.empty() ? "" : text.calls[0].text, c.caption) << c.name;
    }
}

TEST(TrackThumbnail, BytesTheToolRefusesGiveNone) {
    const Bytes good = sample_bytes();
    Bytes wrong_version = good;
    wrong_version[0] = 0x06;
    Bytes cut = good;
    cut.resize(good.size() / 2);
    Bytes too_large = good;
    too_large.resize(kThumbnailReadLimit, 0);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"empty", {}},
                 {"header only", Bytes(good.begin(), good.begin() + 20)},
                 {"wrong version", wrong_version},
                 {"cut in half", cut},
                 {"one byte too large", too_large}};
    for (const auto& c : cases) {
        NoTextDrawer no_text;
        EXPECT_FALSE(thumbnail_of_track_bytes(c.bytes, "x.trk", PathStyle::kPosix, 256, no_text))
            << c.name;
    }
}

}  // namespace
}  // namespace rb::preview
