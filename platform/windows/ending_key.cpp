// A key held with a modifier comes as its own WM_KEYDOWN, so only the modifiers themselves are left out.
#include "platform/windows/ending_key.h"

bool ends_the_run(WPARAM virtual_key)
{
    switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return false;
    default:
        return true;
    }
}
