// Which Wayland key presses end the run: every key that types something or does something, none of the
// lone modifiers and locks a window manager's shortcut or a user's hand on Shift would press. Told by
// the keysym a keymap gives the key, at the level its modifiers choose, and by the PC's evdev codes
// when no keymap can be read.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <string>
#include "platform/wayland/key_codes.h"

namespace {

struct Keysym {
    xkb_keysym_t keysym;
    bool ends;
};

TEST(KeyCodes, KeysymsEndTheRunButLoneModifiersAndLocksDoNot)
{
    const Keysym table[] = {
        // X11's modifier keys, from Shift_L to Hyper_R, the ISO shifts, latches and group keys, Mode_switch
        // (AltGr on older keymaps), and the locks.
        {XKB_KEY_Shift_L, false}, {XKB_KEY_Shift_R, false}, {XKB_KEY_Control_L, false}, {XKB_KEY_Control_R, false},
        {XKB_KEY_Caps_Lock, false}, {XKB_KEY_Shift_Lock, false}, {XKB_KEY_Meta_L, false}, {XKB_KEY_Meta_R, false},
        {XKB_KEY_Alt_L, false}, {XKB_KEY_Alt_R, false}, {XKB_KEY_Super_L, false}, {XKB_KEY_Super_R, false},
        {XKB_KEY_Hyper_L, false}, {XKB_KEY_Hyper_R, false}, {XKB_KEY_ISO_Lock, false}, {XKB_KEY_ISO_Level2_Latch, false},
        {XKB_KEY_ISO_Level3_Shift, false}, {XKB_KEY_ISO_Level3_Latch, false}, {XKB_KEY_ISO_Level3_Lock, false},
        {XKB_KEY_ISO_Group_Latch, false}, {XKB_KEY_ISO_Next_Group, false}, {XKB_KEY_ISO_Last_Group_Lock, false},
        {XKB_KEY_ISO_Level5_Shift, false}, {XKB_KEY_ISO_Level5_Lock, false}, {XKB_KEY_Mode_switch, false},
        {XKB_KEY_Num_Lock, false}, {XKB_KEY_Scroll_Lock, false},
        // Everything else, the neighbours of those ranges among them (F35 just below Shift_L, Delete just
        // above Hyper_R, ISO_Left_Tab just above the ISO keys), and a key with no keysym, as on X11.
        {XKB_KEY_Escape, true}, {XKB_KEY_space, true}, {XKB_KEY_a, true}, {XKB_KEY_A, true}, {XKB_KEY_1, true},
        {XKB_KEY_Return, true}, {XKB_KEY_Tab, true}, {XKB_KEY_ISO_Left_Tab, true}, {XKB_KEY_BackSpace, true},
        {XKB_KEY_F1, true}, {XKB_KEY_F35, true}, {XKB_KEY_Delete, true}, {XKB_KEY_Up, true}, {XKB_KEY_KP_Enter, true},
        {XKB_KEY_KP_0, true}, {XKB_KEY_Pause, true}, {XKB_KEY_Print, true}, {XKB_KEY_Menu, true},
        {XKB_KEY_Multi_key, true}, {XKB_KEY_dead_acute, true}, {XKB_KEY_eacute, true}, {XKB_KEY_EuroSign, true},
        {XKB_KEY_XF86AudioMute, true}, {XKB_KEY_NoSymbol, true},
    };
    for (const Keysym& key : table)
        EXPECT_EQ(keysym_ends_the_run(key.keysym), key.ends) << std::hex << key.keysym;
}

TEST(KeyCodes, WithoutAKeymapAPcKeyboardsModifiersAndLocksAloneDoNotEndTheRun)
{
    for (const int code : {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL, KEY_RIGHTCTRL, KEY_LEFTALT, KEY_RIGHTALT, KEY_LEFTMETA,
                           KEY_RIGHTMETA, KEY_CAPSLOCK, KEY_NUMLOCK, KEY_SCROLLLOCK})
        EXPECT_FALSE(evdev_code_ends_the_run(static_cast<uint32_t>(code))) << code;
}

TEST(KeyCodes, WithoutAKeymapEveryOtherKeyEndsTheRun)
{
    for (const int code : {KEY_ESC, KEY_SPACE, KEY_ENTER, KEY_A, KEY_Q, KEY_1, KEY_F1, KEY_F12, KEY_TAB, KEY_BACKSPACE, KEY_UP,
                           KEY_KP0, KEY_KPENTER, KEY_DELETE, KEY_PAUSE, KEY_SYSRQ, KEY_COMPOSE, KEY_MENU})
        EXPECT_TRUE(evdev_code_ends_the_run(static_cast<uint32_t>(code))) << code;
}

// A keymap as a compositor sends one, remapped as users and virtual keyboards do: Shift_L on the PC's
// Escape key (as a virtual keyboard numbers its keys from the first code on), Escape on Caps Lock, AltGr
// (ISO_Level3_Shift) on the Menu key, a Shift that stays Shift, a letter, and a key whose Shift level and
// second group are modifiers. XKB keycodes are the evdev codes plus 8.
const std::string REMAPPED = R"(xkb_keymap {
    xkb_keycodes "remapped" {
        minimum = 8;
        maximum = 255;
        <ESC> = 9;
        <AE01> = 10;
        <AC01> = 38;
        <LFSH> = 50;
        <CAPS> = 66;
        <COMP> = 135;
    };
    xkb_types "remapped" {
        type "ONE_LEVEL" {
            modifiers = none;
            level_name[Level1] = "Any";
        };
        type "TWO_LEVEL" {
            modifiers = Shift;
            map[Shift] = Level2;
            level_name[Level1] = "Base";
            level_name[Level2] = "Shift";
        };
    };
    xkb_compat "remapped" {
        interpret Shift_L {
            action = SetMods(modifiers = Shift);
        };
    };
    xkb_symbols "remapped" {
        key <ESC> { [ Shift_L ] };
        key <AE01> { type = "TWO_LEVEL", symbols[Group1] = [ 1, ISO_Level3_Shift ], symbols[Group2] = [ ISO_Next_Group, 2 ] };
        key <AC01> { type = "TWO_LEVEL", [ a, A ] };
        key <LFSH> { [ Shift_L ] };
        key <CAPS> { [ Escape ] };
        key <COMP> { [ ISO_Level3_Shift ] };
        modifier_map Shift { <LFSH> };
    };
};
)";

