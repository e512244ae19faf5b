// Each client opens a connection of its own for as long as it is needed. Properties are read whole with
// XGetWindowProperty; format-32 values arrive in longs, as Xlib hands them over.
#include "tests/support/x_clients.h"
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>
#include <climits>
#include <cmath>
#include <sstream>
#include <vector>
#include "tests/support/deadline.h"
#include "tests/support/process.h"

namespace {

constexpr double MILLISECONDS_PER_SECOND = 1000;
constexpr double MAP_AGAIN_SECONDS = 0.5;  // a probe still not managed is mapped again after this long
constexpr unsigned PROBE_SIDE = 64;
constexpr long WHOLE_PROPERTY = LONG_MAX / 4;  // in 32-bit units: more than any property holds
constexpr unsigned long CARD32_BITS = 0xffffffffUL;
constexpr unsigned long OPAQUE = 0xff000000UL;
constexpr unsigned long GREY_CHANNELS = 0x010101UL;

struct Property {
    Atom type = None;
    int format = 0;
    std::vector<unsigned long> values;  // format 32
    std::string text;                   // format 8
};

Property read_property(Display* connection, Window window, const char* name)
{
    Property property;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(connection, window, XInternAtom(connection, name, False), 0, WHOLE_PROPERTY, False, AnyPropertyType,
                           &property.type, &property.format, &count, &left, &data) != Success)
        return {};
    if (property.format == 32) {
        // Xlib widens each 32-bit value to a long with its sign.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long at = 0; at < count; ++at)
            property.values.push_back(values[at] & CARD32_BITS);
    } else if (property.format == 8) {
        property.text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr)
        XFree(data);
    return property;
}

// A window manager has taken the window: ICCCM's WM_STATE on it, or a frame of its own around it.
bool managed(Display* connection, Window root, Window window)
{
    if (read_property(connection, window, "WM_STATE").type != None)
        return true;
    Window tree_root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(connection, window, &tree_root, &parent, &children, &count) == 0)
        return false;
    if (children != nullptr)
        XFree(children);
    return parent != root;
}

std::string host_name()
{
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

}  // namespace

bool wait_for_window_manager(const XServer& server)
{
    Display* connection = XOpenDisplay(server.display.c_str());
    if (connection == nullptr)
        return false;
    const Window root = DefaultRootWindow(connection);
    const Window probe = XCreateSimpleWindow(connection, root, 0, 0, PROBE_SIDE, PROBE_SIDE, 0, 0, 0);
    XStoreName(connection, probe, "window manager probe");
    double mapped_at = 0;
    bool mapped = false;
    const bool taken = wait_until([&] {
        if (managed(connection, root, probe))
            return true;
        if (!mapped || monotonic_seconds() - mapped_at >= MAP_AGAIN_SECONDS) {
            XMapWindow(connection, probe);
            XSync(connection, False);
            mapped_at = monotonic_seconds();
            mapped = true;
        }
        return false;
    });
    XDestroyWindow(connection, probe);
    XCloseDisplay(connection);
    return taken;
}

RootWatch::RootWatch(const XServer& server) : connection(XOpenDisplay(server.display.c_str()))
{
    if (connection == nullptr)
        return;
    XSelectInput(connection, DefaultRootWindow(connection), SubstructureNotifyMask | PropertyChangeMask);
    XSync(connection, False);
}

RootWatch::~RootWatch()
{
    if (connection != nullptr)
        XCloseDisplay(connection);
}

template <typename Wanted>
bool RootWatch::wait_for(const Wanted& wanted, double seconds)
{
    const double deadline = monotonic_seconds() + seconds;
    for (;;) {
        while (XPending(connection) > 0) {
            XEvent event;
            XNextEvent(connection, &event);
            if (wanted(event))
                return true;
        }
        const double left = deadline - monotonic_seconds();
        if (left <= 0)
            return false;
        // Woken by the event itself, so that the test can act on it at once.
        pollfd wake = {ConnectionNumber(connection), POLLIN, 0};
        poll(&wake, 1, static_cast<int>(std::ceil(left * MILLISECONDS_PER_SECOND)));
    }
}

