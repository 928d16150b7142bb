// The programs' windows on the display, found by the condition that they
// are mapped and carry the program's process id, and the close a window
// manager sends when the user clicks a window's close button:
// WM_DELETE_WINDOW through WM_PROTOCOLS (xdotool's windowclose destroys the
// window instead, which no user does).
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

namespace xsession {

namespace {

// A window can go away between the query and the request: its error is an
// answer, not the end of the test.
int x_errors = 0;
// Stands in for Xlib's default handler, which ends the process. The count lets ask_to_close tell
// whether its own request failed.
int count_error(Display *, XErrorEvent *) {
    ++x_errors;
    return 0;
}

// Holds a connection for one scope. get() is null when the display could not be opened, so callers
// test it first. The error handler is global to the process and stays set after the connection
// closes.
class Connection {
  public:
    explicit Connection(const std::string &display) : d_(XOpenDisplay(display.c_str())) {
        XSetErrorHandler(count_error);
    }
    ~Connection() {
        if (d_) XCloseDisplay(d_);
    }
    Display *get() const { return d_; }

  private:
    Display *d_;
};

bool belongs_to(Display *d, Window w, pid_t pid) {
    Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    bool match = false;
    // Xlib returns items of format 32 as an array of long, 8 bytes each on 64-bit systems, hence
    // the unsigned long below. A window without the property gives n == 0 and no match.
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success &&
        data && n == 1 && format == 32)
        match = static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data)) == pid;
    if (data) XFree(data);
    XWindowAttributes a;
    // IsViewable asks that the window and all its ancestors are mapped.
    return match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Looks only at direct children of the root. That suffices while no window manager puts frames
// around the windows.
std::vector<Window> windows_of(Display *d, pid_t pid) {
    std::vector<Window> found;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i)
            if (belongs_to(d, children[i], pid)) found.push_back(children[i]);
        if (children) XFree(children);
    }
    return found;
}

} // namespace

bool wait_for_window(const std::string &display, pid_t pid, int timeout_ms) {
    Connection c(display);
    if (!c.get()) return false;
    for (int t = 0; t < timeout_ms; t += 20) {
        if (!windows_of(c.get(), pid).empty()) return true;
        usleep(20000);
    }
    return false;
}

bool window_place(const std::string &display, pid_t pid, int &x, int &y, int &width, int &height) {
    Connection c(display);
    Display *d = c.get();
    if (!d) return false;
    // The first window that still answers is used; one that vanished since the query is skipped.
    // Its origin is translated to the root because the attributes give a position relative to the
    // parent.
    for (Window w : windows_of(d, pid)) {
        XWindowAttributes a;
        Window child;
        if (!XGetWindowAttributes(d, w, &a) ||
            !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child))
            continue;
        width = a.width;
        height = a.height;
        return true;
    }
    return false;
}

FullScreenManager::FullScreenManager(const std::string &display) {
    Display *d = XOpenDisplay(display.c_str());
    display_ = d;
    if (!d) return;
    XSetErrorHandler(count_error);
    // Requests go to the root window for the window manager; any client that
    // listens to the root's substructure sees them.
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    // Waits until the server has taken the event selection, so no request made after the
    // constructor returns is missed.
    XSync(d, False);
}

FullScreenManager::~FullScreenManager() {
    if (display_) XCloseDisplay(static_cast<Display *>(display_));
}

// Events queue up from construction on, so a request sent before this call is still found. Those
// that do not match are dropped on the way. Leaving must follow a served request for full screen,
// which is what fills in the place to return to.
bool FullScreenManager::serve(pid_t pid, bool full, int timeout_ms) {
    Display *d = static_cast<Display *>(display_);
    if (!d) return false;
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom full_screen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    // The action codes of a _NET_WM_STATE message, carried in l[0]; l[1] names the state to
    // change.
    const long add = 1, remove = 0;
    for (int t = 0; t < timeout_ms; t += 20) {
        // XNextEvent blocks on an empty queue, so XPending is asked first to keep the time limit
        // working.
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != ClientMessage || e.xclient.message_type != state) continue;
            const long *l = e.xclient.data.l;
            const Window w = e.xclient.window;
            if (static_cast<Atom>(l[1]) != full_screen || l[0] != (full ? add : remove) ||
                !belongs_to(d, w, pid))
                continue;
            if (full) {
                XWindowAttributes a;
                Window child;
                XGetWindowAttributes(d, w, &a);
                // The old place has to be saved before the resize below overwrites it.
                XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x_, &y_, &child);
                width_ = a.width;
                height_ = a.height;
                // Setting the property is the window manager's duty, and it is how the program can
                // learn that its request was granted.
                XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(&full_screen), 1);
                XMoveResizeWindow(d, w, 0, 0, static_cast<unsigned>(DisplayWidth(d, 0)),
                                  static_cast<unsigned>(DisplayHeight(d, 0)));
            } else {
                XDeleteProperty(d, w, state);
                XMoveResizeWindow(d, w, x_, y_, static_cast<unsigned>(width_),
                                  static_cast<unsigned>(height_));
            }
            // The server has carried out the change when this returns, so a caller can measure the
            // window next.
            XSync(d, False);
            return true;
        }
        usleep(20000);
    }
    return false;
}

bool ask_to_close(const std::string &display, pid_t pid) {
    Connection c(display);
    Display *d = c.get();
    if (!d) return false;
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
    int sent = 0;
    for (Window w : windows_of(d, pid)) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(delete_window);
        e.xclient.data.l[1] = CurrentTime;
        const int errors = x_errors;
        // With an empty event mask the message goes to the client that created the window.
        XSendEvent(d, w, False, NoEventMask, &e);
        XSync(d, False);
        // XSync has brought in any error from the send by now, so an unchanged count means the
        // window was there to receive it.
        if (x_errors == errors) ++sent;
    }
    return sent > 0;
}

} // namespace xsession
