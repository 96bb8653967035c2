#include "pointertracker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "colour.h"
#include "diskrow.h"
#include "track/tracklayout.h"

namespace rb::preview {

namespace {

constexpr int kFirstMapPixel = 1;
constexpr int kLastMapPixel = layout::kMapSide - 1;
constexpr std::size_t kDiskColourEntry = 11;
constexpr std::string_view kOffMapText = "0 , 0";

bool over_map(int px, int py) {
    return px >= kFirstMapPixel && px <= kLastMapPixel && py >= kFirstMapPixel &&
           py <= kLastMapPixel;
}

// The square a disk of radius r at (x, y) may touch, clipped to the image.
PixelRect disk_square(const DiskPlace& disk, const Image& image) {
    const int x = disk.x;
    const int y = disk.y;
    const int r = disk.radius;
    return {std::max(0, x - r), std::max(0, y - r), std::min(image.width() - 1, x + r - 1),
            std::min(image.height() - 1, y + r - 1)};
}

PixelRect whole(const Image& image) {
    return {0, 0, image.width() - 1, image.height() - 1};
}

// What is stale in the display image before a step: the part to copy back
// from the base. A fresh copy has nothing stale, but is new to the control
// as a whole.
struct DisplayState {
    PixelRect stale;
    bool fresh = false;
};

// Display image := a copy of the base image. A whole copy is some 1.1 MB a
// step, the largest part of a hover step; while the display is known to
// differ from the base only inside the last disk's square, copying back
// those rows gives the same pixels. Returns the part to copy back now.
DisplayState prepare_display(Preview& preview) {
    const Image& base = *preview.base_image;
    const Image* display = preview.display_image ? &*preview.display_image : nullptr;
    if (display && display->width() == base.width() && display->height() == base.height()) {
        if (!preview.display_matches_base) {
            return {whole(base)};
        }
        return {preview.display_disk ? disk_square(*preview.display_disk, base) : PixelRect{}};
    }
    preview.display_image = base;
    return {{}, true};
}

void copy_from_base(const Image& base, Image& display, int y, int left, int right) {
    if (left > right) {
        return;
    }
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(base.width()) +
                           static_cast<std::size_t>(left);
    std::copy_n(base.pixels().begin() + static_cast<std::ptrdiff_t>(at), right - left + 1,
                display.pixels().begin() + static_cast<std::ptrdiff_t>(at));
}

// Returns the part of the display image that changed.
PixelRect copy_base_into_display(Preview& preview) {
    const DisplayState state = prepare_display(preview);
    const PixelRect& stale = state.stale;
    for (int y = stale.top; !stale.empty() && y <= stale.bottom; ++y) {
        copy_from_base(*preview.base_image, *preview.display_image, y, stale.left, stale.right);
    }
    preview.display_matches_base = true;
    preview.display_disk.reset();
    return state.fresh ? whole(*preview.display_image) : stale;
}

// Whether the display image is the base image with just this disk on it.
bool shows_disk_on_base(const Preview& preview, const DiskPlace& place) {
    const Image& base = *preview.base_image;
    const Image* display = preview.display_image ? &*preview.display_image : nullptr;
    return display && preview.display_matches_base && preview.display_disk == place &&
           display->width() == base.width() && display->height() == base.height();
}

void fill_row(Image& display, int y, int left, int right, std::uint32_t pixel) {
    if (left > right) {
        return;
    }
    const auto begin = display.pixels().begin() +
                       static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) *
                                                   static_cast<std::size_t>(display.width()));
    std::fill(begin + left, begin + right + 1, pixel);
}

// The disk's span in a row of its square, or none outside the square.
RowSpan disk_span(DiskRows& rows, const PixelRect& square, int row) {
    return row >= square.top && row <= square.bottom ? rows.row(row) : RowSpan{};
}

// Row by row, the pixels of span a that are not in span b are given to
// apply(left, right), as one or two runs.
template <typename Apply>
void outside_span(const RowSpan& a, const RowSpan& b, Apply apply) {
    if (a.empty()) {
        return;
    }
    if (b.empty()) {
        apply(a.left, a.right);
        return;
    }
    apply(a.left, std::min(a.right, b.left - 1));
    apply(std::max(a.left, b.right + 1), a.right);
}

