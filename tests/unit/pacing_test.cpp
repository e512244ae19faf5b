// The pace of the frames through the seam, as every display gets it: a display and a clock of the
// test's own, whose waits end early for news when the test says so. Frames held to a period (one
// refresh, at most 60 a second), news that needs a redraw or brings a new refresh never hurrying the next
// frame, news that ends the run ending it at once.
#include <gtest/gtest.h>
#include <vector>
#include "animation/frame_buffer.h"
#include "platform/platform.h"
#include "platform/shared/frame_display.h"
#include "platform/shared/monotonic_clock.h"
#include "platform/shared/pacer.h"

namespace {

constexpr int64_t MILLISECOND = 1'000'000;
constexpr int64_t SIXTIETH = NANOSECONDS_PER_SECOND / 60;
int64_t now = 0;

}  // namespace

int64_t monotonic_now()
{
    return now;
}

void sleep_until(int64_t deadline)
{
    if (deadline > now)
        now = deadline;
}

namespace {

// News every `news_every` nanoseconds (0: none) ends each wait early; `on_news` is what it does.
struct ScriptedDisplay final : FrameDisplay {
    int64_t news_every = 0;
    int64_t next_news = 0;
    void (*on_news)(ScriptedDisplay&) = nullptr;
    int64_t busy_until = 0;  // not ready before: a compositor holding the last frame
    int64_t hold_each_frame = 0;
    bool end_at_news = false;
    bool judged_by_keyboard = false;
    bool over = false;
    int redraws = 0;
    std::vector<int64_t> drawn;

    void show() override {}
    bool ready() override { return now >= busy_until; }
    void draw(const FrameBuffer&) override
    {
        EXPECT_TRUE(ready());
        drawn.push_back(now);
        busy_until = now + hold_each_frame;
    }
    bool wait(int64_t deadline) override
    {
        if (deadline == NO_DEADLINE) {
            EXPECT_FALSE(ready()) << "a wait without deadline while a frame could be drawn";
        }
        int64_t until = deadline;
        if (!ready())
            until = std::min(until, busy_until);
        if (news_every > 0 && next_news < until) {
            now = std::max(now, next_news);
            next_news += news_every;
            if (on_news != nullptr)
                on_news(*this);
            over = over || end_at_news;
            return !judged_by_keyboard;
        }
        EXPECT_NE(until, NO_DEADLINE);
        now = std::max(now, until);
        return true;
    }
    bool ended() override { return over; }
    void close() override {}
};

FrameBuffer frame;

// Frames presented for `seconds` of the fake clock, each taking `computing` before it is presented.
void run_for(ScriptedDisplay& display, double seconds, int64_t computing = 3 * MILLISECOND)
{
    use_display(display);
    const int64_t end = now + static_cast<int64_t>(seconds * static_cast<double>(NANOSECONDS_PER_SECOND));
    while (now < end && !display.ended()) {
        now += computing;
        present_frame(frame);
    }
}

double frames_a_second(const ScriptedDisplay& display)
{
    // From the second frame: the first, long after any other, starts the beat.
    const double seconds = static_cast<double>(display.drawn.back() - display.drawn[1]) / NANOSECONDS_PER_SECOND;
    return static_cast<double>(display.drawn.size() - 2) / seconds;
}

int64_t shortest_gap(const ScriptedDisplay& display)
{
    int64_t shortest = INT64_MAX;
    for (size_t i = 2; i < display.drawn.size(); ++i)
        shortest = std::min(shortest, display.drawn[i] - display.drawn[i - 1]);
    return shortest;
}

class Pacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        now = 1000 * NANOSECONDS_PER_SECOND;
        pace_to_refresh(0);
        // The beat starts anew: a first frame long after any other.
        now += NANOSECONDS_PER_SECOND;
    }
};

TEST_F(Pacing, FramesComeOneRefreshApartWithTheComputingTimeInsideAndAtMostSixtyASecond)
{
    struct Case {
        int64_t refresh;
        int64_t period;
    };
    for (const Case& c : {Case{0, SIXTIETH}, Case{NANOSECONDS_PER_SECOND / 50, NANOSECONDS_PER_SECOND / 50},
                          Case{NANOSECONDS_PER_SECOND / 60, SIXTIETH}, Case{NANOSECONDS_PER_SECOND / 120, SIXTIETH},
                          Case{NANOSECONDS_PER_SECOND / 240, SIXTIETH}}) {
        ScriptedDisplay display;
        pace_to_refresh(c.refresh);
        run_for(display, 3);
        ASSERT_GT(display.drawn.size(), 100u);
        for (size_t i = 2; i < display.drawn.size(); ++i)
            ASSERT_EQ(display.drawn[i] - display.drawn[i - 1], c.period) << "refresh " << c.refresh << ", frame " << i;
    }
}

