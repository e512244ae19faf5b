// A Wayland socket whose compositor fails its clients at once, as one that dies while they connect:
// each connection is accepted, then closed unanswered, or answered with bytes that are no Wayland
// message and closed. For the tests of the one line a client that never got an answer tells.
#pragma once
#include <atomic>
#include <ostream>
#include <string>
#include <thread>

enum class BrokenAnswer { none, garbage };

// The cause a client names, in parentheses, for the garbage; a connection closed unanswered is told in the system's words.
constexpr const char* GARBAGE_CAUSE = "(it sent what is no Wayland message)";
// Its name in the tests' names: ClosedUnanswered, AnsweredWithGarbage.
const char* answer_name(BrokenAnswer answer);
inline void PrintTo(BrokenAnswer answer, std::ostream* out)
{
    *out << answer_name(answer);
}

struct BrokenCompositor {
    // The socket `name` in `runtime_dir`, served from a thread until the object goes.
    BrokenCompositor(const std::string& runtime_dir, const std::string& name, BrokenAnswer answer);
    ~BrokenCompositor();
    BrokenCompositor(const BrokenCompositor&) = delete;
    BrokenCompositor& operator=(const BrokenCompositor&) = delete;

    bool listening = false;
    std::atomic<int> accepted = 0;  // connections taken so far

private:
    int listener = -1;
    int stop_pipe[2] = {-1, -1};
    std::thread server;
};
