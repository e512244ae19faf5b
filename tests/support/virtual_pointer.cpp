// A pointer for the tests on headless sway, whose seat has none of its own: moves it and presses its
// buttons through the wlr virtual-pointer protocol, as a mouse would.
// Usage: virtual_pointer (on the compositor named by WAYLAND_DISPLAY): the pointer is made at once, as
// a mouse that is plugged in, then each line of standard input is a list of steps, each one of
//   move DX DY   a relative movement in the compositor's logical pixels
//   button       the left button pressed and released
// and once the compositor has taken a line's steps, "ok" is written on standard output. Exit status 0
// at the end of the input; 1 when the compositor cannot be reached or lacks the protocol; 2 for a step
// it does not know.
#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace {

struct Globals {
    wl_seat* seat;
    zwlr_virtual_pointer_manager_v1* manager;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr)
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void on_global_gone(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_gone};

// Timestamps only need to grow.
uint32_t now = 1;

bool take_step(zwlr_virtual_pointer_v1* pointer, const std::vector<std::string>& words, size_t& at)
{
    if (words[at] == "move" && at + 2 < words.size()) {
        zwlr_virtual_pointer_v1_motion(pointer, now++, wl_fixed_from_int(std::atoi(words[at + 1].c_str())),
                                       wl_fixed_from_int(std::atoi(words[at + 2].c_str())));
        zwlr_virtual_pointer_v1_frame(pointer);
        at += 3;
        return true;
    }
    if (words[at] == "button") {
        for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
            zwlr_virtual_pointer_v1_button(pointer, now++, BTN_LEFT, state);
            zwlr_virtual_pointer_v1_frame(pointer);
        }
        at += 1;
        return true;
    }
    return false;
}

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return 1;
    Globals globals = {};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &globals);
    if (wl_display_roundtrip(display) < 0 || globals.manager == nullptr)
        return 1;
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    // The new device is the seat's before it moves.
    if (wl_display_roundtrip(display) < 0)
        return 1;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string word; split >> word;)
            words.push_back(word);
        for (size_t at = 0; at < words.size();)
            if (!take_step(pointer, words, at))
                return 2;
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    const int status = wl_display_roundtrip(display) < 0 ? 1 : 0;
    wl_display_disconnect(display);
    return status;
}
