// The renderer takes every sine and cosine from the table of turns, never
// from the C library: this suite is linked with the library's sin and cos
// (and their float and sincos forms) wrapped, so that each call is counted,
// and renders tracks of every figure and angle.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>

#include "heavytracks.h"
#include "preview/renderers.h"
#include "preview/rotatedrectangle.h"
#include "randomtracks.h"
#include "trackfixture.h"

namespace {
std::atomic<int> trig_calls{0};
}  // namespace

extern "C" {
double __real_sin(double);
double __real_cos(double);
float __real_sinf(float);
float __real_cosf(float);
void __real_sincos(double, double*, double*);
void __real_sincosf(float, float*, float*);

double __wrap_sin(double x) {
    ++trig_calls;
    return __real_sin(x);
}
double __wrap_cos(double x) {
    ++trig_calls;
    return __real_cos(x);
}
float __wrap_sinf(float x) {
    ++trig_calls;
    return __real_sinf(x);
}
float __wrap_cosf(float x) {
    ++trig_calls;
    return __real_cosf(x);
}
void __wrap_sincos(double x, double* s, double* c) {
    ++trig_calls;
    __real_sincos(x, s, c);
}
void __wrap_sincosf(float x, float* s, float* c) {
    ++trig_calls;
    __real_sincosf(x, s, c);
}
}

namespace rb::preview {
namespace {

TEST(TrigCalls, TheCountSeesACallToTheLibrary) {
    // Without this the test below could pass with the wrapping not in force.
    volatile double angle = 0.5;
    const int before = trig_calls;
    EXPECT_GT(std::sin(angle) + std::cos(angle), 1.0);
    EXPECT_EQ(trig_calls - before, 2);
}

TEST(TrigCalls, RenderingCallsNoSineOrCosine) {
    std::mt19937 rng(5);
    NoTextDrawer text;
    const int before = trig_calls;
    for (int i = 0; i < 20; ++i) {
        testing::LoadedTrack track(testing::random_track(rng).build());
        ASSERT_FALSE(track.invalid);
        Preview preview;
        render_track(track.document, preview, text, [](const Image*) {});
    }
    testing::LoadedTrack mixed(
        samplegen::heavy_track(samplegen::HeavyTrack::kMixedScale13).build());
    Preview preview;
    render_track(mixed.document, preview, text, [](const Image*) {});
    for (int angle = 0; angle < 256; ++angle) {
        for (const RadianFactor factor : {RadianFactor::kBuildings, RadianFactor::kThin}) {
            rotated_rectangle_corners(250, 260, angle, 40, 90, factor);
        }
    }
    EXPECT_EQ(trig_calls - before, 0);
}

}  // namespace
}  // namespace rb::preview
