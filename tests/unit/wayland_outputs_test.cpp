// The client's outputs as a compositor tells them (tests/unit/output_server.h): an output's name is
// kept whole, however long a compositor makes it within the 255 bytes kept, so that `-output` can name it.
#include <gtest/gtest.h>
#include <wayland-client.h>
#include <cstring>
#include <ostream>
#include <string>
#include "platform/wayland/wayland_outputs.h"
#include "tests/unit/output_server.h"

namespace {

constexpr size_t KEPT_BYTES = 255;

void on_global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, wl_output_interface.name) == 0)
        add_output(registry, name, version);
}

void on_global_gone(void*, wl_registry*, uint32_t name)
{
    remove_output(name);
}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_gone};

// The name the client keeps for the one output of a compositor that names it `sent`.
std::string kept_name(const std::string& sent)
{
    int fd = -1;
    OutputServer* server = start_output_server(sent, fd);
    EXPECT_NE(server, nullptr);
    if (server == nullptr)
        return "";
    wl_display* display = wl_display_connect_to_fd(fd);
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, nullptr);
    // The second round trip brings the output's properties.
    EXPECT_GE(wl_display_roundtrip(display), 0);
    EXPECT_GE(wl_display_roundtrip(display), 0);
    std::string kept = "(no output)";
    OutputView view{};
    for (int slot = 0; slot < MOST_OUTPUTS; ++slot)
        if (output_at(slot, view)) {
            kept = view.name;
            EXPECT_EQ(view.scale, 2);
        }
    destroy_outputs();
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    stop_output_server(server);
    return kept;
}

struct NameCase {
    const char* label;
    std::string sent, kept;
};

void PrintTo(const NameCase& tested, std::ostream* out)
{
    *out << tested.label;
}

class OutputName : public ::testing::TestWithParam<NameCase> {};

TEST_P(OutputName, IsKeptWholeUpToItsBound)
{
    EXPECT_EQ(kept_name(GetParam().sent), GetParam().kept);
}

const std::string LONG_NAME = "DP-" + std::string(60, 'x') + "-a-connector-of-a-dock-behind-a-monitor-behind-a-dock";
const std::string LONGEST(KEPT_BYTES, 'n');

INSTANTIATE_TEST_SUITE_P(WaylandOutputs, OutputName,
                         ::testing::Values(NameCase{"Short", "HEADLESS-1", "HEADLESS-1"}, NameCase{"Empty", "", ""},
                                           NameCase{"LongerThanSixtyThreeBytes", LONG_NAME, LONG_NAME},
                                           NameCase{"TheLongestKept", LONGEST, LONGEST},
                                           NameCase{"BeyondTheBound", LONGEST + "tail", LONGEST}),
                         [](const ::testing::TestParamInfo<NameCase>& tested) { return std::string(tested.param.label); });

}  // namespace
