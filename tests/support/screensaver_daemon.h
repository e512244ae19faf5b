// The real xscreensaver daemon on a private X server, as a user runs it: as an unprivileged user when
// this runs as root (it refuses root), with a private HOME whose ~/.xscreensaver runs one module alone.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "tests/support/background.h"
#include "tests/support/process.h"
#include "tests/support/x_server.h"

struct ScreensaverDaemon {
    // `programs_line` is the module's command as the programs: list holds it; `module` is copied into a
    // folder on the daemon's PATH that its user may read. The daemon's output goes to `log`.
    ScreensaverDaemon(const XServer& server, const TempDir& dir, const std::string& module, const std::string& programs_line);
    // Asks the daemon to exit.
    ~ScreensaverDaemon();
    ScreensaverDaemon(const ScreensaverDaemon&) = delete;
    ScreensaverDaemon& operator=(const ScreensaverDaemon&) = delete;

    // xscreensaver-command with one option; its exit status.
    int command(const std::string& option) const;
    // -activate, tried again while the daemon is starting; false if it never answers within `seconds`.
    bool activate(double seconds) const;

    std::string as_user, home, display, log;
    std::unique_ptr<Background> daemon;
};

// The running processes of the program `name` connected to `display` (as ":N" or ":N.S"), found by their
// environment; one that has ended but is not yet reaped does not count.
std::vector<int> processes_on(const std::string& name, const std::string& display);
// Waits until there is none; false if one is still there after `seconds`.
bool gone_within(const std::string& name, const std::string& display, double seconds);

// The daemon's tools are installed, and (as root) the user it runs as can be switched to.
bool have_screensaver_daemon();
