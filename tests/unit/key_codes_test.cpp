// Which Wayland key presses end the run: every key that types something or does something, none of the
// lone modifiers and locks a window manager's shortcut or a user's hand on Shift would press.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include "platform/wayland/key_codes.h"

namespace {

TEST(KeyCodes, ModifiersAndLocksAloneDoNotEndTheRun)
{
    for (const int code : {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL, KEY_RIGHTCTRL, KEY_LEFTALT, KEY_RIGHTALT, KEY_LEFTMETA,
                                KEY_RIGHTMETA, KEY_CAPSLOCK, KEY_NUMLOCK, KEY_SCROLLLOCK})
        EXPECT_FALSE(key_ends_the_run(static_cast<uint32_t>(code))) << code;
}

TEST(KeyCodes, EveryOtherKeyEndsTheRun)
{
    for (const int code : {KEY_ESC, KEY_SPACE, KEY_ENTER, KEY_A, KEY_Q, KEY_1, KEY_F1, KEY_F12, KEY_TAB, KEY_BACKSPACE, KEY_UP,
                                KEY_KP0, KEY_KPENTER, KEY_DELETE, KEY_PAUSE, KEY_SYSRQ, KEY_COMPOSE, KEY_MENU})
        EXPECT_TRUE(key_ends_the_run(static_cast<uint32_t>(code))) << code;
}

}  // namespace
