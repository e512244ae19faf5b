// Writes to DOS standard output through its handle (int 21h, 40h), which follows a redirection.
#include "tests/dos/harness/harness.h"

namespace {

constexpr uint16_t WRITE_HANDLE = 0x4000;
constexpr uint16_t STANDARD_OUTPUT = 1;

}  // namespace

void write_stdout(const char* text, unsigned length)
{
    uint16_t ax = WRITE_HANDLE;
    asm volatile("int $0x21"
                 : "+a"(ax)
                 : "b"(STANDARD_OUTPUT), "c"(static_cast<uint16_t>(length)), "d"(text)
                 : "cc", "memory");
}

void write_text(const char* text)
{
    unsigned length = 0;
    while (text[length] != '\0')
        ++length;
    write_stdout(text, length);
}
