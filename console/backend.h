// What the portable console core needs from a display and keyboard.
#pragma once
#include "screen.h"
#include <cstddef>
#include <deque>

namespace con {

// Key bytes as the PC keyboard buffer delivers them: extended keys are 0 and
// then their scan code.
class KeyQueue {
  public:
    void push(unsigned char b) { bytes_.push_back(b); }
    bool empty() const { return bytes_.empty(); }
    size_t size() const { return bytes_.size(); }
    unsigned char pop() {
        unsigned char b = bytes_.front();
        bytes_.pop_front();
        return b;
    }
    void clear() { bytes_.clear(); }

  private:
    std::deque<unsigned char> bytes_;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Called once before the first operation: sets the display's present mode
    // and cursor, and returns the normal attribute (the cell under the cursor).
    virtual int start(Screen &s) = 0;
    // Make the display show `s`. `input_pending` tells that keys are already
    // queued, so a backend may defer the work to the next call.
    virtual void present(const Screen &s, bool input_pending) = 0;
    // Wait for input until `deadline_ms` on now_ms()'s clock (forever when
    // negative), appending key bytes to `q`; returns early once it appended
    // some, or once the user asked to close the display (a window) and the
    // program let the close wait. Never spins: the process sleeps while it
    // waits.
    virtual void wait_input(long long deadline_ms, KeyQueue &q) = 0;
    virtual long long now_ms() = 0;
    virtual void bell() = 0;
    // True when the standard output stream is this display, so that printf
    // must show at the cursor.
    virtual bool stdout_is_display() = 0;
    // Give the display back as it was found; the last screen stays visible.
    virtual void shutdown(const Screen &s) = 0;
};

// The display, chosen at link time: a program links exactly one of these.
//   console/native/native.cpp (console_native): apply and relinfo on the
//     desktop, their benchmark builds and glyph_demo; picks the terminal
//     (console/term) or else the window module (console/sdl) when first used.
//   console/web/web_backend.cpp (console_web_backend): both web pages.
//   console/headless.cpp (console_headless): the tests' and benchmarks' runs
//     of the programs on scripted keys and a virtual clock.
//   tests/window/window_contract_probe.cpp: the window display alone, for
//     its contract test.
Backend &backend();

// Teletype output at the cursor, as the BIOS does for standard output.
void teletype(const char *text, size_t len);

// Shows bytes written to standard output at the cursor, where the display
// is standard output and the C library's stream cannot be replaced; false
// when they belong elsewhere.
bool stdout_to_console(const char *text, size_t len);

// Forget all console state (used when one process runs several programs).
void reset_core();

// The screen as the core holds it.
const Screen &current_screen();

} // namespace con