// The copy of the base image with the disk on it, each display pixel
// written once: in every row the disk's span is painted and only the rest
// of what is stale is copied back from the base image. (Copying first and
// painting after writes the disk's pixels twice: with the largest radius,
// which covers the whole image, that doubles the step.)
PixelRect draw_disk_on_base(Preview& preview, const DiskPlace& place, std::uint32_t red) {
    const DisplayState state = prepare_display(preview);
    const PixelRect& stale = state.stale;
    const Image& base = *preview.base_image;
    Image& display = *preview.display_image;
    const PixelRect square = disk_square(place, display);
    // Only the rows of the old and the new disk change, and only within
    // the columns of either.
    const PixelRect changed = bounding(stale, square);
    DiskRows rows(place.x, place.y, place.radius, display.width());
    for (int row = changed.top; !changed.empty() && row <= changed.bottom; ++row) {
        const RowSpan disk = disk_span(rows, square, row);
        if (!stale.empty() && row >= stale.top && row <= stale.bottom) {
            outside_span(RowSpan{stale.left, stale.right}, disk, [&](int left, int right) {
                copy_from_base(base, display, row, left, right);
            });
        }
        fill_row(display, row, disk.left, disk.right, red);
    }
    return state.fresh ? whole(display) : changed;
}

// While the display is the base with the last disk on it, moving the disk
// changes only the pixels of one disk that are not in the other: those of
// the old one go back to the base, those of the new one turn red. For a
// pointer moving a few pixels a step that is a thin crescent on each side,
// a small part of the two disks' squares.
PixelRect move_disk(Preview& preview, const DiskPlace& from, const DiskPlace& to,
                    std::uint32_t red) {
    const Image& base = *preview.base_image;
    Image& display = *preview.display_image;
    const PixelRect old_square = disk_square(from, display);
    const PixelRect new_square = disk_square(to, display);
    const PixelRect changed = bounding(old_square, new_square);
    DiskRows old_rows(from.x, from.y, from.radius, display.width());
    DiskRows new_rows(to.x, to.y, to.radius, display.width());
    for (int row = changed.top; !changed.empty() && row <= changed.bottom; ++row) {
        const RowSpan old_disk = disk_span(old_rows, old_square, row);
        const RowSpan new_disk = disk_span(new_rows, new_square, row);
        outside_span(old_disk, new_disk,
                     [&](int left, int right) { copy_from_base(base, display, row, left, right); });
        outside_span(new_disk, old_disk,
                     [&](int left, int right) { fill_row(display, row, left, right, red); });
    }
    return changed;
}

void hover_preview(Preview& preview, PreviewView& view) {
    const DiskPlace place{preview.tracked_x, preview.tracked_y, preview.placement_radius};
    if (shows_disk_on_base(preview, place)) {
        // A resting pointer: the display already is what this step would
        // make of it, and nothing needs painting again.
        view.show_change(*preview.display_image, {});
        return;
    }
    const std::uint32_t red = colour_table()[kDiskColourEntry].pixel();
    const std::optional<DiskPlace> shown = preview.display_disk;
    const PixelRect changed = shown && shows_disk_on_base(preview, *shown)
                                  ? move_disk(preview, *shown, place, red)
                                  : draw_disk_on_base(preview, place, red);
    preview.display_matches_base = true;
    preview.display_disk = place;
    view.show_change(*preview.display_image, changed);
}

void restore_step(Preview& preview, PreviewView& view) {
    const PixelRect changed = copy_base_into_display(preview);
    view.show_change(*preview.display_image, changed);
    preview.inside = false;
    view.set_coordinate_text(kOffMapText);
}

}  // namespace

void pointer_tracking_step(int client_x, int client_y, Preview& preview, PreviewView& view) {
    preview.tracked_x = client_x - kPreviewControlX;
    preview.tracked_y = client_y - kPreviewControlY;
    preview.last_step_over_map = over_map(preview.tracked_x, preview.tracked_y);
    if (preview.last_step_over_map) {
        if (preview.base_image) {
            hover_preview(preview, view);
        }
        preview.inside = true;
        view.set_coordinate_text(std::to_string(preview.tracked_x) + " , " +
                                 std::to_string(preview.tracked_y));
    } else if (preview.base_image && preview.inside) {
        restore_step(preview, view);
    }
}

bool place_round_office_block(Preview& preview, TrackDocument& document, MessageSink& log) {
    // No disk was shown off the map.
    if (!preview.display_image || !preview.last_step_over_map) {
        return false;
    }
    return place_round_office_block_at(preview, document, preview.tracked_x, preview.tracked_y,
                                       log);
}

