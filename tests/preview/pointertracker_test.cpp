// Pointer tracking and placement on their own: which pointer positions are
// over the map, what each step shows and writes, and when a click places.
#include "preview/pointertracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/scriptedplatform.h"
#include "support/trackbuilder.h"
#include "track/messages.h"

namespace rb::preview {
namespace {

constexpr Colour kBase{0, 100, 150};
constexpr Colour kRed{255, 0, 0};

// Records what is shown, and keeps the picture a control would show: a
// whole image for show_image and for a change of another image, only the
// changed part of the image already shown for a change of it.
class RecordingView final : public PreviewView {
public:
    void show_image(const Image* image) override {
        shown.push_back(image);
        current = image;
        picture = image ? std::optional<Image>(*image) : std::nullopt;
    }
    void show_change(const Image& image, const PixelRect& changed) override {
        if (&image != current || !picture || picture->width() != image.width() ||
            picture->height() != image.height()) {
            show_image(&image);
            return;
        }
        shown.push_back(&image);
        changes.push_back(changed);
        for (int y = std::max(0, changed.top); y <= std::min(image.height() - 1, changed.bottom);
             ++y) {
            for (int x = std::max(0, changed.left); x <= std::min(image.width() - 1, changed.right);
                 ++x) {
                picture->plot(x, y, Colour::from_pixel(image.pixel(x, y)));
            }
        }
    }
    void set_coordinate_text(std::string_view text) override { texts.emplace_back(text); }
    std::vector<const Image*> shown;
    std::vector<std::string> texts;
    // The parts said to have changed, one for each change of the image shown.
    std::vector<PixelRect> changes;
    const Image* current = nullptr;
    std::optional<Image> picture;
};

Image plain_base() {
    Image image;
    image.box(0, 0, kPreviewWidth, kPreviewHeight, kBase);
    return image;
}

TEST(PointerTracking, OverTheMapMeansPixelsOneTo511InBothDirections) {
    struct Case {
        int client_x, client_y;
        int px, py;
        bool over;
    };
    const std::vector<Case> cases = {
        {11, 11, 1, 1, true},       {521, 521, 511, 511, true}, {130, 47, 120, 37, true},
        {10, 100, 0, 90, false},    {100, 10, 90, 0, false},    {522, 100, 512, 90, false},
        {100, 522, 90, 512, false}, {100, 569, 90, 559, false}, {-1, -1, -11, -11, false},
        {-1, 100, -11, 90, false},
    };
    for (const Case& c : cases) {
        Preview preview;
        RecordingView view;
        pointer_tracking_step(c.client_x, c.client_y, preview, view);
        EXPECT_EQ(preview.tracked_x, c.px);
        EXPECT_EQ(preview.tracked_y, c.py);
        EXPECT_EQ(preview.last_step_over_map, c.over) << c.client_x << ", " << c.client_y;
        EXPECT_EQ(preview.inside, c.over);
        if (c.over) {
            EXPECT_EQ(view.texts, std::vector<std::string>{std::to_string(c.px) + " , " +
                                                           std::to_string(c.py)});
        } else {
            EXPECT_TRUE(view.texts.empty());
        }
        EXPECT_TRUE(view.shown.empty()) << "no base image, nothing to show";
    }
}

TEST(PointerTracking, HoverShowsTheDiskAndOneRestoreStepPutsTheCleanImageBack) {
    Preview preview;
    preview.base_image = plain_base();
    preview.placement_radius = 17;
    RecordingView view;

    pointer_tracking_step(110, 110, preview, view);  // pixel (100, 100)
    ASSERT_TRUE(preview.display_image.has_value());
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0], &*preview.display_image);
    const Image& shown = *preview.display_image;
    EXPECT_EQ(Colour::from_pixel(shown.pixel(100, 100)), kRed);
    EXPECT_EQ(Colour::from_pixel(shown.pixel(83, 100)), kRed);    // x - r
    EXPECT_EQ(Colour::from_pixel(shown.pixel(116, 100)), kRed);   // x + r - 1
    EXPECT_EQ(Colour::from_pixel(shown.pixel(117, 100)), kBase);  // x + r excluded
    EXPECT_EQ(Colour::from_pixel(preview.base_image->pixel(100, 100)), kBase);

    pointer_tracking_step(10, 300, preview, view);  // column 0
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(*preview.display_image, *preview.base_image);
    EXPECT_FALSE(preview.inside);
    EXPECT_EQ(view.texts.back(), "0 , 0");

