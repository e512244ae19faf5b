// What the displays' tests ask of the screen over time: the first frame it shows after the blank one,
// polled for, and how many frames it shows over a stretch.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "tests/support/screen_frame.h"

// The first of the shots `take` gives, taken again until `seconds` have passed, that shows one of
// `frames` after the blank one, whole or not (a fault in it is the caller's to judge); the last shot
// when none does. A loaded machine may take a while from a window's mapping to its first frame.
Shown first_frame_shown(const std::vector<uint32_t>& frames, const std::function<Shown()>& take, double seconds);

// The same, but the shot must also be whole (no fault) and show a frame after `after`: a shot taken
// before the picture is drawn, during a whole repaint, or while the display lays its picture out again
// shows none.
Shown whole_frame_shown(const std::vector<uint32_t>& frames, const std::function<Shown()>& take, double seconds, int after = 0);
// What a series of shots taken one after another showed: how many were whole frames of the stream
// after the blank one, the frames the first and last of them were, and what each other shot showed.
struct ShotSeries {
    int whole = 0;
    int first = -1, last = -1;
    std::string faults;  // a line for each shot that was not whole: its number, the last whole frame before it, its fault
};
// `count` shots, each `apart_seconds` after the one before is taken.
ShotSeries shot_series(const std::vector<uint32_t>& frames, const std::function<Shown()>& take, int count, double apart_seconds);

// The index of the frame whole_frame_shown finds; -1, and a failure naming `where` and what the last
// shot showed, when it finds none.
int frame_shown_after(int after, const std::vector<uint32_t>& frames, const std::function<Shown()>& take, double seconds,
                      const std::string& where);

// How far over `per_second` the frames may come: a quarter more where the pace itself is measured (a
// refresh told by the server, a delay), none where it is the most the display may ever show.
constexpr double GENEROUS = 1.25;
constexpr double AT_MOST = 1.0;

// `shown_after(after)` is the index of the frame the display shows now (one after `after` where the
// caller waits for one), or -1. Over a stretch of `seconds` the picture moves on, and by no more frames
// than `per_second` times `allowance` allows, and two frames for where the shots fell.
void expect_paced(const std::function<int(int after)>& shown_after, double per_second, double seconds, double allowance = GENEROUS);