namespace {

// The mark of a placed block, as a disk.
DiskPlace disk_of(const PlacedMark& mark) {
    return {mark.x, mark.y, mark.radius};
}

// Draws the disk into the image, only its pixels inside clip.
void draw_disk(Image& image, const DiskPlace& disk, const PixelRect& clip, std::uint32_t red) {
    const PixelRect square = disk_square(disk, image);
    const int top = std::max(square.top, clip.top);
    const int bottom = std::min(square.bottom, clip.bottom);
    if (top > bottom || square.right < clip.left || square.left > clip.right) {
        return;
    }
    DiskRows rows(disk.x, disk.y, disk.radius, image.width());
    for (int row = top; row <= bottom; ++row) {
        const RowSpan span = rows.row(row);
        fill_row(image, row, std::max(span.left, clip.left), std::min(span.right, clip.right), red);
    }
}

// The base image changed inside changed: the display follows, at once
// where it shows no disk (the tracking step would not look again while the
// pointer stays off the map), else with the next tracking step.
void base_changed(Preview& preview, const PixelRect& changed, PreviewView* view) {
    const Image& base = *preview.base_image;
    Image* display = preview.display_image ? &*preview.display_image : nullptr;
    if (!display) {
        // The control shows the base image itself.
        if (view) {
            view->show_change(base, changed);
        }
        return;
    }
    if (!preview.display_matches_base || preview.display_disk || display->width() != base.width() ||
        display->height() != base.height()) {
        forget_display_state(preview);
        if (preview.inside) {
            return;  // the next tracking step draws the display anew
        }
        // Off the map no step looks again: the display becomes the base
        // image now (the control may still show the base image itself).
        const PixelRect all = copy_base_into_display(preview);
        if (view) {
            view->show_change(*preview.display_image, all);
        }
        return;
    }
    for (int y = changed.top; !changed.empty() && y <= changed.bottom; ++y) {
        copy_from_base(base, *display, y, changed.left, changed.right);
    }
    if (view) {
        view->show_change(*display, changed);
    }
}

// Inserts the block of mark and keeps its disk in the base image.
bool put_mark(Preview& preview, TrackDocument& document, const PlacedMark& mark, MessageSink& log,
              PreviewView* view) {
    if (!document.insert_round_office_block(mark.x, mark.y, log)) {
        return false;
    }
    const DiskPlace disk = disk_of(mark);
    // The display already is the new base when it shows this very disk.
    const bool display_is_new_base = shows_disk_on_base(preview, disk);
    Image& base = *preview.base_image;
    const PixelRect square = disk_square(disk, base);
    draw_disk(base, disk, square, colour_table()[kDiskColourEntry].pixel());
    if (display_is_new_base) {
        preview.display_matches_base = true;
        preview.display_disk.reset();
    } else {
        base_changed(preview, square, view);
    }
    return true;
}

// The base image inside square as the loaded image with the marks still in
// place on it. Every mark is the same red disk, so only where some mark
// covers a pixel matters, not which or in what order: each row of the square
// counts the marks' spans in it, then its pixels are written once, red where
// any mark covers them and the loaded image's elsewhere.
void redraw_square(Preview& preview, const PixelRect& square) {
    Image& base = *preview.base_image;
    const Image& loaded = *preview.loaded_image;
    const int width = square.right - square.left + 1;
    const int height = square.bottom - square.top + 1;
    const auto stride = static_cast<std::size_t>(width) + 1;
    // Per row: +1 where a span starts, -1 behind where it ends.
    std::vector<int> starts(stride * static_cast<std::size_t>(height), 0);
    // A disk's span in a row depends only on the row's distance from its
    // centre: one table of the unclipped spans, around a centre at 0, for
    // the radius the marks share.
    const int shared_radius = preview.placement_radius;
    std::vector<RowSpan> shape(static_cast<std::size_t>(std::max(0, 2 * shared_radius)));
    if (!shape.empty()) {
        constexpr int kFarFromEdges = 1 << 20;
        DiskRows rows(kFarFromEdges, 0, shared_radius, 2 * kFarFromEdges);
        for (int dy = -shared_radius; dy < shared_radius; ++dy) {
            const RowSpan span = rows.row(dy);
            shape[static_cast<std::size_t>(dy + shared_radius)] = {span.left - kFarFromEdges,
                                                                   span.right - kFarFromEdges};
        }
    }
    const int last_column = base.width() - 1;
    for (std::size_t i = 0; i < preview.marks_in_place; ++i) {
        const DiskPlace disk = disk_of(preview.marks[i]);
        const PixelRect around = disk_square(disk, base);
        const int top = std::max(around.top, square.top);
        const int bottom = std::min(around.bottom, square.bottom);
        if (top > bottom || around.right < square.left || around.left > square.right) {
            continue;
        }
        const bool shared = disk.radius == shared_radius;
        DiskRows rows(disk.x, disk.y, disk.radius, base.width());
        for (int row = top; row <= bottom; ++row) {
            RowSpan span;
            if (shared) {
                const RowSpan& offsets =
                    shape[static_cast<std::size_t>(row - disk.y + disk.radius)];
                span = {std::max(0, disk.x + offsets.left),
                        std::min(last_column, disk.x + offsets.right)};
            } else {
                span = rows.row(row);
            }
            const int left = std::max(span.left, square.left);
            const int right = std::min(span.right, square.right);
            if (left > right) {
                continue;
            }
            int* counts = starts.data() + static_cast<std::size_t>(row - square.top) * stride;
            ++counts[left - square.left];
            --counts[right - square.left + 1];
        }
    }
    const std::uint32_t red = colour_table()[kDiskColourEntry].pixel();
    for (int row = square.top; row <= square.bottom; ++row) {
        const int* counts = starts.data() + static_cast<std::size_t>(row - square.top) * stride;
        int covering = 0;
        int run_start = 0;
        bool run_red = false;
        for (int i = 0; i <= width; ++i) {
            if (i < width) {
                covering += counts[i];
            }
            const bool red_here = i < width && covering > 0;
            if (i == width || red_here != run_red) {
                if (i > run_start) {
                    const int left = square.left + run_start;
                    const int right = square.left + i - 1;
                    if (run_red) {
                        fill_row(base, row, left, right, red);
                    } else {
                        copy_from_base(loaded, base, row, left, right);
                    }
                }
                run_start = i;
                run_red = red_here;
            }
        }
    }
}

}  // namespace

