// The built program end to end with the image-stream display: its PBM frames for a frozen clock, how
// a waiting key, a reader that goes away, a failing write and a missing display end the run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>
#include "tests/support/crc32.h"
#include "tests/support/pbm_stream.h"
#include "tests/support/process.h"
#include "tests/support/reference.h"

namespace {

const std::string BIN = ATTRACTOR_BIN;
const std::string THREAD_PROBE = THREAD_PROBE_BIN;

class Stream : public ::testing::Test {
protected:
    TempDir dir;
    std::string file(const std::string& name) const { return dir.path + "/" + name; }
    void SetUp() override
    {
        if (!have_command("faketime"))
            GTEST_SKIP() << "faketime is not installed";
    }
};

TEST_F(Stream, FramesForAFrozenClockAreTheCoresFrames)
{
    for (int seed : {2026, 1}) {
        const int frames = 30;
        const std::string command = frozen_clock(seed, BIN) + " < /dev/null | head -c " +
                                    std::to_string((frames + 1) * PBM_IMAGE_BYTES) + " > " + file("stream");
        ASSERT_EQ(run_bash("set -o pipefail; " + command), 0);
        EXPECT_EQ(stream_frame_crcs(read_file(file("stream"))), frame_crcs(static_cast<uint16_t>(seed), frames)) << "seed " << seed;
    }
}

TEST_F(Stream, FfmpegDecodesTheStreamToTheSameFrames)
{
    if (!have_command("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const int frames = 8;
    // monob is one bit a pixel with 1 white: exactly the frame buffer's own layout.
    const std::string command = "set -o pipefail; " + frozen_clock(2026, BIN) + " < /dev/null | ffmpeg -nostdin -v error -f pbm_pipe -framerate 60 -i - -frames:v " +
                                std::to_string(frames) + " -f rawvideo -pix_fmt monob " + file("raw");
    ASSERT_EQ(run_bash(command), 0);
    const std::string raw = read_file(file("raw"));
    ASSERT_EQ(raw.size(), static_cast<size_t>(frames) * FRAME_BYTES);
    std::vector<uint32_t> decoded;
    for (int i = 0; i < frames; ++i)
        decoded.push_back(crc32(raw.data() + static_cast<size_t>(i) * FRAME_BYTES, FRAME_BYTES));
    auto expected = frame_crcs(2026, frames - 1);
    EXPECT_EQ(decoded, expected);
}

TEST_F(Stream, TheReadmesVideoRecipeMakesVideoEveryPlayerPlays)
{
    if (!have_command("ffmpeg") || !have_command("ffprobe"))
        GTEST_SKIP() << "ffmpeg is not installed";
    // The command as the README gives it, with the build's program and a scratch folder for the video.
    const std::string readme = read_file(std::string(ATTRACTOR_SOURCE_DIR) + "/README.md");
    const std::string program = "build/attractor < /dev/null | ffmpeg ";
    const size_t start = readme.find(program, readme.find("## Recording a video"));
    ASSERT_NE(start, std::string::npos) << "the README's recipe";
    std::string recipe = readme.substr(start, readme.find('\n', start) - start);
    recipe.replace(0, std::string("build/attractor").size(), BIN);
    ASSERT_EQ(run_bash("set -o pipefail; cd " + dir.path + " && " + recipe + " 2> " + file("ffmpeg-log")), 0) << read_file(file("ffmpeg-log"));
    EXPECT_EQ(command_output("ffprobe -v error -select_streams v:0 -show_entries stream=pix_fmt,width,height,nb_frames -of default=noprint_wrappers=1 " +
                             file("out.mp4")),
              "width=640\nheight=480\npix_fmt=yuv420p\nnb_frames=600\n");
}

TEST_F(Stream, AWaitingKeyGivesTheBlankFrameAndOneFrameAndStaysUnread)
{
    std::ofstream(file("keys")) << "q\n";
    const std::string command = "{ " + frozen_clock(7, BIN) + " > " + file("stream") + "; echo $? > " + file("status") +
                                "; cat > " + file("rest") + "; } < " + file("keys");
    ASSERT_EQ(run_bash(command), 0);
    EXPECT_EQ(read_file(file("status")), "0\n");
    EXPECT_EQ(stream_frame_crcs(read_file(file("stream"))), frame_crcs(7, 1));
    EXPECT_EQ(read_file(file("rest")), "q\n");
}

TEST_F(Stream, AReaderThatGoesAwayEndsTheRunWithStatusZero)
{
    for (const char* bytes : {"1", "100", "38411", "500000"}) {
        const std::string command = "set -o pipefail; " + BIN + " < /dev/null 2> " + file("errors") + " | head -c " + bytes + " > /dev/null";
        EXPECT_EQ(run_bash(command), 0) << "head -c " << bytes;
        EXPECT_EQ(read_file(file("errors")), "");
    }
}

TEST_F(Stream, AFailingWriteNamesTheErrorAndExitsOne)
{
    // A file size limit makes a regular file refuse the second image with EFBIG.
    const std::string command = "trap '' XFSZ; ulimit -f 60; " + BIN + " < /dev/null > " + file("stream") + " 2> " + file("errors");
    EXPECT_EQ(run_bash(command), 1);
    EXPECT_EQ(read_file(file("errors")), "attractor: cannot write a frame: File too large\n");
}

// Runs `command` by bash with standard output on `write_end`, reads up to `wanted` bytes from `read_end`
// (waiting `pause` microseconds before each read), closes it and waits for the command: its exit status
// (or -1 when it did not exit) and the bytes read.
std::pair<int, std::string> read_output(int write_end, int read_end, const std::string& command, size_t wanted, useconds_t pause = 0)
{
    const pid_t child = fork();
    if (child == 0) {
        dup2(write_end, 1);
        close(read_end);
        close(write_end);
        execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(write_end);
    std::string output;
    char chunk[16384];
    while (output.size() < wanted) {
        if (pause > 0)
            usleep(pause);
        const ssize_t got = read(read_end, chunk, std::min(sizeof chunk, wanted - output.size()));
        if (got <= 0)
            break;
        output.append(chunk, static_cast<size_t>(got));
    }
    close(read_end);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST_F(Stream, WhereNoThreadCanStartTheLoopWritesTheSameImages)
{
    if (SANITIZED)
        GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than the limit leaves";
    // glibc makes a thread's stack as large as the stack limit: with 1 GB of it, no thread fits in 200 MB
    // of address space, where the program itself (some 20 MB) starts with room to spare. As the tight
    // limit of a small machine, without depending on how much this build maps at start.
    const int frames = 30;
    const std::string limits = "ulimit -s 1000000 && ulimit -v 200000 && ";
    // The limits must leave no room for the program's thread, or the run below would not be the loop's.
    ASSERT_EQ(run_bash(limits + THREAD_PROBE + " 2> " + file("probe")), 1)
        << "0: a thread still starts under these limits; other: the probe did not run. " << read_file(file("probe"));
    const std::string command = "set -o pipefail; " + limits + frozen_clock(2026, BIN) + " < /dev/null 2> " + file("errors") + " | head -c " +
                                std::to_string((frames + 1) * PBM_IMAGE_BYTES) + " > " + file("stream");
    EXPECT_EQ(run_bash(command), 0);
    EXPECT_EQ(read_file(file("errors")), "");
    EXPECT_EQ(stream_frame_crcs(read_file(file("stream"))), frame_crcs(2026, frames));
    // A failing write is still told, by the loop itself.
    EXPECT_EQ(run_bash("trap '' XFSZ; ulimit -f 60 && " + limits + BIN + " < /dev/null > " + file("stream") + " 2> " + file("errors")), 1);
    EXPECT_EQ(read_file(file("errors")), "attractor: cannot write a frame: File too large\n");
}

TEST_F(Stream, ANonBlockingPipeStillGetsEveryByte)
{
    // Another process sharing the pipe (a player, a multiplexer) may set O_NONBLOCK on it: a full pipe then
    // means waiting, not an error. The reader here is slow on purpose, so the pipe is full most of the time.
    const int frames = 40;
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK), 0);
    const std::string command = frozen_clock(2026, BIN) + " < /dev/null 2> " + file("errors");
    const auto [status, stream] = read_output(pipe_ends[1], pipe_ends[0], command, static_cast<size_t>(frames + 1) * PBM_IMAGE_BYTES, 2000);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(file("errors")), "");
    EXPECT_EQ(stream_frame_crcs(stream), frame_crcs(2026, frames));
}

TEST_F(Stream, AStreamSocketGetsTheSameBytesAsAPipe)
{
    // As from socat, inetd or a service manager's socket: the reader closing its end after some frames
    // ends the run with status 0, the same as a pipe's.
    const int frames = 12;
    const size_t wanted = static_cast<size_t>(frames + 1) * PBM_IMAGE_BYTES;
    const std::string command = frozen_clock(2026, BIN) + " < /dev/null 2> " + file("errors");
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const auto [pipe_status, piped] = read_output(pipe_ends[1], pipe_ends[0], command, wanted);
    ASSERT_EQ(pipe_status, 0);
    ASSERT_EQ(stream_frame_crcs(piped), frame_crcs(2026, frames));
    for (const bool unread_on_close : {false, true}) {
        SCOPED_TRACE(unread_on_close ? "closed with images unread" : "closed after whole images");
        int sockets[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
        const size_t reading = unread_on_close ? wanted - 1000 : wanted;
        const auto [status, received] = read_output(sockets[1], sockets[0], command, reading);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(read_file(file("errors")), "");
        EXPECT_EQ(received, piped.substr(0, reading));
    }
}

TEST_F(Stream, TheServiceManagersJournalIsNoPlaceForImages)
{
    // JOURNAL_STREAM names standard output's socket as the journal's: nothing is written on it, and
    // without a desktop there is nowhere to draw.
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    struct stat socket_status;
    ASSERT_EQ(fstat(sockets[1], &socket_status), 0);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY JOURNAL_STREAM=" + std::to_string(socket_status.st_dev) + ":" +
                                std::to_string(socket_status.st_ino) + " " + BIN + " < /dev/null 2> " + file("errors");
    const auto [status, received] = read_output(sockets[1], sockets[0], command, PBM_IMAGE_BYTES);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(received, "");
    EXPECT_EQ(read_file(file("errors")).rfind("attractor: nowhere to draw", 0), 0u) << read_file(file("errors"));
}

TEST_F(Stream, ASignalIgnoredAtStartStaysIgnored)
{
    // As under nohup: a hang-up the program was started with ignored must not end it; SIGTERM still does.
    const std::string command = "trap '' HUP; " + BIN + " < /dev/null > >(cat > /dev/null) & pid=$!; sleep 0.3; kill -HUP $pid; sleep 0.3; "
                                "kill -0 $pid && echo alive > " + file("after-hup") + "; kill -TERM $pid; wait $pid";
    EXPECT_EQ(run_bash(command), 128 + SIGTERM);
    EXPECT_EQ(read_file(file("after-hup")), "alive\n");
}

TEST_F(Stream, NowhereToDrawIsAnErrorNotASilentRun)
{
    struct Case {
        const char* setting;   // the environment, without a desktop
        const char* output;    // standard output: neither a pipe, nor a file, nor a terminal
        const char* cause;     // what the line must also say
    };
    // /dev/null, or no standard output at all; libwayland's own complaint about a missing XDG_RUNTIME_DIR
    // must not come before the program's line.
    for (const Case& run : {Case{"-u DISPLAY -u WAYLAND_DISPLAY", "> /dev/null", ""},
                            Case{"-u DISPLAY -u WAYLAND_DISPLAY", ">&-", ""},
                            Case{"-u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-attractor-test", "> /dev/null", "XDG_RUNTIME_DIR"}}) {
        SCOPED_TRACE(std::string(run.setting) + " " + run.output);
        const std::string command = std::string("env ") + run.setting + " " + BIN + " < /dev/null " + run.output + " 2> " + file("errors");
        EXPECT_EQ(run_bash(command), 1);
        const std::string errors = read_file(file("errors"));
        EXPECT_EQ(errors.rfind("attractor: nowhere to draw", 0), 0u) << errors;
        EXPECT_NE(errors.find(run.cause), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

}  // namespace
