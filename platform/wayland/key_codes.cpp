// The keysyms are X11's, as libxkbcommon numbers them; the evdev codes are the kernel's, as
// wl_keyboard.key gives them, without the keymap's offset.
#include "platform/wayland/key_codes.h"
#include <linux/input-event-codes.h>
#include <cstring>

namespace {

// XKB keycodes are evdev codes plus this, on every Wayland keymap.
constexpr uint32_t EVDEV_OFFSET = 8;

}  // namespace

bool keysym_ends_the_run(xkb_keysym_t keysym)
{
    const bool modifier = (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) ||
                          (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Level5_Lock) || keysym == XKB_KEY_Mode_switch ||
                          keysym == XKB_KEY_Num_Lock;
    return !modifier && keysym != XKB_KEY_Scroll_Lock;
}

bool evdev_code_ends_the_run(uint32_t evdev_code)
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

KeyMeanings::~KeyMeanings()
{
    release();
}

bool KeyMeanings::read_keymap(const char* text, size_t size)
{
    forget_keymap();
    if (context == nullptr) {
        // A compositor's keymap is whole: nothing is looked up in the system's files or the environment.
        context = xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
        if (context == nullptr)
            return false;
        // A keymap that cannot be read only means the evdev codes judge: no line for it on standard error.
        xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
    }
    keymap = xkb_keymap_new_from_buffer(context, text, strnlen(text, size), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap != nullptr)
        state = xkb_state_new(keymap);
    if (state == nullptr)
        forget_keymap();
    return state != nullptr;
}

void KeyMeanings::forget_keymap()
{
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    state = nullptr;
    keymap = nullptr;
}

void KeyMeanings::set_modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    if (state != nullptr)
        xkb_state_update_mask(state, depressed, latched, locked, 0, 0, group);
}

bool KeyMeanings::ends_the_run(uint32_t evdev_code) const
{
    if (state == nullptr)
        return evdev_code_ends_the_run(evdev_code);
    return keysym_ends_the_run(xkb_state_key_get_one_sym(state, evdev_code + EVDEV_OFFSET));
}

void KeyMeanings::release()
{
    forget_keymap();
    xkb_context_unref(context);
    context = nullptr;
}
