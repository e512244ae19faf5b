// Splits a stream into its images and undoes the inversion before taking each frame's CRC.
#include "tests/support/pbm_stream.h"
#include "tests/support/crc32.h"

std::vector<uint32_t> stream_frame_crcs(const std::string& stream)
{
    std::vector<uint32_t> crcs;
    if (stream.size() % PBM_IMAGE_BYTES != 0)
        return crcs;
    FrameBuffer frame;
    for (size_t at = 0; at < stream.size(); at += PBM_IMAGE_BYTES) {
        if (stream.compare(at, PBM_HEADER_BYTES, PBM_HEADER) != 0)
            return {};
        for (size_t i = 0; i < FRAME_BYTES; ++i)
            frame.bytes[i] = static_cast<uint8_t>(~static_cast<unsigned char>(stream[at + PBM_HEADER_BYTES + i]));
        crcs.push_back(crc32(frame.bytes, sizeof frame.bytes));
    }
    return crcs;
}