TEST_F(Pacing, ALateFrameIsNotHeldAndTheBeatStartsAgainFromIt)
{
    ScriptedDisplay display;
    use_display(display);
    present_frame(frame);
    now += 2 * SIXTIETH;
    const int64_t late = now;
    present_frame(frame);
    EXPECT_EQ(display.drawn.back(), late);
    EXPECT_EQ(now, late) << "a late frame held";
    now += MILLISECOND;
    present_frame(frame);
    EXPECT_EQ(now, late + SIXTIETH);
}

// A window dragged over the picture, its exposes 120 or 1000 times a second; the monitors changing
// mode as fast, each change telling a new refresh.
TEST_F(Pacing, NewsStormsNeverBringAFrameSooner)
{
    struct Storm {
        const char* name;
        int64_t every;
        void (*news)(ScriptedDisplay&);
    };
    const Storm storms[] = {
        {"exposes 120 a second", NANOSECONDS_PER_SECOND / 120, [](ScriptedDisplay& d) { ++d.redraws; }},
        {"exposes 1000 a second", MILLISECOND, [](ScriptedDisplay& d) { ++d.redraws; }},
        {"modes 85 Hz and 60 Hz in turn", NANOSECONDS_PER_SECOND / 130,
         [](ScriptedDisplay& d) { pace_to_refresh(d.redraws++ % 2 == 0 ? NANOSECONDS_PER_SECOND / 85 : NANOSECONDS_PER_SECOND / 60); }},
        {"modes 120 Hz and 50 Hz in turn", MILLISECOND * 3,
         [](ScriptedDisplay& d) { pace_to_refresh(d.redraws++ % 2 == 0 ? NANOSECONDS_PER_SECOND / 120 : NANOSECONDS_PER_SECOND / 50); }},
    };
    for (const Storm& storm : storms) {
        ScriptedDisplay display;
        display.news_every = storm.every;
        display.next_news = now + storm.every;
        display.on_news = storm.news;
        run_for(display, 5);
        EXPECT_GT(display.redraws, 100) << storm.name;
        EXPECT_GE(shortest_gap(display), SIXTIETH) << storm.name;
        EXPECT_LE(frames_a_second(display), 60.001) << storm.name;
        EXPECT_GE(frames_a_second(display), 49.0) << storm.name;
        pace_to_refresh(0);
    }
}

// News that ends the run, and input that only the program's keyboard can judge.
TEST_F(Pacing, NewsThatMayEndTheRunEndsTheWaitAtOnce)
{
    for (const bool ends : {true, false}) {
        ScriptedDisplay display;
        use_display(display);
        present_frame(frame);
        now += MILLISECOND;
        display.news_every = 5 * MILLISECOND;
        display.next_news = now + 5 * MILLISECOND;
        display.end_at_news = ends;
        display.judged_by_keyboard = !ends;
        const int64_t presented = now;
        present_frame(frame);
        EXPECT_EQ(display.ended(), ends);
        EXPECT_EQ(now, presented + 5 * MILLISECOND) << "the wait went on; the run ends: " << ends;
    }
}

TEST_F(Pacing, NoFrameIsDrawnOnceTheRunHasEnded)
{
    ScriptedDisplay display;
    use_display(display);
    present_frame(frame);
    display.over = true;
    present_frame(frame);
    EXPECT_EQ(display.drawn.size(), 1u);
}

// A compositor that takes each frame 25 ms after it came (a slow output): no frame before it is taken,
// and no wait with a deadline meanwhile, which would spin.
TEST_F(Pacing, ADisplayThatIsNotReadyIsWaitedForWithoutADeadline)
{
    ScriptedDisplay display;
    display.hold_each_frame = 25 * MILLISECOND;
    run_for(display, 2, 0);
    ASSERT_GT(display.drawn.size(), 50u);
    for (size_t i = 2; i < display.drawn.size(); ++i)
        ASSERT_EQ(display.drawn[i] - display.drawn[i - 1], 25 * MILLISECOND) << "frame " << i;
}

TEST_F(Pacing, AChosenPeriodIsKeptAndZeroNeverWaits)
{
    for (const int64_t period : {int64_t{0}, MILLISECOND, 100 * MILLISECOND}) {
        ScriptedDisplay display;
        pace_every(period);
        run_for(display, 1, 2 * MILLISECOND);
        for (size_t i = 2; i < display.drawn.size(); ++i)
            ASSERT_EQ(display.drawn[i] - display.drawn[i - 1], std::max(period, 2 * MILLISECOND)) << "period " << period;
    }
    pace_to_refresh(0);
}

}  // namespace
