// The switches are RandR requests on a connection of the thread's own, as xrandr makes them, without a
// process started for each: the screen first grown to hold the output in either mode, then the output's
// CRTC set to the mode, then the screen set to that mode's size.
#include "tests/support/mode_storm.h"
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <cstring>
#include "tests/support/deadline.h"

namespace {

constexpr double MILLIMETRES_PER_PIXEL = 25.4 / 96;

int millimetres(int pixels) { return static_cast<int>(pixels * MILLIMETRES_PER_PIXEL); }

RRMode mode_named(const XRRScreenResources& resources, const char* name)
{
    for (int i = 0; i < resources.nmode; ++i)
        if (std::strcmp(resources.modes[i].name, name) == 0)
            return resources.modes[i].id;
    return None;
}

}  // namespace

ModeStorm::ModeStorm(XServer& server, int output, const DummyMode& a, const DummyMode& b, int x, int y, const std::string& log)
{
    for (const auto& [mode, size] : {std::pair{&b, &in_b}, std::pair{&a, &in_a}}) {
        if (std::string fault = set_dummy_mode(server, output, *mode, x, y, log); !fault.empty()) {
            fail(fault);
            return;
        }
        *size = {server.width, server.height};
    }
    server.width = std::min(in_a.width, in_b.width);
    server.height = std::min(in_a.height, in_b.height);
    storm = std::thread([this, display = server.display, output, a, b, x, y] { run(display, output, a, b, x, y); });
}

ModeStorm::~ModeStorm()
{
    stopping = true;
    if (storm.joinable())
        storm.join();
}

std::string ModeStorm::fault() const
{
    const std::lock_guard<std::mutex> lock(guard);
    return failure;
}

bool ModeStorm::failure_free() const
{
    const std::lock_guard<std::mutex> lock(guard);
    return failure.empty();
}

void ModeStorm::fail(const std::string& why)
{
    const std::lock_guard<std::mutex> lock(guard);
    failure = why;
}

void ModeStorm::run(const std::string& display, int output, const DummyMode& a, const DummyMode& b, int x, int y)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        fail("the storm cannot open the display " + display);
        return;
    }
    const Window root = DefaultRootWindow(connection);
    XRRScreenResources* resources = XRRGetScreenResources(connection, root);
    const std::string name = "DUMMY" + std::to_string(output);
    RROutput id = None;
    RRCrtc crtc = None;
    for (int i = 0; resources != nullptr && i < resources->noutput && id == None; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(connection, resources, resources->outputs[i]);
        if (info != nullptr && name == info->name) {
            id = resources->outputs[i];
            crtc = info->crtc;
        }
        XRRFreeOutputInfo(info);
    }
    // Index 0 is a, 1 is b; the output is in a, so b comes first.
    const DummyMode* modes[2] = {&a, &b};
    const RRMode ids[2] = {resources != nullptr ? mode_named(*resources, a.name) : None,
                           resources != nullptr ? mode_named(*resources, b.name) : None};
    const Size sizes[2] = {in_a, in_b};
    const Size both = {std::max(in_a.width, in_b.width), std::max(in_a.height, in_b.height)};
    RROutput outputs[] = {id};
    if (crtc == None || ids[0] == None || ids[1] == None)
        fail("the server has no CRTC on " + name + " or not both of the modes " + a.name + " and " + b.name);
    const double start = monotonic_seconds();
    for (int count = 0; failure_free() && !stopping; ++count) {
        const int next = (count + 1) % 2;
        XRRSetScreenSize(connection, root, both.width, both.height, millimetres(both.width), millimetres(both.height));
        if (XRRSetCrtcConfig(connection, resources, crtc, CurrentTime, x, y, ids[next], RR_Rotate_0, outputs, 1) != RRSetConfigSuccess) {
            fail("the server did not put " + name + " in " + modes[next]->name);
            break;
        }
        const Size& size = sizes[next];
        XRRSetScreenSize(connection, root, size.width, size.height, millimetres(size.width), millimetres(size.height));
        XSync(connection, False);
        ++made;
        const double due = start + (count + 1) / SWITCHES_PER_SECOND;
        if (due > monotonic_seconds())
            sleep_seconds(due - monotonic_seconds());
    }
    XRRFreeScreenResources(resources);
    XCloseDisplay(connection);
}
