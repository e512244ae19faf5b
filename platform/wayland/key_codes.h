// Which key presses end the run on Wayland: any key that would put a character in a PC's keyboard
// buffer, so any but a lone modifier or lock key. A key is told by the keysym the compositor's keymap
// gives it, as X11 tells it; by its evdev code only while no keymap can be read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <xkbcommon/xkbcommon.h>

// False for the modifiers (Shift, Control, Alt, Meta, Super, Hyper, Mode_switch, ISO_Level3_Shift,
// ISO_Level5_Shift and the other ISO shifts, latches and group keys) and the locks (Caps_Lock,
// Shift_Lock, Num_Lock, Scroll_Lock): X11's modifier keys, and Scroll Lock.
bool keysym_ends_the_run(xkb_keysym_t keysym);

// A PC keyboard's judgement: false for Shift, Control, Alt, AltGr (right Alt), Super, Caps Lock, Num
// Lock and Scroll Lock.
bool evdev_code_ends_the_run(uint32_t evdev_code);

// One keyboard's keymap and the state of its modifiers, as the compositor sends them, which together
// tell each key's keysym.
class KeyMeanings {
public:
    KeyMeanings() = default;
    ~KeyMeanings();
    KeyMeanings(const KeyMeanings&) = delete;
    KeyMeanings& operator=(const KeyMeanings&) = delete;

    // The keymap as text (XKB_KEYMAP_FORMAT_TEXT_V1; a NUL ends it early), replacing the last one, with
    // no modifier in effect. False when it cannot be read: keys are then told by their evdev codes.
    bool read_keymap(const char* text, size_t size);
    // The keyboard is gone: keys are told by their evdev codes until another keymap comes.
    void forget_keymap();
    // The masks and group of wl_keyboard.modifiers.
    void set_modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    // Whether the key `evdev_code` (wl_keyboard.key's code) going down now ends the run.
    bool ends_the_run(uint32_t evdev_code) const;
    // Gives everything back to libxkbcommon; the object may be used again.
    void release();

private:
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
};