bool RootWatch::wait_for_message(const std::string& type, double seconds)
{
    if (connection == nullptr)
        return false;
    const Atom wanted = XInternAtom(connection, type.c_str(), False);
    return wait_for([&](const XEvent& event) { return event.type == ClientMessage && event.xclient.message_type == wanted; }, seconds);
}

bool RootWatch::wait_for_property(const std::string& name, double seconds)
{
    if (connection == nullptr)
        return false;
    const Atom wanted = XInternAtom(connection, name.c_str(), False);
    return wait_for([&](const XEvent& event) {
        return event.type == PropertyNotify && event.xproperty.atom == wanted && event.xproperty.state == PropertyNewValue;
    }, seconds);
}

std::string window_identity_faults(const XServer& server, const std::string& id, int pid, const std::vector<int>& icon_sides,
                                   const std::string& smallest_png)
{
    Display* connection = XOpenDisplay(server.display.c_str());
    if (connection == nullptr)
        return "no connection to " + server.display + "\n";
    const Window window = std::stoul(id, nullptr, 0);
    std::ostringstream faults;
    const Property pid_property = read_property(connection, window, "_NET_WM_PID");
    if (pid_property.type != XA_CARDINAL || pid_property.values.size() != 1 || pid_property.values[0] != static_cast<unsigned long>(pid))
        faults << "_NET_WM_PID is not the CARDINAL " << pid << (pid_property.values.empty() ? "" : ": " + std::to_string(pid_property.values[0])) << "\n";
    const Property machine = read_property(connection, window, "WM_CLIENT_MACHINE");
    if (machine.type != XA_STRING || machine.text != host_name())
        faults << "WM_CLIENT_MACHINE is not the STRING \"" << host_name() << "\": \"" << machine.text << "\"\n";
    const Property icon = read_property(connection, window, "_NET_WM_ICON");
    XCloseDisplay(connection);
    if (icon.type != XA_CARDINAL)
        faults << "_NET_WM_ICON is not a list of CARDINALs\n";
    // Width, height and the pixels, for each image in turn.
    std::vector<int> sides;
    std::vector<unsigned long> smallest;
    for (size_t at = 0; at + 2 <= icon.values.size();) {
        const unsigned long width = icon.values[at], height = icon.values[at + 1];
        if (width != height || width * height > icon.values.size() - at - 2) {
            faults << "_NET_WM_ICON has an image of " << width << "x" << height << " that it does not hold\n";
            break;
        }
        if (sides.empty())
            smallest.assign(icon.values.begin() + static_cast<long>(at) + 2, icon.values.begin() + static_cast<long>(at + 2 + width * height));
        sides.push_back(static_cast<int>(width));
        at += 2 + width * height;
    }
    if (sides != icon_sides) {
        faults << "_NET_WM_ICON's images are";
        for (const int side : sides)
            faults << " " << side;
        faults << "\n";
    }
    const std::string grey = command_output("convert '" + smallest_png + "' -depth 8 gray:-");
    std::vector<unsigned long> expected;
    for (const char level : grey)
        expected.push_back(OPAQUE | static_cast<unsigned char>(level) * GREY_CHANNELS);
    if (expected.empty() || smallest.size() != expected.size()) {
        faults << "the first image of _NET_WM_ICON has " << smallest.size() << " pixels, " << smallest_png << " " << expected.size() << "\n";
    } else {
        for (size_t pixel = 0; pixel < expected.size(); ++pixel)
            if (smallest[pixel] != expected[pixel]) {
                faults << "the first image of _NET_WM_ICON is not " << smallest_png << ": pixel " << pixel << " is " << std::hex
                       << smallest[pixel] << ", not " << expected[pixel] << std::dec << "\n";
                break;
            }
    }
    return faults.str();
}