// The real modifiers' masks come in a fixed order, Shift's first; groups count from 0.
constexpr uint32_t SHIFT_MASK = 1u << 0;
constexpr uint32_t SECOND_GROUP = 1;

struct Press {
    int evdev_code;
    uint32_t depressed;
    uint32_t group;
    bool ends;
};

TEST(KeyCodes, AKeymapTellsEachKeyByItsKeysymAtTheLevelItsModifiersChoose)
{
    const Press table[] = {
        {KEY_ESC, 0, 0, false},       {KEY_CAPSLOCK, 0, 0, true},        {KEY_COMPOSE, 0, 0, false},  {KEY_LEFTSHIFT, 0, 0, false},
        {KEY_A, 0, 0, true},          {KEY_A, SHIFT_MASK, 0, true},       {KEY_1, 0, 0, true},         {KEY_1, SHIFT_MASK, 0, false},
        {KEY_1, 0, SECOND_GROUP, false}, {KEY_1, SHIFT_MASK, SECOND_GROUP, true},
        // A code the keymap has no key for: no keysym, a key all the same.
        {KEY_SPACE, 0, 0, true},
    };
    KeyMeanings meanings;
    ASSERT_TRUE(meanings.read_keymap(REMAPPED.c_str(), REMAPPED.size()));
    for (const Press& press : table) {
        meanings.set_modifiers(press.depressed, 0, 0, press.group);
        EXPECT_EQ(meanings.ends_the_run(static_cast<uint32_t>(press.evdev_code)), press.ends)
            << "code " << press.evdev_code << ", modifiers " << press.depressed << ", group " << press.group;
    }
}

// A keymap's memory file may end in a NUL and be padded after it; a new keymap starts with no modifier.
TEST(KeyCodes, AKeymapEndsAtItsNulAndANewOneReplacesTheLast)
{
    KeyMeanings meanings;
    const std::string padded = REMAPPED + std::string(1, '\0') + "padding that is no keymap";
    ASSERT_TRUE(meanings.read_keymap(padded.c_str(), padded.size()));
    meanings.set_modifiers(SHIFT_MASK, 0, 0, 0);
    EXPECT_FALSE(meanings.ends_the_run(KEY_1));
    ASSERT_TRUE(meanings.read_keymap(REMAPPED.c_str(), REMAPPED.size()));
    EXPECT_TRUE(meanings.ends_the_run(KEY_1));
    EXPECT_FALSE(meanings.ends_the_run(KEY_ESC));
}

// A keymap that cannot be read, and a keyboard gone, leave the keys to their evdev codes; so does a
// keymap that comes after release(), which keeps nothing.
TEST(KeyCodes, WithoutAReadableKeymapTheEvdevCodesJudge)
{
    const std::string unreadable = "xkb_keymap { xkb_symbols { key <ESC> { [ Shift_L ] }; };";
    KeyMeanings meanings;
    for (const std::string& text : {unreadable, std::string(), std::string("\0", 1)}) {
        ASSERT_TRUE(meanings.read_keymap(REMAPPED.c_str(), REMAPPED.size()));
        EXPECT_FALSE(meanings.read_keymap(text.c_str(), text.size()));
        meanings.set_modifiers(SHIFT_MASK, 0, 0, 0);
        EXPECT_TRUE(meanings.ends_the_run(KEY_ESC));
        EXPECT_FALSE(meanings.ends_the_run(KEY_CAPSLOCK));
        EXPECT_TRUE(meanings.ends_the_run(KEY_COMPOSE));
        EXPECT_TRUE(meanings.ends_the_run(KEY_1));
    }
    ASSERT_TRUE(meanings.read_keymap(REMAPPED.c_str(), REMAPPED.size()));
    meanings.forget_keymap();
    EXPECT_TRUE(meanings.ends_the_run(KEY_ESC));
    meanings.release();
    EXPECT_FALSE(meanings.ends_the_run(KEY_LEFTSHIFT));
    ASSERT_TRUE(meanings.read_keymap(REMAPPED.c_str(), REMAPPED.size()));
    EXPECT_FALSE(meanings.ends_the_run(KEY_ESC));
}

}  // namespace
