// A compositor socket that fails its clients; see broken_compositor.h.
#include "tests/support/broken_compositor.h"
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include "tests/support/deadline.h"

namespace {

// A header claiming object 1 sent event 0xffff of 8 bytes, then bytes no message begins with.
constexpr unsigned char GARBAGE[] = {0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0x08, 0x00, 0xde, 0xad, 0xbe, 0xef, 0xff, 0xff, 0xff, 0xff};

// Whether `fd` has bytes to read, or its end, within the tests' deadline.
bool readable(int fd)
{
    pollfd watched = {fd, POLLIN, 0};
    return poll(&watched, 1, static_cast<int>(deadline_seconds() * 1000)) > 0;
}

// The garbage goes after the client's first request and the connection stays until the client closes
// it: the client reads the garbage, never a connection closed under its request.
void answer_and_close(int client, BrokenAnswer answer)
{
    char request[512];
    if (answer == BrokenAnswer::garbage && readable(client) && read(client, request, sizeof request) > 0 &&
        write(client, GARBAGE, sizeof GARBAGE) == static_cast<ssize_t>(sizeof GARBAGE))
        while (readable(client) && read(client, request, sizeof request) > 0) {
        }
    close(client);
}

}  // namespace

const char* answer_name(BrokenAnswer answer)
{
    return answer == BrokenAnswer::none ? "ClosedUnanswered" : "AnsweredWithGarbage";
}

BrokenCompositor::BrokenCompositor(const std::string& runtime_dir, const std::string& name, BrokenAnswer answer)
{
    const std::string path = runtime_dir + "/" + name;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path || pipe2(stop_pipe, O_CLOEXEC) != 0)
        return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0)
        return;
    listening = true;
    server = std::thread([this, answer] {
        for (;;) {
            pollfd watched[2] = {{listener, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
            if (poll(watched, 2, -1) < 0 || watched[1].revents != 0)
                return;
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                ++accepted;
                answer_and_close(client, answer);
            }
        }
    });
}

BrokenCompositor::~BrokenCompositor()
{
    if (server.joinable()) {
        const char stop = 's';
        if (write(stop_pipe[1], &stop, 1) == 1)
            server.join();
        else
            server.detach();
    }
    for (const int fd : {listener, stop_pipe[0], stop_pipe[1]})
        if (fd >= 0)
            close(fd);
}
