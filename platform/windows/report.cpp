// Standard error counts only if it is a real handle: a program of the windows subsystem started from
// Explorer has none, and writing there would lose the message.
#include "platform/windows/report.h"
#include <windows.h>
#include <cstdio>
#include <cstring>

namespace {

const char* name = "attractor";

}  // namespace

void set_program_name(const char* program)
{
    name = program;
}

void report(const char* text)
{
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE || GetFileType(error) == FILE_TYPE_UNKNOWN) {
        MessageBoxA(nullptr, text, name, MB_OK | MB_ICONERROR);
        return;
    }
    char line[1024];
    const int length = std::snprintf(line, sizeof line, "%s: %s\n", name, text);
    const DWORD bytes = length < static_cast<int>(sizeof line) ? static_cast<DWORD>(length) : DWORD{sizeof line - 1};
    DWORD written;
    WriteFile(error, line, bytes, &written, nullptr);
}

const char* system_message(unsigned long error)
{
    static char text[512];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    if (length == 0) {
        std::snprintf(text, sizeof text, "error %lu", error);
        return text;
    }
    // The system's texts end with a full stop and a line end.
    size_t end = std::strlen(text);
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' || text[end - 1] == '.'))
        --end;
    text[end] = '\0';
    return text;
}
