// The copy is made by tests/windows/copy-wine-prefix, beside the template.
#include "tests/support/wine.h"

namespace {

const std::string TEMPLATE = WINE_TEMPLATE;
const std::string WINESERVER = WINESERVER_SCRIPT;
const std::string COPY_PREFIX = COPY_WINE_PREFIX;

std::string environment(const std::string& prefix, const std::string& display)
{
    return std::string("env ") + (display.empty() ? "-u DISPLAY" : "DISPLAY=" + display) + " WINEPREFIX=" + prefix +
           " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' ";
}

}  // namespace

WinePrefix::WinePrefix(const std::string& display)
{
    if (!have_command("wine")) {
        skip_reason = "wine is not installed (Debian: wine64)";
        return;
    }
    if (run_bash("test -f " + TEMPLATE + "/system.reg") != 0) {
        skip_reason = "no Wine prefix to copy at " + TEMPLATE + " (made by the test windows.wine_prefix)";
        return;
    }
    const std::string prefix = trimmed(command_output(COPY_PREFIX + " " + TEMPLATE));
    if (prefix.empty() || run_bash("WINEPREFIX=" + prefix + " " + WINESERVER + " -p") != 0) {
        skip_reason = "cannot copy the Wine prefix " + TEMPLATE;
        return;
    }
    path = prefix;
    if (!display.empty() && run_bash(command("cmd /c exit", display) + " < /dev/null > /dev/null") != 0)
        skip_reason = "Wine's desktop does not start on " + display;
}

WinePrefix::~WinePrefix()
{
    if (!path.empty())
        run_bash("WINEPREFIX=" + path + " " + WINESERVER + " -k 2>/dev/null; WINEPREFIX=" + path + " " + WINESERVER + " -w 2>/dev/null; rm -rf " + path);
}

std::string WinePrefix::command(const std::string& program, const std::string& display) const
{
    return environment(path, display) + "wine " + program;
}

std::string WinePrefix::frozen(int seed, const std::string& program, const std::string& display) const
{
    return environment(path, display) + "NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1 " + frozen_clock(seed, "wine " + program);
}

std::string WinePrefix::windows_path(const std::string& path)
{
    std::string windows = "Z:" + path;
    for (char& c : windows)
        if (c == '/')
            c = '\\';
    return windows;
}
