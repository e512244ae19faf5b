// CRC-32 as zlib's crc32() computes it (reflected, polynomial EDB88320), four bits per table step
// so that the table stays small in the 64 KB data segment.
#pragma once
#include <stdint.h>

uint32_t crc32(const uint8_t* bytes, unsigned size);
