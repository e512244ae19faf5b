// setpriv switches to nobody without a login shell; the daemon gets only HOME, DISPLAY and PATH, so the
// module sees what it would see in a user's session, not the test's environment.
#include "tests/support/screensaver_daemon.h"
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>
#include "tests/support/deadline.h"

ScreensaverDaemon::ScreensaverDaemon(const XServer& server, const TempDir& dir, const std::string& module,
                                     const std::string& programs_line)
    : home(dir.path + "/home"), display(server.display), log(dir.path + "/xscreensaver-log")
{
    // Everything the daemon's user reads lies in a folder it may enter, the module's copy included.
    chmod(dir.path.c_str(), 0755);
    const std::string bin = dir.path + "/bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(home);
    const std::string name = std::filesystem::path(module).filename().string();
    std::filesystem::copy_file(module, bin + "/" + name, std::filesystem::copy_options::overwrite_existing);
    std::ofstream(home + "/.xscreensaver") << "mode: one\nselected: 0\ntimeout: 1:00:00\nlock: False\nsplash: False\n"
                                              "fade: False\nunfade: False\nprograms: "
                                           << programs_line << " \\n\n";
    if (geteuid() == 0) {
        as_user = "setpriv --reuid=nobody --regid=nogroup --init-groups ";
        run_bash("chown -R nobody:nogroup " + home);
    }
    daemon = std::make_unique<Background>(as_user + "env -i HOME=" + home + " DISPLAY=" + display + " PATH=" + bin +
                                              ":/usr/bin:/bin xscreensaver -no-splash > " + log + " 2>&1",
                                          dir);
}

ScreensaverDaemon::~ScreensaverDaemon()
{
    command("-exit");
    daemon->wait_for_exit(deadline_seconds());
}

int ScreensaverDaemon::command(const std::string& option) const
{
    return run_bash(as_user + "env -i HOME=" + home + " DISPLAY=" + display + " xscreensaver-command " + option + " > /dev/null 2>&1");
}

bool ScreensaverDaemon::activate(double seconds) const
{
    const double deadline = monotonic_seconds() + seconds;
    while (command("-activate") != 0) {
        if (monotonic_seconds() >= deadline)
            return false;
        sleep_seconds(0.05);
    }
    return true;
}

bool have_screensaver_daemon()
{
    return have_command("xscreensaver") && have_command("xscreensaver-command") && (geteuid() != 0 || have_command("setpriv"));
}

// The processes of the program `name` connected to `display`, found by their environment.
std::vector<int> processes_on(const std::string& name, const std::string& display)
{
    std::vector<int> found;
    // The daemon names the screen too: ":N.0".
    const std::string wanted = std::string("DISPLAY=") + display;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (read_file("/proc/" + pid + "/comm") != name + "\n")
            continue;
        // A process that has ended but is not yet reaped by its parent (the daemon) is gone all the same.
        const std::string stat = read_file("/proc/" + pid + "/stat");
        const size_t after_name = stat.rfind(')');
        if (after_name == std::string::npos || stat.compare(after_name, 3, ") Z") == 0)
            continue;
        const std::string environment = '\0' + read_file("/proc/" + pid + "/environ");
        const size_t at = environment.find('\0' + wanted);
        const size_t after = at + 1 + wanted.size();
        if (at != std::string::npos && after < environment.size() && (environment[after] == '\0' || environment[after] == '.'))
            found.push_back(std::stoi(pid));
    }
    return found;
}

bool gone_within(const std::string& name, const std::string& display, double seconds)
{
    const double deadline = monotonic_seconds() + seconds;
    while (!processes_on(name, display).empty()) {
        if (monotonic_seconds() >= deadline)
            return false;
        sleep_seconds(0.02);
    }
    return true;
}
