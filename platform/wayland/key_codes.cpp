// The codes are the kernel's, as wl_keyboard.key gives them with the keymap's offset of 8 already taken off.
#include "platform/wayland/key_codes.h"
#include <linux/input-event-codes.h>

bool key_ends_the_run(uint32_t evdev_code)
{
    switch (evdev_code) {
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT:
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL:
    case KEY_LEFTALT:
    case KEY_RIGHTALT:
    case KEY_LEFTMETA:
    case KEY_RIGHTMETA:
    case KEY_CAPSLOCK:
    case KEY_NUMLOCK:
    case KEY_SCROLLLOCK:
        return false;
    default:
        return true;
    }
}
