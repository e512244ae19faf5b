// The Windows programs run under Wine from tests: a prefix of the test's own, copied beside the template
// the build makes once (tests/windows/make-wine-template.sh), with its own Wine server, and the command
// lines that run a program there.
#pragma once
#include <string>
#include "tests/support/process.h"

struct WinePrefix {
    // `skip_reason` says why not when Wine or the template is missing. With a `display`, the
    // prefix's desktop is started on it first, outside any faked clock (under one it never comes up),
    // and sized for it for the prefix's life.
    explicit WinePrefix(const std::string& display = "");
    // Ends the prefix's server and every program still running in it, and removes the prefix.
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // A bash command running `program` (a Unix path, and any arguments) in the prefix, on the X display
    // `display` (":N") or on none.
    std::string command(const std::string& program, const std::string& display = "") const;
    // The same with the calendar clock frozen at a time whose low 16 bits are `seed`. The server was
    // started outside the faked clock, which would hang it; the monotonic clock and the files' times stay
    // true, or Wine would pace nothing and find its prefix out of date.
    std::string frozen(int seed, const std::string& program, const std::string& display = "") const;
    // The Windows path of a Unix path (through Wine's Z: drive).
    static std::string windows_path(const std::string& path);

    std::string path;
    std::string skip_reason;
};
