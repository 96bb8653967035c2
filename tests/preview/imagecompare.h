// Pixel-for-pixel image comparison for the preview tests. A difference is
// reported with its first pixels, and the actual image and a diff image are
// written as PPM files (into $TEST_UNDECLARED_OUTPUTS_DIR when set, else the
// working directory) whose paths the failure message names.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "preview/image.h"

namespace rb::preview::testing {

// name becomes part of the file names: letters, digits, '-' and '_'.
::testing::AssertionResult same_pixels(const Image& actual, const Image& expected,
                                       const std::string& name);

// The number of pixels of image that hold colour c.
int count_pixels(const Image& image, Colour c);

}  // namespace rb::preview::testing
