// A virtual X display for tests of the window display: start one, run a
// program on it, type keys, and compare its screen with a picture.
#pragma once
#include "vga_picture.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace xsession {

// The limit of every wait: what a loaded two-core machine may take for any
// step; reaching it is a fault.
inline constexpr int kLimitMs = 20000;

// An Xvfb (800 x 600 unless told) for the length of one test.
class XDisplay {
  public:
    explicit XDisplay(const char *geometry = "800x600x24");
    ~XDisplay();
    bool ok() const { return !name_.empty(); }
    const std::string &name() const { return name_; }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// The root window's pixels as 0xRRGGBB.
bool screenshot(const std::string &display, Shot &out);

// Waits until the window shows `want` (720 x 400, stretched to the 720 x 540
// frame centred on the display) exactly; otherwise returns the smallest
// number of differing pixels seen, and leaves the last screenshot and the
// picture as `name`-window.ppm and `name`-expected.ppm.
long wait_for_picture(const std::string &display, const vga::Image &want, int timeout_ms,
                      const std::string &name);
// The same for a screen that may be caught in any of its blink phases: 0
// once one of `phases` shows; in the window of process `pid`, wherever it
// is, when one is given.
long wait_for_screen(const std::string &display, const std::vector<vga::Image> &phases,
                     int timeout_ms, const std::string &name, pid_t pid = -1);
// The same for a picture that changes with time (blinking): true once every
// one of `phases` was seen.
bool wait_for_each(const std::string &display, const std::vector<vga::Image> &phases,
                   int timeout_ms);

// Keys as xdotool names them ("Down Next Escape", "a eacute F1").
bool type_keys(const std::string &display, const std::string &keys);

// Waits until process `pid` has a window on the display, mapped.
bool wait_for_window(const std::string &display, pid_t pid, int timeout_ms);
// Where that window is on the display, and its size; false when it has none.
bool window_place(const std::string &display, pid_t pid, int &x, int &y, int &width, int &height);
// The window manager's part in full screen, there being none on the
// display: a window asked to be full screen gets the whole display, and its
// place back when asked to leave it. Requests are seen from the moment it
// is made.
class FullScreenManager {
  public:
    explicit FullScreenManager(const std::string &display);
    ~FullScreenManager();
    // Waits for a window of process `pid` to ask for full screen (`full`) or
    // to leave it, and does it.
    bool serve(pid_t pid, bool full, int timeout_ms);

  private:
    void *display_; // an X connection
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

// Asks the mapped windows of process `pid` to close, as a window manager
// does when the user clicks the close button; false when it has none.
bool ask_to_close(const std::string &display, pid_t pid);

// Waits until process `pid` has `file` (a module, a library) mapped.
bool wait_for_mapping(pid_t pid, const std::string &file, int timeout_ms);

// A program started without a terminal: standard input and output /dev/null.
struct Program {
    std::vector<int> closed;      // descriptors closed as it starts
    std::string cwd;              // empty: the test's
    std::vector<std::string> env; // "NAME=VALUE" on top of the test's
    std::string error_file;       // standard error into it; empty: the test's
    pid_t pid = -1;
    int status = 0;
    bool start(const std::vector<std::string> &argv, const std::string &display);
    bool wait_exit(int timeout_ms);
    ~Program();
};

} // namespace xsession
