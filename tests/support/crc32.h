// CRC-32 with the zlib/PNG polynomial, as zlib's crc32(), for comparing frames with the golden traces.
#pragma once
#include <cstddef>
#include <cstdint>

uint32_t crc32(const void* data, size_t size);
