/*
 * Turns one run of a program on the headless display into values a test can compare. run_program()
 * resets the display, queues the keys and hands over to run(), which keeps a copy of the closing
 * screen for final_screen(). The other readers take what they need from the frames and events that
 * headless recorded, so they are meant to be called after a run.
 */
#include "harness.h"
#include "backend.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace harness {

Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes keys(const std::string &s) {
    return Bytes(s.begin(), s.end());
}
Bytes ext(pckeys::Key key) {
    return headless::ext(key);
}
Bytes repeat(const Bytes &b, int n) {
    Bytes out;
    for (int i = 0; i < n; ++i)
        out = out + b;
    return out;
}
const Bytes kEnter = {13}, kEsc = {27}, kUp = ext(pckeys::kUp), kDown = ext(pckeys::kDown);

// The image holds two bytes a cell, row after row without gaps, and `p` does not skip at a row's
// end. A pointer into an 80-column picture therefore suits full-width rows only. Columns 38 to 54
// of one row read 17 cells, 34 bytes.
bool shows(const con::Screen &s, int left, int top, int right, int bottom,
           const unsigned char *image) {
    const unsigned char *p = image;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x, p += 2)
            if (s.ch(x, y) != p[0] || s.attr(x, y) != p[1]) return false;
    return true;
}

bool blank_rows(const con::Screen &s, int top, int bottom) {
    for (int y = top; y <= bottom; ++y)
        for (int x = 1; x <= 80; ++x)
            if (s.ch(x, y) != ' ' || s.attr(x, y) != con::kNormalAttr) return false;
    return true;
}

namespace {

struct Label {
    int left, top, right;
    const unsigned char *lit, *plain;
};

// Counts from 1, so 0 is free to mean failure: a second lit label, a label matching neither
// picture, or none lit.
int lit_item(const con::Screen &s, const Label *labels, int n) {
    int lit = 0;
    for (int i = 0; i < n; ++i) {
        const Label &l = labels[i];
        if (shows(s, l.left, l.top, l.right, l.top, l.lit)) {
            if (lit) return 0;
            lit = i + 1;
        } else if (!shows(s, l.left, l.top, l.right, l.top, l.plain)) {
            return 0;
        }
    }
    return lit;
}

} // namespace

int lit_main_item(const con::Screen &s) {
    static const Label kLabels[] = {{38, 28, 54, KEUZE1H, KEUZE1},
                                    {26, 30, 43, KEUZE2H, KEUZE2},
                                    {30, 32, 51, KEUZE3H, KEUZE3}};
    return lit_item(s, kLabels, 3);
}

int lit_role_item(const con::Screen &s) {
    static const Label kLabels[] = {{43, 28, 49, SUB1H, SUB1}, {26, 30, 33, SUB2H, SUB2},
                                    {39, 30, 44, SUB3H, SUB3}, {50, 30, 54, SUB4H, SUB4},
                                    {26, 32, 36, SUB5H, SUB5}, {43, 32, 51, SUB6H, SUB6}};
    return lit_item(s, kLabels, 6);
}

std::vector<Start> song_starts() {
    std::vector<Start> out;
    // Only events beginning with "start " count. The number begins at offset 6 and atoi stops
    // after its digits, so "start 2 ..." gives 2.
    for (const headless::Event &e : headless::events())
        if (e.what.rfind("start ", 0) == 0) out.push_back({e.at_ms, std::atoi(e.what.c_str() + 6)});
    return out;
}

std::vector<headless::Event> music_calls() {
    std::vector<headless::Event> out;
    for (const headless::Event &e : headless::events()) {
        if (e.what == "fade" || e.what == "stop" || e.what == "poll" ||
            e.what.rfind("start ", 0) == 0)
            out.push_back(e);
    }
    return out;
}

namespace {
con::Screen last_screen;

template <class Program> int run_and_keep_screen(Program program) {
    int result = headless::run(program);
    last_screen = headless::screen();
    con::reset_core(); // the console had taken standard output over
    return result;
}
} // namespace

int run(int (*program)()) {
    return run_and_keep_screen(program);
}
int run(int (*program_main)(int, char **)) {
    return run_and_keep_screen(program_main);
}

const con::Screen &final_screen() {
    return last_screen;
}

int run_program(const Bytes &k, const headless::Options &o) {
    headless::reset(o);
    headless::keys_at(0, k);
    return run(apply_main);
}

const headless::Frame &last_frame() {
    // Calling back() on an empty list is undefined, so a run without frames throws here.
    if (headless::frames().empty()) throw std::runtime_error("no frame shown");
    return headless::frames().back();
}

// The base class is constructed first, so path() is ready here. The old directory is noted before
// the change so the destructor can return to it.
TempDir::TempDir() {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) throw std::runtime_error("getcwd");
    old_cwd_ = cwd;
    if (chdir(path().c_str()) != 0) throw std::runtime_error("chdir");
}

TempDir::~TempDir() {
    // Runs before the base destructor, so the process has left the directory by then. A failure is
    // reported, not thrown, since an exception leaving a destructor ends the program.
    if (chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_cwd_;
}

} // namespace harness
