// kwin_wayland's virtual output as the window's and the saver's tests take it at fractional scales: 1280 x
// 720 logical pixels at 1.25, 1.5 and 1.75 (in 120ths, as the fractional-scale protocol tells them), and a
// series of shots, each of which must show a whole frame of the stream.
#pragma once
#include <gtest/gtest.h>
#include <ostream>
#include <string>

constexpr int KWIN_WIDTH = 1280, KWIN_HEIGHT = 720;
constexpr int KWIN_SHOTS = 20;
// The shots span some twenty seconds of the run, which has stretches of a few seconds where rows change
// in narrow bands, each edge of them a chance for kwin to leave a row behind.
constexpr double KWIN_SHOTS_APART_SECONDS = 0.75;
constexpr int KWIN_STREAM_FRAMES = 3600;  // a minute of frames: more than a loaded machine shows before the last shot

struct FractionalScale {
    int in_120ths;
    const char* name;

    double factor() const { return in_120ths / 120.0; }
    int device_width() const { return KWIN_WIDTH * in_120ths / 120; }
    int device_height() const { return KWIN_HEIGHT * in_120ths / 120; }
};

inline void PrintTo(const FractionalScale& scale, std::ostream* out)
{
    *out << scale.name;
}

inline const auto KWIN_FRACTIONAL_SCALES =
    ::testing::Values(FractionalScale{150, "Scale1_25"}, FractionalScale{180, "Scale1_5"}, FractionalScale{210, "Scale1_75"});

inline std::string scale_name(const ::testing::TestParamInfo<FractionalScale>& tested)
{
    return tested.param.name;
}
