// The close a window manager sends when the user clicks a window's close
// button: WM_DELETE_WINDOW through WM_PROTOCOLS (xdotool's windowclose
// destroys the window instead, which no user does).
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace xsession {

namespace {

// True when the window's pid property holds exactly one 32-bit cardinal equal to pid. A window
// without the property, or with one of another type, doesn't match.
bool window_of(Display *d, Window w, Atom pid_atom, pid_t pid) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    // Xlib hands back format 32 items as longs, eight bytes each on 64-bit Linux, so the value is
    // read as unsigned long and not as a 32-bit integer.
    bool match = false;
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success &&
        data && n == 1 && format == 32)
        match = static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data)) == pid;
    if (data) XFree(data);
    return match;
}

} // namespace

// Looks only at direct children of the root window, so a window reparented into a frame would not
// be found. True means a request was sent, not that the program has ended; callers wait for that
// themselves.
bool ask_to_close(const std::string &display, pid_t pid) {
    Display *d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    int sent = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            if (!window_of(d, children[i], pid_atom, pid)) continue;
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = children[i];
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(delete_window);
            e.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the event goes to the client that created the window.
            if (XSendEvent(d, children[i], False, NoEventMask, &e)) ++sent;
        }
        if (children) XFree(children);
    }
    XSync(d, False);
    XCloseDisplay(d);
    return sent > 0;
}

} // namespace xsession
