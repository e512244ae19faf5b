// The Windows screen saver's command line: every spelling Windows and the control panel use, and the
// lines that must be refused rather than half understood.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/windows/saver_options.h"

namespace {

struct Case {
    std::vector<const char*> arguments;
    SaverMode mode;
    uint64_t window;
};

std::string joined(const std::vector<const char*>& arguments)
{
    std::string text;
    for (const char* argument : arguments)
        text += std::string(text.empty() ? "" : " ") + "[" + argument + "]";
    return text.empty() ? "(none)" : text;
}

TEST(WindowsSaverOptions, ReadsWhatWindowsPassesAndRefusesTheRest)
{
    const std::vector<Case> cases = {
        {{}, SaverMode::configure, 0},
        {{"/s"}, SaverMode::full_screen, 0},
        {{"/S"}, SaverMode::full_screen, 0},
        {{"-s"}, SaverMode::full_screen, 0},
        {{"/p", "1234"}, SaverMode::preview, 1234},
        {{"/P", "1234"}, SaverMode::preview, 1234},
        {{"/p:1234"}, SaverMode::preview, 1234},
        {{"-p", "18446744073709551615"}, SaverMode::preview, 18446744073709551615u},
        {{"/c"}, SaverMode::configure, 0},
        {{"/c:4321"}, SaverMode::configure, 4321},
        {{"/C", "4321"}, SaverMode::configure, 4321},
        {{"/p"}, SaverMode::unknown, 0},
        {{"/p", "0"}, SaverMode::unknown, 0},
        {{"/p:"}, SaverMode::unknown, 0},
        {{"/p", "12ab"}, SaverMode::unknown, 0},
        {{"/p", "-5"}, SaverMode::unknown, 0},
        {{"/p", "18446744073709551616"}, SaverMode::unknown, 0},
        {{"/p:12", "34"}, SaverMode::unknown, 0},
        {{"/s:1"}, SaverMode::unknown, 0},
        {{"/s", "extra"}, SaverMode::unknown, 0},
        {{"/c:"}, SaverMode::unknown, 0},
        {{"/save"}, SaverMode::unknown, 0},
        {{"/a"}, SaverMode::unknown, 0},
        {{"s"}, SaverMode::unknown, 0},
        {{"/"}, SaverMode::unknown, 0},
        {{""}, SaverMode::unknown, 0},
    };
    for (const Case& c : cases) {
        const SaverRequest request = read_saver_options(static_cast<int>(c.arguments.size()), c.arguments.data());
        EXPECT_EQ(request.mode, c.mode) << joined(c.arguments);
        EXPECT_EQ(request.window, c.window) << joined(c.arguments);
    }
}

}  // namespace
