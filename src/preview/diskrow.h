// The pixels of the rows of the filled disk that the placement draws:
// pixel (i, j) of the 2r x 2r square from (x - r, y - r) belongs to the
// disk when (i + 0.5 - x)^2 + (j + 0.5 - y)^2 <= r^2, computed exactly in
// integers. Any arguments; no failure.
#pragma once

#include <cstdint>

namespace rb::preview {

// Columns left..right, both included; empty when right < left.
struct RowSpan {
    int left = 0;
    int right = -1;
    bool empty() const { return right < left; }
};

// The disk of radius r at (x, y), clipped to columns 0..width - 1, row by
// row. Rows asked for one after the other (up or down) cost a few integer
// steps each; any other row a square root.
class DiskRows {
public:
    DiskRows(int x, int y, int r, int width);

    // The disk's pixels in row j; empty for r <= 0 and for rows outside
    // the disk's square.
    RowSpan row(int j);

private:
    std::int64_t x_;
    std::int64_t y_;
    std::int64_t r_;
    std::int64_t width_;
    std::uint64_t diameter_squared_;
    // The last row's |v| (see the .cpp) and its room, or none yet.
    std::uint64_t last_v_ = 0;
    std::uint64_t last_room_ = 0;
    bool known_ = false;
};

}  // namespace rb::preview
