// The stream is cut after `count` images by head, which ends the program as a reader going away does.
#include "tests/support/stream_frames.h"
#include <algorithm>
#include "tests/support/crc32.h"
#include "tests/support/pbm_stream.h"

std::vector<uint32_t> stream_frames(const std::string& attractor, int seed, int count, const TempDir& dir)
{
    const std::string file = dir.path + "/stream";
    run_bash("set -o pipefail; " + frozen_clock(seed, attractor) + " < /dev/null | head -c " +
             std::to_string(static_cast<size_t>(count) * PBM_IMAGE_BYTES) + " > " + file);
    return stream_frame_crcs(read_file(file));
}

int frame_index(const Shown& shown, const std::vector<uint32_t>& frames)
{
    const auto found = std::find(frames.begin(), frames.end(), crc32(shown.frame.bytes, sizeof shown.frame.bytes));
    return found == frames.end() ? -1 : static_cast<int>(found - frames.begin());
}
