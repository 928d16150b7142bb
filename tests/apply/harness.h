// Running the application-form program on the headless display, and reading
// its screens and music calls back.
#pragma once
#include "apply.h"
#include "headless.h"
#include "saved_form.h"
#include "screen.h"
#include "test_files.h"

#include <string>
#include <vector>

namespace harness {

using Bytes = std::vector<unsigned char>;

Bytes operator+(Bytes a, const Bytes &b);
Bytes keys(const std::string &s); // plain characters
Bytes ext(pckeys::Key key);       // a key without a character code: 0, then its scan code
Bytes repeat(const Bytes &b, int n);
extern const Bytes kEnter, kEsc, kUp, kDown;

// True when the rectangle shows `image` cell for cell (characters and colours).
bool shows(const con::Screen &s, int left, int top, int right, int bottom,
           const unsigned char *image);
// Rows top..bottom hold only blanks in the normal attribute.
bool blank_rows(const con::Screen &s, int top, int bottom);

// Which main-menu (3 items) or role-menu (6 items) label is lit; 0 when the
// labels are not one lit and the rest plain.
int lit_main_item(const con::Screen &s);
int lit_role_item(const con::Screen &s);

// The songs the player was asked to start, in order, with their times.
struct Start {
    long long at_ms;
    int song;
};
std::vector<Start> song_starts();
// The music calls alone ("fade", "stop", "poll", "start N ..."), with times.
std::vector<headless::Event> music_calls();

// Runs `program` on the headless display set up before, keeps its last
// screen and gives standard output back to the test.
int run(int (*program)());
int run(int (*program_main)(int, char **));
const con::Screen &final_screen();

// Runs the program on an 80 x 25 display with `keys` arriving at time 0.
int run_program(const Bytes &keys, const headless::Options &o = headless::Options{});

// The last frame the program showed.
const headless::Frame &last_frame();

// A fresh, empty directory that is the working directory while it lasts.
class TempDir : public test_files::TempDir {
  public:
    TempDir();
    ~TempDir();

  private:
    std::string old_cwd_;
};

using test_files::read_file;
using test_files::write_file;

} // namespace harness
