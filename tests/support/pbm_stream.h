// Reading the program's image stream back: binary PBM images of the frame, inverted (PBM's 1 is black).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "animation/frame_buffer.h"

constexpr char PBM_HEADER[] = "P4\n640 480\n";
constexpr size_t PBM_HEADER_BYTES = sizeof PBM_HEADER - 1;
constexpr size_t PBM_IMAGE_BYTES = PBM_HEADER_BYTES + FRAME_BYTES;

// The CRC-32 of each image's frame buffer, in order; empty when the stream is not whole images with
// the right header each, so that a malformed stream never equals a run's frames.
std::vector<uint32_t> stream_frame_crcs(const std::string& stream);

// The same for the first `count` images a shell command writes, read as they come so that a long run needs
// no file; fewer when the command ends sooner or writes anything but whole images.
std::vector<uint32_t> command_frame_crcs(const std::string& command, int count);
