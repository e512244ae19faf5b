// The module's command line as a table: what each spelling selects, and what is refused with which line.
#include <gtest/gtest.h>
#include <vector>
#include "platform/saver/saver_options.h"

namespace {

// Gathers parse_options's return value and its three outputs, so that a test can read any of them
// straight off one call to parse.
struct Parsed {
    bool ok;
    SaverOptions options;
    std::string fault;
    bool usage;
};

// Takes its words by value because it puts the program name in front of them; the caller's row
// stays as written for the trace.
Parsed parse(std::vector<const char*> words)
{
    // The words take the shape of main's arguments, program name first, so an empty row is still a
    // count of one. No null pointer follows the last word here, so parse_options has to stop by
    // the count.
    words.insert(words.begin(), "attractor-saver");
    Parsed parsed{};
    parsed.ok = parse_options(static_cast<int>(words.size()), words.data(), parsed.options, parsed.fault, parsed.usage);
    return parsed;
}

// A row's window_id is compared only when its target is Target::window_id; the 0 in the other rows
// is filler. A delay of -1 is what the options hold when no -delay was given, which keeps it apart
// from an explicit 0.
struct Accepted {
    std::vector<const char*> words;
    Target target;
    unsigned long window_id;
    // Sixty-four bits, since the longest delay accepted, 3600000000, is more than a signed 32-bit
    // integer holds.
    int64_t delay;
};

// Among -root, -window and -overlay the last one given decides: -root -window selects Target::own,
// and the same two swapped select Target::given. The row from -mono to --visual holds options that
// are taken without effect on target or delay; there -visual must also swallow the word after it,
// as a bare word such as default would otherwise be refused.
TEST(SaverOptions, AcceptsTheModuleOptionsInBothSpellings)
{
    const Accepted cases[] = {
        {{}, Target::given, 0, -1},
        {{"-root"}, Target::given, 0, -1},
        {{"--root"}, Target::given, 0, -1},
        {{"-window"}, Target::own, 0, -1},
        {{"--window"}, Target::own, 0, -1},
        {{"-root", "-window"}, Target::own, 0, -1},
        {{"-window", "-root"}, Target::given, 0, -1},
        {{"-overlay"}, Target::overlay, 0, -1},
        {{"--overlay", "-output", "DP-2"}, Target::overlay, 0, -1},
        {{"-overlay", "-root"}, Target::given, 0, -1},
        {{"-root", "-overlay"}, Target::overlay, 0, -1},
        {{"-overlay", "-window-id", "12"}, Target::window_id, 12, -1},
        {{"-window-id", "0x2A00003"}, Target::window_id, 0x2A00003, -1},
        {{"--window-id", "0X2a00003"}, Target::window_id, 0x2A00003, -1},
        {{"-window-id", "44040195"}, Target::window_id, 44040195, -1},
        {{"-window-id", "0xFFFFFFFF"}, Target::window_id, 0xFFFFFFFF, -1},
        // The id wins over -root and -window, whichever comes first.
        {{"-window", "-window-id", "12", "-root"}, Target::window_id, 12, -1},
        {{"-delay", "0"}, Target::given, 0, 0},
        {{"--delay", "20000"}, Target::given, 0, 20000},
        {{"-delay", "3600000000"}, Target::given, 0, 3600000000},
        {{"-root", "-mono", "-install", "-visual", "default", "-fps", "--visual", "0x21", "--mono"}, Target::given, 0, -1},
    };
    for (const Accepted& accepted : cases) {
        std::string words;
        for (const char* word : accepted.words)
            words += std::string(word) + " ";
        // Names the row in any failure below; the trace ends with the loop's iteration, so it
        // never labels the next row.
        SCOPED_TRACE(words);
        const Parsed parsed = parse(accepted.words);
        // A refused row ends the whole test here, with the fault as its message, as the options of
        // a failed parse mean nothing to the checks below.
        ASSERT_TRUE(parsed.ok) << parsed.fault;
        EXPECT_EQ(parsed.options.target, accepted.target);
        if (accepted.target == Target::window_id) {
            EXPECT_EQ(parsed.options.window_id, accepted.window_id);
        }
        EXPECT_EQ(parsed.options.delay_microseconds, accepted.delay);
        EXPECT_FALSE(parsed.options.help);
    }
}

// The Parsed that parse returns lives until the comparison is done, so its options can be read in
// place. The braced words sit inside parse's own parentheses, which keeps the macro from splitting
// its arguments at their commas.
TEST(SaverOptions, TakesTheDisplayAndAskForHelp)
{
    EXPECT_EQ(parse({"-display", ":3"}).options.display_name, ":3");
    EXPECT_EQ(parse({"--display", "host:0.1", "-root"}).options.display_name, "host:0.1");
    EXPECT_TRUE(parse({"-help"}).options.help);
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-h"}).options.help);
}

TEST(SaverOptions, TakesTheOutput)
{
    EXPECT_EQ(parse({"-overlay", "-output", "HEADLESS-2"}).options.output_name, "HEADLESS-2");
    // The output's name is kept without -overlay too; when no -output is given it compares equal
    // to an empty string.
    EXPECT_EQ(parse({"--output", "DP-1"}).options.output_name, "DP-1");
    EXPECT_EQ(parse({"-overlay"}).options.output_name, "");
}

// Wayland only where a compositor's socket is named and X is told no window in any of its ways.
struct Chosen {
    std::vector<const char*> words;
    // Here and in xscreensaver_window a null pointer stands for a variable that is not set and ""
    // for one set to nothing. The rows expect the same answer for both: an empty wayland_display
    // names no socket, and an empty xscreensaver_window gives no window.
    const char* wayland_display;
    const char* xscreensaver_window;
    bool wayland;
};

// The last row gives -display an empty value and still expects X, while the first row, with no
// -display at all, expects Wayland. The parsed options must therefore tell an option left out from
// one given an empty value.
TEST(SaverOptions, TakesWaylandOnlyWhenNoXWindowIsGiven)
{
    const Chosen cases[] = {
        {{}, "wayland-1", nullptr, true},
        {{"-overlay"}, "wayland-1", nullptr, true},
        {{"-window"}, "wayland-1", "", true},
        {{"-overlay", "-output", "DP-1"}, "/run/user/1000/wayland-0", nullptr, true},
        {{}, nullptr, nullptr, false},
        {{"-overlay"}, "", nullptr, false},
        {{"-root"}, "wayland-1", "0x2A00003", false},
        {{"-window-id", "0x2A00003"}, "wayland-1", nullptr, false},
        {{"-display", ":0"}, "wayland-1", nullptr, false},
        {{"-display", ""}, "wayland-1", nullptr, false},
    };
    for (const Chosen& chosen : cases) {
        std::string words;
        for (const char* word : chosen.words)
            words += std::string(word) + " ";
        // The null checks are needed because appending a null pointer to a std::string is
        // undefined; an unset variable is printed as (unset), an empty one as nothing.
        SCOPED_TRACE(words + "WAYLAND_DISPLAY=" + (chosen.wayland_display != nullptr ? chosen.wayland_display : "(unset)") +
                     " XSCREENSAVER_WINDOW=" + (chosen.xscreensaver_window != nullptr ? chosen.xscreensaver_window : "(unset)"));
        const Parsed parsed = parse(chosen.words);
        ASSERT_TRUE(parsed.ok) << parsed.fault;
        EXPECT_EQ(on_wayland(parsed.options, chosen.wayland_display, chosen.xscreensaver_window), chosen.wayland);
    }
}

struct Refused {
    std::vector<const char*> words;
    const char* fault;
    // True where the line is wrong in form, with an unknown option or a missing value; false where
    // a value is there but cannot be used.
    bool usage;
};

// The fault repeats the option as typed, one dash or two. A word after an option that takes a
// value is that value even if it starts with a dash, so -window-id -5 is a bad id and not a
// missing one. The limits meet those of the accepted rows: 0xFFFFFFFF passes and 0x100000000 does
// not, 3600000000 passes and 3600000001 does not.
TEST(SaverOptions, RefusesUnknownOptionsAndBadValuesWithOneLine)
{
    const Refused cases[] = {
        {{"-foo"}, "unknown option -foo", true},
        {{"---root"}, "unknown option ---root", true},
        {{"-win"}, "unknown option -win", true},
        {{"root"}, "unknown option root", true},
        {{"-"}, "unknown option -", true},
        {{"-root", "extra"}, "unknown option extra", true},
        {{"-window-id"}, "option -window-id needs a window id", true},
        {{"--delay"}, "option --delay needs a number of microseconds", true},
        {{"-visual"}, "option -visual needs a value", true},
        {{"-display"}, "option -display needs a value", true},
        {{"-overlay", "-output"}, "option -output needs a value", true},
        {{"-overlay="}, "unknown option -overlay=", true},
        {{"-window-id", "zz"}, "not a window id: zz", false},
        {{"-window-id", "0x"}, "not a window id: 0x", false},
        {{"-window-id", "0"}, "not a window id: 0", false},
        {{"-window-id", "0x0"}, "not a window id: 0x0", false},
        {{"-window-id", "-5"}, "not a window id: -5", false},
        {{"-window-id", "12abc"}, "not a window id: 12abc", false},
        {{"-window-id", "0x100000000"}, "not a window id: 0x100000000", false},
        {{"-window-id", "99999999999999999999999"}, "not a window id: 99999999999999999999999", false},
        {{"-window-id", " 12"}, "not a window id:  12", false},
        {{"-delay", "-1"}, "not a delay in microseconds (0 to 3600000000): -1", false},
        {{"-delay", "fast"}, "not a delay in microseconds (0 to 3600000000): fast", false},
        {{"-delay", "3600000001"}, "not a delay in microseconds (0 to 3600000000): 3600000001", false},
        {{"-delay", ""}, "not a delay in microseconds (0 to 3600000000): ", false},
    };
    for (const Refused& refused : cases) {
        std::string words;
        for (const char* word : refused.words)
            words += std::string(word) + " ";
        SCOPED_TRACE(words);
        const Parsed parsed = parse(refused.words);
        EXPECT_FALSE(parsed.ok);
        // Compares the whole text, so a change to a message's wording has to be made in the table
        // as well.
        EXPECT_EQ(parsed.fault, refused.fault);
        EXPECT_EQ(parsed.usage, refused.usage);
    }
}

}  // namespace
