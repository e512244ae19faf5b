// A scripted platform for the frame loop: it records every call in order, keeps each presented frame's
// CRC, and reports a key once a set number of frames has been shown.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fake {

struct Script {
    uint16_t seed = 0;
    uint16_t later_seed = 0;  // what the clock says when it is read again
    int key_after = 0;  // key_waiting turns true once this many frames after the blank one were presented
};

struct Record {
    std::string calls;  // E enter, C clock, P present, K key test, R restore
    std::vector<uint32_t> frames;
};

void reset(const Script& script);
const Record& record();

}  // namespace fake
