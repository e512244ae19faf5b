// Programs the tests start in the background and wait for: a bash command line, or a child of the test's
// own process; and whether a process has reached a server's socket.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "tests/support/process.h"

// A bash command started in the background with its output redirected by the caller; it is killed
// when the object goes if it is still running.
struct Background {
    Background(const std::string& command, const TempDir& dir);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    // The command's process (after exec, the program's own).
    int pid() const;
    // Its exit status, once it has ended within `seconds`; nothing if it still runs then.
    std::optional<int> wait_for_exit(double seconds) const;

    std::string status_file, pid_file;
};

// Presses a key with `press` again and again until `program` ends, for at most `seconds`: the first
// press may come before the program has the keyboard. Its exit status, or nothing if it still runs.
std::optional<int> end_with_keys(const Background& program, const std::function<void()>& press, double seconds);

// Starts a child of this process running `arguments`, standard input from /dev/null, standard output and
// error to `log`, and descriptor 3 to the file `descriptor_3` when one is named; its process id.
int start_child(const std::vector<std::string>& arguments, const std::string& log, const std::string& descriptor_3 = "");
// Ends a child of this process with `signal_number` and reaps it; SIGKILL if it has not ended within
// a few seconds.
void stop_child(int pid, int signal_number);

// Whether process `pid` holds a connection to the Unix socket `path` (a file, or "@name" in the abstract
// namespace), as ss sees it; for tests that must not take a server away before its client has reached it.
bool connected_to(int pid, const std::string& path);
