// Splits a stream into its images and undoes the inversion before taking each frame's CRC.
#include "tests/support/pbm_stream.h"
#include <cstdio>
#include "tests/support/crc32.h"

namespace {

// One image of PBM_IMAGE_BYTES: false when its header is not the stream's.
bool image_frame_crc(const char* image, uint32_t& crc)
{
    if (std::string(image, PBM_HEADER_BYTES) != PBM_HEADER)
        return false;
    FrameBuffer frame;
    for (size_t i = 0; i < FRAME_BYTES; ++i)
        frame.bytes[i] = static_cast<uint8_t>(~static_cast<unsigned char>(image[PBM_HEADER_BYTES + i]));
    crc = crc32(frame.bytes, sizeof frame.bytes);
    return true;
}

}  // namespace

std::vector<uint32_t> stream_frame_crcs(const std::string& stream)
{
    std::vector<uint32_t> crcs;
    if (stream.size() % PBM_IMAGE_BYTES != 0)
        return crcs;
    for (size_t at = 0; at < stream.size(); at += PBM_IMAGE_BYTES) {
        uint32_t crc = 0;
        if (!image_frame_crc(stream.data() + at, crc))
            return {};
        crcs.push_back(crc);
    }
    return crcs;
}

std::vector<uint32_t> command_frame_crcs(const std::string& command, int count)
{
    std::vector<uint32_t> crcs;
    FILE* stream = popen(command.c_str(), "r");
    if (stream == nullptr)
        return crcs;
    std::vector<char> image(PBM_IMAGE_BYTES);
    uint32_t crc = 0;
    while (static_cast<int>(crcs.size()) < count && std::fread(image.data(), 1, image.size(), stream) == image.size() &&
           image_frame_crc(image.data(), crc))
        crcs.push_back(crc);
    pclose(stream);
    return crcs;
}
