// A display without a terminal, for tests: keys come from a script with
// arrival times, `delay` advances a virtual clock, and every screen the
// program showed while it waited is kept for inspection.
#pragma once
#include "pc_keys.h"
#include "screen.h"

#include <string>
#include <vector>

namespace headless {

struct Key {
    long long at_ms; // virtual time at which the key byte arrives
    unsigned char byte;
    bool close = false; // instead of a key: the user closes the display
};

// Key bytes for common keys, as the PC delivers them.
std::vector<unsigned char> text(const std::string &s);
std::vector<unsigned char> ext(unsigned char scan); // 0, then the scan code
std::vector<unsigned char> ext(pckeys::Key key, pckeys::Modifier mod = pckeys::kPlain);

// Why the program showed a frame.
enum class Shown {
    kKeyWait, // then waited for a key
    kDelay,   // at the start of a delay
    kOutput,  // on its own (console output), without a wait
};

struct Frame {
    long long at_ms;
    Shown why;
    con::Screen screen;
};

// Thrown by getch when the script has no more keys: ends a scripted run.
struct ScriptEnd {};

struct Options {
    int mode = con::kTextMode25; // the display's mode at start
    int cursor_x = 1, cursor_y = 1;
    int normal_attr = con::kNormalAttr;
    bool stdout_is_display = true;
};

// Fresh console and clock at 0 with the given display.
void reset(const Options &o = Options{});
// Queue key bytes arriving at `at_ms` (all at once, in order).
void keys_at(long long at_ms, const std::vector<unsigned char> &bytes);
void key_at(long long at_ms, unsigned char byte);
// The user closes the display at `at_ms`, after the keys queued for then.
void close_at(long long at_ms);

long long now();
const con::Screen &screen();
const std::vector<Frame> &frames();
// Events other parts of a test build record (music calls, ...), with times.
struct Event {
    long long at_ms;
    std::string what;
};
void record(const std::string &what);
const std::vector<Event> &events();
int bells();
// What the program wrote to standard output when it was not the display.
const std::string &redirected_stdout();
bool shut_down();

// A row of the screen as UTF-8 text (code page 437 glyphs), and attributes.
std::string row_text(const con::Screen &s, int row);
std::string row_text(int row);
// Run `program` until it returns or its script ends; returns its result, or
// -1 when the script ran out.
int run(int (*program)());
// The same for a program's main, given only its name in argv.
int run(int (*program_main)(int, char **));

} // namespace headless
