// The sixteen-entry table is made by the compiler from the polynomial.
#include "tests/dos/harness/crc32.h"

namespace {

constexpr uint32_t POLYNOMIAL = 0xEDB88320u;

struct NibbleTable {
    uint32_t entry[16];
};

constexpr NibbleTable make_table()
{
    NibbleTable table{};
    for (uint32_t n = 0; n < 16; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 4; ++k)
            c = (c & 1u) ? POLYNOMIAL ^ (c >> 1) : c >> 1;
        table.entry[n] = c;
    }
    return table;
}

constexpr NibbleTable TABLE = make_table();

}  // namespace

uint32_t crc32(const uint8_t* bytes, unsigned size)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned i = 0; i < size; ++i) {
        c ^= bytes[i];
        c = TABLE.entry[c & 0xFu] ^ (c >> 4);
        c = TABLE.entry[c & 0xFu] ^ (c >> 4);
    }
    return c ^ 0xFFFFFFFFu;
}
