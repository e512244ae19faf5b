// SEED.COM: waits for the DOS clock's next second, then prints "seed N", the seed that ATTRACT.COM takes
// when it reads the clock (by the same function) within that second. Run just before ATTRACT.COM by a
// batch file in DOSBox at a fixed speed, where ATTRACT.COM's start-up up to its clock read takes a small
// part of a second of the emulated clock however busy the host is, it tells a test which seed was read.
#include "platform/platform.h"
#include "tests/dos/harness/harness.h"

int main()
{
    const uint16_t first = clock_seconds();
    uint16_t seed = first;
    while (seed == first)
        seed = clock_seconds();
    char line[16];
    char* end = put_text(line, "seed ");
    end = put_decimal(end, seed);
    end = put_text(end, "\r\n");
    write_stdout(line, static_cast<unsigned>(end - line));
    return 0;
}