    pointer_tracking_step(-1, -1, preview, view);
    EXPECT_EQ(view.shown.size(), 2u) << "the inside flag makes later steps do nothing";
    EXPECT_EQ(view.texts.size(), 2u);
}

// Pointer tracking exactly as specified, with a whole copy of the base
// image in every hover and restore step: what the tracker must match.
struct ReferenceTracker {
    Preview p;
    void step(int client_x, int client_y) {
        p.tracked_x = client_x - kPreviewControlX;
        p.tracked_y = client_y - kPreviewControlY;
        const bool over =
            p.tracked_x >= 1 && p.tracked_x <= 511 && p.tracked_y >= 1 && p.tracked_y <= 511;
        p.last_step_over_map = over;
        if (over) {
            if (p.base_image) {
                p.display_image = *p.base_image;
                p.display_image->disk(p.tracked_x, p.tracked_y, p.placement_radius, kRed);
            }
            p.inside = true;
        } else if (p.base_image && p.inside) {
            p.display_image = *p.base_image;
            p.inside = false;
        }
    }
};

// A document holding a valid track, so that placements are accepted.
std::unique_ptr<TrackDocument> loaded_document() {
    testing::MemoryFiles files;
    testing::RecordingSink log;
    files.files["/t/a.trk"].bytes = testing::TrackBuilder{}.build();
    auto document = std::make_unique<TrackDocument>();
    document->load_path("/t/a.trk", files, log);
    EXPECT_FALSE(document->validate(log));
    return document;
}

Image noise_image(std::uint32_t seed) {
    Image image;
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::uint32_t& pixel : image.pixels()) {
        state = state * 1664525u + 1013904223u;
        pixel = 0xFF000000u | (state >> 8);
    }
    return image;
}

TEST(PointerTracking, CopyingBackOnlyTheLastDiskGivesTheSamePixelsAsAWholeCopy) {
    // Random walks of hovers, departures, clicks and new renders (with new
    // radii, including disks larger than the image), compared pixel for
    // pixel with the whole-copy form after every step; and the control,
    // painting only what each step says has changed, shows the image.
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    const std::int16_t radii[] = {17, 22, 88, 220, 4400, 0};
    Preview fast;
    ReferenceTracker slow;
    RecordingView view;
    const auto document = loaded_document();
    testing::RecordingSink log;
    int last_x = 0;
    int last_y = 0;
    for (int round = 0; round < 600; ++round) {
        const std::uint32_t action = next(100);
        if (action < 4) {
            // A new render: each renderer tells the tracker as it starts.
            const Image rendered = noise_image(next(1000));
            fast.base_image = rendered;
            slow.p.base_image = rendered;
            fast.placement_radius = slow.p.placement_radius = radii[next(6)];
            forget_display_state(fast);
            view.show_image(&*fast.base_image);  // as the renderers do
            // The loop's tracking step follows the load in the same
            // iteration, before any click.
            last_x = static_cast<int>(next(600)) - 20;
            last_y = static_cast<int>(next(640)) - 20;
            pointer_tracking_step(last_x, last_y, fast, view);
            slow.step(last_x, last_y);
        } else if (action < 10) {
            if (place_round_office_block(fast, *document, log)) {
                slow.p.base_image = *slow.p.display_image;
            }
        } else if (action < 30) {
            // The pointer rests where the last step found it.
            pointer_tracking_step(last_x, last_y, fast, view);
            slow.step(last_x, last_y);
        } else {
            last_x = static_cast<int>(next(600)) - 20;
            last_y = static_cast<int>(next(640)) - 20;
            pointer_tracking_step(last_x, last_y, fast, view);
            slow.step(last_x, last_y);
        }
        ASSERT_EQ(fast.display_image.has_value(), slow.p.display_image.has_value());
        if (fast.display_image) {
            ASSERT_TRUE(*fast.display_image == *slow.p.display_image) << "round " << round;
        }
        ASSERT_EQ(fast.inside, slow.p.inside);
        if (view.current) {
            ASSERT_TRUE(*view.picture == *view.current)
                << "round " << round << ": a part said to be unchanged has changed";
        }
    }
}