bool place_round_office_block_at(Preview& preview, TrackDocument& document, int px, int py,
                                 MessageSink& log, PreviewView* view) {
    // A refused insertion must leave no mark, so the mark is drawn only
    // once the records are in.
    if (!preview.base_image || !over_map(px, py)) {
        return false;
    }
    const PlacedMark mark{static_cast<std::uint32_t>(document.insertion_point()),
                          static_cast<std::int16_t>(px), static_cast<std::int16_t>(py),
                          preview.placement_radius};
    if (!put_mark(preview, document, mark, log, view)) {
        return false;
    }
    preview.marks.resize(preview.marks_in_place);
    preview.marks.push_back(mark);
    preview.marks_in_place = preview.marks.size();
    return true;
}

void start_history(Preview& preview) {
    preview.loaded_image = preview.base_image;
    preview.marks.clear();
    preview.marks_in_place = 0;
}

bool undo_placement(Preview& preview, TrackDocument& document, PreviewView* view) {
    if (preview.marks_in_place == 0 || !preview.base_image || !preview.loaded_image ||
        preview.loaded_image->width() != preview.base_image->width() ||
        preview.loaded_image->height() != preview.base_image->height()) {
        return false;
    }
    const PlacedMark& mark = preview.marks[preview.marks_in_place - 1];
    if (!document.remove_round_office_block(mark.insertion_point)) {
        return false;
    }
    --preview.marks_in_place;
    Image& base = *preview.base_image;
    const PixelRect square = disk_square(disk_of(mark), base);
    if (!square.empty()) {
        redraw_square(preview, square);
    }
    base_changed(preview, square, view);
    return true;
}

bool redo_placement(Preview& preview, TrackDocument& document, MessageSink& log,
                    PreviewView* view) {
    if (preview.marks_in_place >= preview.marks.size() || !preview.base_image ||
        preview.marks[preview.marks_in_place].insertion_point != document.insertion_point()) {
        return false;
    }
    if (!put_mark(preview, document, preview.marks[preview.marks_in_place], log, view)) {
        return false;
    }
    ++preview.marks_in_place;
    return true;
}

void forget_display_state(Preview& preview) {
    preview.display_matches_base = false;
    preview.display_disk.reset();
}

}  // namespace rb::preview
