// Each kind of handle is asked in its own way, none of which takes anything out.
#include "platform/windows/standard_input.h"
#include <windows.h>

namespace {

bool console_key_waiting(HANDLE input)
{
    constexpr DWORD MOST_EVENTS = 64;
    INPUT_RECORD events[MOST_EVENTS];
    DWORD count = 0;
    if (!PeekConsoleInputA(input, events, MOST_EVENTS, &count))
        return false;
    for (DWORD i = 0; i < count; ++i)
        if (events[i].EventType == KEY_EVENT && events[i].Event.KeyEvent.bKeyDown)
            return true;
    return false;
}

bool file_unread(HANDLE input)
{
    LARGE_INTEGER size;
    LARGE_INTEGER position;
    const LARGE_INTEGER nowhere = {};
    return GetFileSizeEx(input, &size) && SetFilePointerEx(input, nowhere, &position, FILE_CURRENT) &&
           position.QuadPart < size.QuadPart;
}

}  // namespace

bool input_waiting()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return false;
    switch (GetFileType(input)) {
    case FILE_TYPE_PIPE: {
        DWORD available = 0;
        return PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) && available > 0;
    }
    case FILE_TYPE_DISK:
        return file_unread(input);
    case FILE_TYPE_CHAR:
        return console_key_waiting(input);
    default:
        return false;
    }
}
