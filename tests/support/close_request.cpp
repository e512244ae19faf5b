// Asks a window to close as a window manager's close button does: a WM_DELETE_WINDOW message of the
// WM_PROTOCOLS type; or, given a message type, the same word in a message of that type, which asks for
// nothing. Usage: close_request WINDOW-ID [TYPE] (on the display named by DISPLAY); exit status 0 once
// sent.
#include <X11/Xlib.h>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = std::strtoul(argv[1], nullptr, 0);
    message.xclient.message_type = XInternAtom(display, argc == 3 ? argv[2] : "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, message.xclient.window, False, NoEventMask, &message);
    XCloseDisplay(display);
    return sent != 0 ? 0 : 1;
}
