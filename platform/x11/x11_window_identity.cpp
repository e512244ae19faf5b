// The EWMH's process id and icon, and ICCCM's client machine. The icon is compiled in, since the
// programs read no file at run time; it is grey and opaque, so each pixel becomes a grey ARGB.
#include "platform/x11/x11_window_identity.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <unistd.h>
#include <cstddef>
#include <cstring>
#include <iterator>
#include "platform/x11/window_icon.h"

namespace {

constexpr unsigned long OPAQUE = 0xff000000UL;
constexpr unsigned long GREY_CHANNELS = 0x010101UL;  // one byte for red, green and blue

// Each image's width and height, then its pixels: a CARDINAL list, held in longs as Xlib takes format 32.
constexpr size_t icon_cardinals()
{
    size_t count = 0;
    for (const WindowIconImage& image : WINDOW_ICON)
        count += 2 + static_cast<size_t>(image.side) * static_cast<size_t>(image.side);
    return count;
}

void set_icon(Display* connection, Window window, Atom icon)
{
    static unsigned long cardinals[icon_cardinals()];
    size_t at = 0;
    for (const WindowIconImage& image : WINDOW_ICON) {
        cardinals[at++] = static_cast<unsigned long>(image.side);
        cardinals[at++] = static_cast<unsigned long>(image.side);
        for (int pixel = 0; pixel < image.side * image.side; ++pixel)
            cardinals[at++] = OPAQUE | image.grey[pixel] * GREY_CHANNELS;
    }
    XChangeProperty(connection, window, icon, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(cardinals),
                    static_cast<int>(std::size(cardinals)));
}

}  // namespace

void set_window_identity(Display* connection, Window window)
{
    const char* names[] = {"_NET_WM_PID", "_NET_WM_ICON"};
    Atom atoms[std::size(names)];
    XInternAtoms(connection, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
    // gethostname need not end a name it cuts short.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') {
        XTextProperty machine = {reinterpret_cast<unsigned char*>(host), XA_STRING, 8, std::strlen(host)};
        XSetWMClientMachine(connection, window, &machine);
        const long pid = getpid();
        XChangeProperty(connection, window, atoms[0], XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    set_icon(connection, window, atoms[1]);
}
