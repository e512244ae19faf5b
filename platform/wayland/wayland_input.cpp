// Keys are told by their evdev codes, so no keymap is needed: its descriptor is closed as it comes.
// Keys already down when the window gets the keyboard are not presses in it.
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/key_codes.h"
#include <unistd.h>
#include <algorithm>

namespace {

// Release requests for the seat's devices and the seat itself.
constexpr uint32_t RELEASABLE_VERSION = 5;

wl_seat* seat = nullptr;
uint32_t seat_name = 0;
wl_pointer* pointer = nullptr;
wl_keyboard* keyboard = nullptr;
bool pressed = false;

constexpr auto IGNORED = [](auto...) {};

void on_keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t)
{
    close(fd);
}

void on_key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state)
{
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED && key_ends_the_run(key))
        pressed = true;
}

const wl_keyboard_listener KEYBOARD_LISTENER = {on_keymap, IGNORED, IGNORED, on_key, IGNORED, IGNORED};

void on_pointer_enter(void*, wl_pointer* entered, uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t)
{
    wl_pointer_set_cursor(entered, serial, nullptr, 0, 0);
}

const wl_pointer_listener POINTER_LISTENER = {on_pointer_enter, IGNORED, IGNORED, IGNORED, IGNORED,
                                               IGNORED,          IGNORED, IGNORED, IGNORED, IGNORED};

void release_pointer()
{
    if (pointer == nullptr)
        return;
    if (wl_pointer_get_version(pointer) >= RELEASABLE_VERSION)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
    pointer = nullptr;
}

void release_keyboard()
{
    if (keyboard == nullptr)
        return;
    if (wl_keyboard_get_version(keyboard) >= RELEASABLE_VERSION)
        wl_keyboard_release(keyboard);
    else
        wl_keyboard_destroy(keyboard);
    keyboard = nullptr;
}

void on_capabilities(void*, wl_seat* from, uint32_t capabilities)
{
    const bool has_pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool has_keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (has_pointer && pointer == nullptr) {
        pointer = wl_seat_get_pointer(from);
        wl_pointer_add_listener(pointer, &POINTER_LISTENER, nullptr);
    }
    if (!has_pointer)
        release_pointer();
    if (has_keyboard && keyboard == nullptr) {
        keyboard = wl_seat_get_keyboard(from);
        wl_keyboard_add_listener(keyboard, &KEYBOARD_LISTENER, nullptr);
    }
    if (!has_keyboard)
        release_keyboard();
}

const wl_seat_listener SEAT_LISTENER = {on_capabilities, IGNORED};

}  // namespace

void add_seat(wl_registry* registry, uint32_t name, uint32_t version)
{
    if (seat != nullptr)
        return;
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, RELEASABLE_VERSION)));
    seat_name = name;
    wl_seat_add_listener(seat, &SEAT_LISTENER, nullptr);
}

bool remove_seat(uint32_t name)
{
    if (seat == nullptr || name != seat_name)
        return false;
    destroy_input();
    return true;
}

bool key_pressed()
{
    return pressed;
}

void destroy_input()
{
    release_pointer();
    release_keyboard();
    if (seat != nullptr) {
        if (wl_seat_get_version(seat) >= RELEASABLE_VERSION)
            wl_seat_release(seat);
        else
            wl_seat_destroy(seat);
    }
    seat = nullptr;
}