TEST(PointerTracking, ARestingPointerAsksForNoRepaintAndAMovingOneForBothDisksSquares) {
    Preview preview;
    preview.base_image = plain_base();
    preview.placement_radius = 17;
    RecordingView view;
    pointer_tracking_step(110, 110, preview, view);  // the first step shows the copy whole
    pointer_tracking_step(110, 110, preview, view);
    pointer_tracking_step(110, 110, preview, view);
    pointer_tracking_step(113, 111, preview, view);
    ASSERT_EQ(view.changes.size(), 3u);
    EXPECT_TRUE(view.changes[0].empty());
    EXPECT_TRUE(view.changes[1].empty());
    // Disks at (100, 100) and (103, 101), radius 17.
    EXPECT_EQ(view.changes[2].left, 83);
    EXPECT_EQ(view.changes[2].top, 83);
    EXPECT_EQ(view.changes[2].right, 119);
    EXPECT_EQ(view.changes[2].bottom, 117);
    EXPECT_TRUE(*view.picture == *preview.display_image);

    // A new base image at the same place is painted anew.
    preview.base_image = noise_image(7);
    forget_display_state(preview);
    pointer_tracking_step(113, 111, preview, view);
    ASSERT_EQ(view.changes.size(), 4u);
    EXPECT_FALSE(view.changes[3].empty());
    EXPECT_TRUE(*view.picture == *preview.display_image);
}

TEST(PointerTracking, PlacementKeepsTheShortcutExact) {
    // After a placement the base holds the disk; moving on must restore
    // the base's own pixels there (the kept mark), not the older base.
    Preview preview;
    preview.base_image = plain_base();
    preview.placement_radius = 17;
    RecordingView view;
    const auto document = loaded_document();
    testing::RecordingSink log;
    pointer_tracking_step(110, 110, preview, view);
    ASSERT_TRUE(place_round_office_block(preview, *document, log));
    pointer_tracking_step(310, 310, preview, view);
    EXPECT_EQ(Colour::from_pixel(preview.display_image->pixel(100, 100)), kRed);
    EXPECT_EQ(Colour::from_pixel(preview.display_image->pixel(300, 300)), kRed);
    Image expected = *preview.base_image;
    expected.disk(300, 300, 17, kRed);
    EXPECT_TRUE(*preview.display_image == expected);
}

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.files["/t/a.trk"].bytes = testing::TrackBuilder{}.build();
        document.load_path("/t/a.trk", files, log);
        ASSERT_FALSE(document.validate(log));
        preview.base_image = plain_base();
        preview.placement_radius = 17;
    }

    TrackDocument document;
    testing::MemoryFiles files;
    testing::RecordingSink log;
    Preview preview;
    RecordingView view;
};

TEST_F(PlacementTest, KeepsTheShownDiskAsTheMarkAndInsertsAtTheTrackedPosition) {
    pointer_tracking_step(60, 70, preview, view);  // pixel (50, 60)
    const std::size_t before = document.document_length();
    ASSERT_TRUE(place_round_office_block(preview, document, log));
    EXPECT_EQ(document.document_length(), before + 168);
    EXPECT_EQ(document.positions().object_count, 21);
    EXPECT_EQ(*preview.base_image, *preview.display_image);
    EXPECT_EQ(Colour::from_pixel(preview.base_image->pixel(50, 60)), kRed);
    EXPECT_EQ(view.shown.size(), 1u) << "placing does not change what is shown";
}

TEST_F(PlacementTest, NeedsADisplayImageAndTheLastStepOverTheMap) {
    pointer_tracking_step(60, 70, preview, view);
    pointer_tracking_step(60, 600, preview, view);  // the caption band
    const Image base = *preview.base_image;
    EXPECT_FALSE(place_round_office_block(preview, document, log));

    Preview fresh;
    fresh.base_image = plain_base();
    fresh.last_step_over_map = true;
    EXPECT_FALSE(place_round_office_block(fresh, document, log)) << "no display image yet";
    EXPECT_EQ(document.positions().object_count, 0);
    EXPECT_EQ(*preview.base_image, base);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(PlacementTest, ARefusedInsertionKeepsNoMark) {
    testing::TrackBuilder big;
    big.info_lead.assign(1'000'000 - big.build().size() - 10, 0);
    files.files["/t/big.trk"].bytes = big.build();
    document.load_path("/t/big.trk", files, log);
    ASSERT_FALSE(document.validate(log));
    pointer_tracking_step(60, 70, preview, view);
    const Image base = *preview.base_image;
    EXPECT_FALSE(place_round_office_block(preview, document, log));
    EXPECT_EQ(*preview.base_image, base);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.messages.back(), messages::kNoRoom);
}

}  // namespace
}  // namespace rb::preview
