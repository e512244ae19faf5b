// Options are matched whole (no abbreviations), so a typing error is an unknown option, never another one.
#include "platform/saver/saver_options.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A pause longer than an hour is a typing error, not a wish.
constexpr int64_t LONGEST_DELAY_MICROSECONDS = 3'600'000'000;
// The id is parsed into 64 bits, so this bound is what rejects 0x100000000, one past the largest
// 32-bit id.
constexpr unsigned long LARGEST_XID = 0xFFFFFFFFul;

// Succeeds only when strtoull consumes the whole text without overflow. `value` may be overwritten
// on failure too, so callers use it only after true.
bool parse_number(const char* text, int base, unsigned long long& value)
{
    // strtoull itself would take a sign and wrap: "-1" would come back as 18446744073709551615
    // with no error.
    if (*text == '\0' || *text == '-' || *text == '+' || *text == ' ')
        return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an older error would look like a
    // failure here.
    errno = 0;
    value = std::strtoull(text, &end, base);
    // "12ms" stops at the m, so `end` is not at the terminator and the text is refused.
    return errno == 0 && *end == '\0';
}

}  // namespace

bool parse_window_id(const char* text, unsigned long& id)
{
    unsigned long long value = 0;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // The prefix alone picks the base: "0x1a" gives 26, and "010" gives 10, not octal 8. A bare
    // "0x" has no digits and fails. `id` is written only on success.
    if (!(hex ? text[2] != '\0' && parse_number(text + 2, 16, value) : parse_number(text, 10, value)))
        return false;
    if (value == 0 || value > LARGEST_XID)
        return false;
    id = static_cast<unsigned long>(value);
    return true;
}

// Reads the target and `display_given`, so it gives the right answer only after parse_options has
// filled `options`.
bool on_wayland(const SaverOptions& options, const char* wayland_display, const char* xscreensaver_window)
{
    const auto set = [](const char* variable) { return variable != nullptr && *variable != '\0'; };
    return set(wayland_display) && !set(xscreensaver_window) && options.target != Target::window_id && !options.display_given;
}

// Stops at the first fault, leaving the options before it already stored. `fault` is written only
// when false is returned.
bool parse_options(int argc, const char* const* argv, SaverOptions& options, std::string& fault, bool& usage)
{
    usage = false;
    bool root_or_window_given = false;
    // Held apart from options.target until the loop ends, so that -window-id can win wherever it
    // stands.
    Target root_or_window = Target::given;
    for (int at = 1; at < argc; ++at) {
        const char* given = argv[at];
        // Skips the first of two dashes, so "--root" is compared as "-root"; `given` keeps the
        // typed spelling for the fault lines.
        const char* name = given[0] == '-' && given[1] == '-' ? given + 1 : given;
        // Moves `at` onto the value, so the loop doesn't read it as an option. Whatever follows is
        // taken: in "-delay -root", "-root" is the delay and is refused as a number.
        auto value = [&]() -> const char* { return at + 1 < argc ? argv[++at] : nullptr; };
        if (std::strcmp(name, "-root") == 0 || std::strcmp(name, "-window") == 0 || std::strcmp(name, "-overlay") == 0) {
            root_or_window_given = true;
            // The letter after the dash is enough, since the comparisons above leave only r, w and
            // o. The last of these options given wins.
            root_or_window = name[1] == 'r' ? Target::given : name[1] == 'o' ? Target::overlay : Target::own;
        } else if (std::strcmp(name, "-window-id") == 0) {
            const char* id = value();
            if (id == nullptr) {
                fault = std::string("option ") + given + " needs a window id";
                usage = true;
                return false;
            }
            if (!parse_window_id(id, options.window_id)) {
                fault = std::string("not a window id: ") + id;
                return false;
            }
            options.target = Target::window_id;
        } else if (std::strcmp(name, "-delay") == 0) {
            const char* delay = value();
            unsigned long long microseconds = 0;
            if (delay == nullptr) {
                fault = std::string("option ") + given + " needs a number of microseconds";
                usage = true;
                return false;
            }
            // Zero is allowed. `usage` stays false, because the option was used correctly and only
            // its value is bad.
            if (!parse_number(delay, 10, microseconds) || microseconds > LONGEST_DELAY_MICROSECONDS) {
                fault = std::string("not a delay in microseconds (0 to 3600000000): ") + delay;
                return false;
            }
            options.delay_microseconds = static_cast<int64_t>(microseconds);
        } else if (std::strcmp(name, "-display") == 0 || std::strcmp(name, "-visual") == 0 || std::strcmp(name, "-output") == 0) {
            const char* text = value();
            if (text == nullptr) {
                fault = std::string("option ") + given + " needs a value";
                usage = true;
                return false;
            }
            // -visual matches neither letter test: its value is consumed and dropped, so it isn't
            // mistaken for an option.
            if (name[1] == 'd') {
                options.display_name = text;
                options.display_given = true;
            }
            if (name[1] == 'o')
                options.output_name = text;
        } else if (std::strcmp(name, "-mono") == 0 || std::strcmp(name, "-install") == 0 || std::strcmp(name, "-fps") == 0) {
            // Accepted as every module accepts them, and nothing to do: only black and white are drawn, which
            // every visual and colormap has (so -visual changes nothing either), and a frame rate drawn over
            // the picture would change the frames.
        } else if (std::strcmp(name, "-help") == 0 || std::strcmp(name, "-h") == 0) {
            options.help = true;
        } else {
            fault = std::string("unknown option ") + given;
            usage = true;
            return false;
        }
    }
    // "-window-id 5 -root" and "-root -window-id 5" both keep the window id.
    if (options.target != Target::window_id && root_or_window_given)
        options.target = root_or_window;
    return true;
}
