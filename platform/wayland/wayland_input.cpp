// Keys are told by their keysyms in the keymap the compositor sends, with its modifiers. Keys already
// down when the window gets the keyboard are not presses in it. Pointer positions are in the logical
// pixels of the surface the pointer is on.
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/key_codes.h"
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

namespace {

// Release requests for the seat's devices and the seat itself.
constexpr uint32_t RELEASABLE_VERSION = 5;

wl_seat* seat = nullptr;
uint32_t seat_name = 0;
wl_pointer* pointer = nullptr;
wl_keyboard* keyboard = nullptr;
wl_touch* touch = nullptr;
KeyMeanings key_meanings;
bool pressed = false;
bool any_pressed = false;
bool modifiers_known = false;
uint32_t depressed_modifiers = 0;
bool pointer_hidden = true;
bool acted = false;
unsigned leaves = 0;

// Where the pointer first entered one of the program's surfaces.
wl_surface* origin_surface = nullptr;
double origin_x = 0, origin_y = 0;

void pointer_at(wl_surface* surface, wl_fixed_t surface_x, wl_fixed_t surface_y)
{
    const double x = wl_fixed_to_double(surface_x), y = wl_fixed_to_double(surface_y);
    if (origin_surface == nullptr) {
        origin_surface = surface;
        origin_x = x;
        origin_y = y;
        return;
    }
    // On another surface it has crossed to another output: far, whatever the numbers say.
    const double dx = x - origin_x, dy = y - origin_y;
    if (surface != origin_surface || dx * dx + dy * dy > double{POINTER_JITTER_PIXELS} * POINTER_JITTER_PIXELS)
        acted = true;
}

wl_surface* pointer_surface = nullptr;  // the surface the pointer is on, for its motion events

constexpr auto IGNORED = [](auto...) {};

// A keymap that cannot be read, or one of another format, leaves the keys to their evdev codes: a PC
// keyboard's modifiers and locks still do not end the run. A file shorter than it is said to be is not
// read, since reading past its end would be a fatal signal.
void on_keymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size)
{
    key_meanings.forget_keymap();
    struct stat file {};
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0 && fstat(fd, &file) == 0 && file.st_size >= static_cast<off_t>(size)) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            key_meanings.read_keymap(static_cast<const char*>(text), size);
            munmap(text, size);
        }
    }
    close(fd);
}

void on_key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state)
{
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED)
        return;
    any_pressed = true;
    if (key_meanings.ends_the_run(key))
        pressed = true;
}

void on_keyboard_enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*)
{
    modifiers_known = false;
}

// A modifier key going down may come only as the new state of the modifiers (a virtual keyboard sends
// it so); the state sent on entering is what was held before, no press in the program's surface.
void on_modifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    if (modifiers_known && (depressed & ~depressed_modifiers) != 0)
        any_pressed = true;
    depressed_modifiers = depressed;
    modifiers_known = true;
    key_meanings.set_modifiers(depressed, latched, locked, group);
}

// A leave for a surface the program has destroyed comes without it.
void on_keyboard_leave(void*, wl_keyboard*, uint32_t, wl_surface* surface)
{
    if (surface != nullptr)
        ++leaves;
}

const wl_keyboard_listener KEYBOARD_LISTENER = {on_keymap, on_keyboard_enter, on_keyboard_leave, on_key, on_modifiers, IGNORED};

void on_pointer_enter(void*, wl_pointer* entered, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    if (pointer_hidden)
        wl_pointer_set_cursor(entered, serial, nullptr, 0, 0);
    pointer_surface = surface;
    pointer_at(surface, x, y);
}

void on_pointer_leave(void*, wl_pointer*, uint32_t, wl_surface*)
{
    pointer_surface = nullptr;
}

void on_pointer_motion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    if (pointer_surface != nullptr)
        pointer_at(pointer_surface, x, y);
}

void on_button(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state)
{
    if (state == WL_POINTER_BUTTON_STATE_PRESSED)
        acted = true;
}

const wl_pointer_listener POINTER_LISTENER = {on_pointer_enter, on_pointer_leave, on_pointer_motion, on_button, IGNORED,
                                               IGNORED,          IGNORED,          IGNORED,           IGNORED,   IGNORED};

void on_touch_down(void*, wl_touch*, uint32_t, uint32_t, wl_surface*, int32_t, wl_fixed_t, wl_fixed_t)
{
    acted = true;
}

const wl_touch_listener TOUCH_LISTENER = {on_touch_down, IGNORED, IGNORED, IGNORED, IGNORED, IGNORED, IGNORED};

void release_touch()
{
    if (touch == nullptr)
        return;
    if (wl_touch_get_version(touch) >= RELEASABLE_VERSION)
        wl_touch_release(touch);
    else
        wl_touch_destroy(touch);
    touch = nullptr;
}

void release_pointer()
{
    if (pointer == nullptr)
        return;
    if (wl_pointer_get_version(pointer) >= RELEASABLE_VERSION)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
    pointer = nullptr;
    pointer_surface = nullptr;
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
    key_meanings.forget_keymap();
    leaves = 0;
}

void on_capabilities(void*, wl_seat* from, uint32_t capabilities)
{
    const bool has_pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool has_keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool has_touch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
    if (has_touch && touch == nullptr) {
        touch = wl_seat_get_touch(from);
        wl_touch_add_listener(touch, &TOUCH_LISTENER, nullptr);
    }
    if (!has_touch)
        release_touch();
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

bool any_key_pressed()
{
    return any_pressed;
}

unsigned keyboard_leaves()
{
    return leaves;
}

bool pointer_or_touch_acted()
{
    return acted;
}

void show_pointer()
{
    pointer_hidden = false;
}

void destroy_input()
{
    release_touch();
    release_pointer();
    release_keyboard();
    key_meanings.release();
    if (seat != nullptr) {
        if (wl_seat_get_version(seat) >= RELEASABLE_VERSION)
            wl_seat_release(seat);
        else
            wl_seat_destroy(seat);
    }
    seat = nullptr;
    pressed = any_pressed = acted = false;
    pointer_hidden = true;
    origin_surface = nullptr;
}
