// A private X server (Xvfb, or Xorg with the dummy driver) for the window tests, on a display number that
// is the test's alone from the server's start to the object's end, even once the server has stopped, so
// that a program still looking for its display never meets another test's server there.
#pragma once
#include <string>
#include <vector>
#include "tests/support/process.h"

struct XServer {
    // Starts Xvfb with one screen of width x height at `depth` bits per pixel; display stays empty when
    // it does not come up. With `authorized_only`, it accepts only clients that show a cookie of its own
    // (none of them does).
    XServer(int width, int height, const TempDir& dir, bool authorized_only = false, int depth = 24);
    // Starts Xorg with the dummy video driver and no input devices, its screen width x height at most
    // (the monitors are then set with xrandr), from a configuration of its own in `dir`. Xorg takes a
    // configuration file from anywhere only when run by root.
    struct DummyXorg {};
    XServer(DummyXorg, int width, int height, const TempDir& dir);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // Ends the server and reaps it: SIGTERM, and SIGKILL if it has not ended within a few seconds. Its
    // display number stays this object's.
    void stop();

    int width, height;
    std::string display;  // ":N"
    int pid = 0;  // a child of this process, so that it can be reaped
    std::string log;  // what the server wrote

private:
    // Starts `program` on a display number it has locked, with `arguments` after the number; descriptor
    // 3 is -displayfd's, whose line says that the server accepts clients.
    void start(const std::string& program, const std::vector<std::string>& arguments, const std::string& name);

    int number = -1;  // the display number locked, or -1
};
