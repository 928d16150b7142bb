// Qu0RTEX REKRUiT-MASTA: the group's application form. Opening picture and
// music, main and role menus, the six forms typed straight into the screen,
// and the saved form file.
#include "apply.h"

#include "close_request.h"
#include "console.h"
#include "hsc.h"
#include "pc_keys.h"
#include "program_name.h"
#include "program_title.h"
#include "save_file.h"
#include "screens.h"
#include "songs.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// Filler of every empty answer cell (code page 437 small centred dot).
const unsigned char kPlaceholder = 0xFA;
const int kAnswerColour = 11;

// `buffer`: screen rows 1-23 of the form being saved, in cell layout.
unsigned char buffer[80 * 23 * 2];

// ---------------------------------------------------------------- music

// F1-F10 and the random pick choose among ten songs.
static_assert(sizeof kSongs / sizeof kSongs[0] == 10);

int play(int x) {
    FadeFMM();
    delay(1500);
    StopFMM();
    if (x >= 0 && x <= 9) PlayMode(0, 1, kSongs[x].module);
    PollFMM();
    return 0;
}

// A value 0..32767 maps to a song 0..9, each song taking 3276 or 3277 values.
int song_number(int r) {
    return static_cast<int>((10L * r) / 32768L);
}

int random_song() {
    srand(static_cast<unsigned>(time(nullptr)) & 0xFFFFu);
    // The C library's generator may give more than 15 bits; keep the top ones.
    int r = static_cast<int>((static_cast<unsigned long>(rand()) * 32768UL) /
                             (static_cast<unsigned long>(RAND_MAX) + 1UL));
    return song_number(r);
}

// ---------------------------------------------------------------- menus

struct menu_item {
    int left, top, right, bottom;
    const unsigned char *lit;
    const unsigned char *plain;
};

// A label in its rectangle; puttext reads the rectangle's cells from either picture.
template <int left, int top, int right, int bottom, std::size_t lit_size, std::size_t plain_size>
constexpr menu_item label(const unsigned char (&lit)[lit_size],
                          const unsigned char (&plain)[plain_size]) {
    static_assert(lit_size >= rect_bytes(left, top, right, bottom) &&
                      plain_size >= rect_bytes(left, top, right, bottom),
                  "a label picture is smaller than its rectangle");
    return {left, top, right, bottom, lit, plain};
}

const menu_item kKeuzeItems[3] = {
    label<38, 28, 54, 28>(KEUZE1H, KEUZE1),
    label<26, 30, 43, 30>(KEUZE2H, KEUZE2),
    label<30, 32, 51, 32>(KEUZE3H, KEUZE3),
};

const menu_item kSubItems[6] = {
    label<43, 28, 49, 28>(SUB1H, SUB1), label<26, 30, 33, 30>(SUB2H, SUB2),
    label<39, 30, 44, 30>(SUB3H, SUB3), label<50, 30, 54, 30>(SUB4H, SUB4),
    label<26, 32, 36, 32>(SUB5H, SUB5), label<43, 32, 51, 32>(SUB6H, SUB6),
};

const int kKeyEnter = 13, kKeyEsc = 27, kKeyBackspace = 8;
const int kScanUp = pckeys::scan(pckeys::kUp), kScanDown = pckeys::scan(pckeys::kDown);
const int kScanF1 = pckeys::scan(pckeys::kF1), kScanF10 = pckeys::scan(pckeys::kF10);

void draw_item(const menu_item &m, bool lit) {
    puttext(m.left, m.top, m.right, m.bottom, lit ? m.lit : m.plain);
}

// Up and Down move the highlight round the items, F1-F10 switch the song, Enter
// picks the highlighted item and Esc gives `on_esc`.
template <std::size_t size> int menu(const menu_item (&items)[size], int on_esc) {
    const int count = static_cast<int>(size);
    int lit = 1;
    int key;
    _setcursortype(_NOCURSOR);
    for (;;) {
        // Only the highlighted item and its two neighbours can have changed.
        int before = lit == 1 ? count : lit - 1;
        int after = lit == count ? 1 : lit + 1;
        for (int item = 1; item <= count; ++item)
            if (item == lit || item == before || item == after)
                draw_item(items[item - 1], item == lit);
        key = getch();
        if (key >= kScanF1 && key <= kScanF10) play(key - kScanF1);
        if (key == kKeyEnter) {
            _setcursortype(_NORMALCURSOR);
            return lit;
        }
        if (key == kScanUp)
            lit = before;
        else if (key == kScanDown)
            lit = after;
        else if (key == kKeyEsc) {
            _setcursortype(_NORMALCURSOR);
            return on_esc;
        }
    }
}

// The main menu ("keuze": choice): 1 apply, 2 about, 3 exit, which Esc gives too.
int keuze() {
    return menu(kKeuzeItems, 3);
}

// The role menu: 1-6 a role; Esc leaves it with 7, one past the roles.
int sub() {
    textmode(C4350);
    static_assert(sizeof SUBMENU >= rect_bytes(1, 1, 80, 50));
    puttext(1, 1, 80, 50, SUBMENU);
    return menu(kSubItems, 7);
}

int about() {
    clrscr();
    textmode(C80);
    _setcursortype(_NOCURSOR);
    static_assert(sizeof ABOUT >= rect_bytes(1, 1, 80, 23));
    puttext(1, 1, 80, 23, ABOUT);
    getch();
    _setcursortype(_NORMALCURSOR);
    return 0;
}

// ---------------------------------------------------------------- field editor

// `lengte` (length): the cells of the field.
int input(int lengte) {
    int x_pos = wherex() - 1; // the column before the field's first cell
    int y_pos = wherey();     // the field's row
    textcolor(kAnswerColour);
    gotoxy(x_pos + 1, y_pos);
    for (int n = 0; n < lengte; ++n)
        cprintf("%c", kPlaceholder);
    int i = 1; // the field's cell the next key fills
    while (i <= lengte) {
        gotoxy(x_pos + i, y_pos);
        unsigned char key = static_cast<unsigned char>(getch());
        if (key == kKeyEnter || key == kKeyEsc) break;
        if (key == kKeyBackspace) {
            if (i > 1) {
                --i;
                gotoxy(x_pos + i, y_pos);
                cprintf("%c", kPlaceholder);
            }
        } else {
            cprintf("%c", key);
            ++i;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- forms

// One answer field: its first cell and its number of cells.
struct question {
    int column, row, cells;
};

const question kGenQuestions[] = {
    {17, 2, 61}, // HANDLE
    {17, 3, 61}, // AFFiLZ
    {20, 4, 58}, // REAL^NAME
    {14, 5, 2},  // AGE
    {18, 6, 60}, // ADDREZZ, three lines
    {18, 7, 60}, //
    {18, 8, 60}, //
    {22, 9, 56}, // PH0NE^NUMBA
};

const question kBbsQuestions[] = {
    {56, 11, 22}, // B0ARD^PR0G
    {28, 12, 50}, // NAME^0F^Y0UR^B0ARD
    {16, 13, 3},  // NUMBA +xxx-xxx-xxxxxxxxx
    {20, 13, 3},  //
    {24, 13, 9},  //
    {15, 14, 3},  // N0DEZ
    {19, 15, 59}, // KiNDA^BBS
};

const question kCourierQuestions[] = {
    {30, 17, 48}, // M0DEM TYPE AND SPEED
    {34, 18, 3},  // H0URS Y0U CALL IN A WEEK
    {38, 19, 40}, // THREE BBS'S Y0U CALL + NUMBA, three lines
    {38, 20, 40}, //
    {38, 21, 40}, //
    {23, 22, 1},  // MAKE LD CALLS
};

const question kComposeQuestions[] = {
    {39, 17, 39}, // EARLiER^GR0UPS^0R^EXPERiENCES
    {23, 18, 55}, // TYPE^0F^MUSAK
};

const question kArtistQuestions[] = {
    {39, 17, 39}, // EARLiER^GR0UPS^0R^EXPERiENCES
    {38, 18, 40}, // THiNGS^Y0U^CAN^DRAW^THE^BEST
};

const question kCoderQuestions[] = {
    {39, 17, 39}, // EARLiER^GR0UPS^0R^EXPERiENCES
    {38, 18, 40}, // THiNGS^Y0U^CAN^C0DE^THE^BEST
    {38, 19, 40}, // WHAT^HAVE^Y0U^ALLREADY^C0DED
    {30, 20, 48}, // PR0GRAMMiNG^LANGUAGE
};

const question kHqDistQuestions[] = {
    {31, 11, 47}, // B0ARD^PR0G
    {28, 12, 50}, // NAME^0F^Y0UR^B0ARD
    {16, 13, 3},  // NUMBA +xxx-xxx-xxxxxxxxx
    {20, 13, 3},  //
    {24, 13, 9},  //
    {49, 13, 29}, // [C0UNTRY
    {15, 14, 3},  // N0DEZ
    {19, 15, 59}, // KiNDA^BBS
    {26, 16, 52}, // NUP|NUV|SYS^PASS
    {21, 17, 5},  // M0DEM^SPEED
    {43, 17, 3},  // HD^SiZE ...GiGZ
    {74, 17, 4},  // NUMBA^0F^USERS
    {20, 18, 2},  // H0URS^0PEN ../24
    {47, 18, 31}, // CALLS^A^WEEK
};

// The bracket of the bulletin-board question.
const int kBbsColumn = 27, kBbsRow = 11;

template <std::size_t N> void ask(const question (&questions)[N]) {
    for (const question &q : questions) {
        gotoxy(q.column, q.row);
        input(q.cells);
    }
}

int save_it(const char *filename);

// The general questions of every form; `gen2` 1 asks the bulletin-board
// question and block too.
int gen_input(int gen2) {
    textcolor(kAnswerColour);
    ask(kGenQuestions);
    if (gen2 != 1) return 0;
    for (;;) {
        gotoxy(kBbsColumn, kBbsRow);
        cprintf("%c", kPlaceholder);
        gotoxy(kBbsColumn, kBbsRow);
        unsigned char ja_nee = static_cast<unsigned char>(getch()); // yes/no: the answer's key
        // Only the Enter a close gives ends the question: a key typed before
        // the close still answers it.
        if (ja_nee == kKeyEnter && con::close_asked()) return 0;
        if (ja_nee == 'y' || ja_nee == 'Y') {
            gotoxy(kBbsColumn, kBbsRow);
            cprintf("Y");
            ask(kBbsQuestions);
            return 0;
        }
        if (ja_nee == 'n' || ja_nee == 'N') {
            gotoxy(kBbsColumn, kBbsRow);
            cprintf("N");
            return 0;
        }
    }
}

int courier_app() {
    gen_input(1);
    ask(kCourierQuestions);
    save_it("COURIER.QTX");
    return 0;
}

int compose_app() {
    gen_input(1);
    ask(kComposeQuestions);
    save_it("COMPOSER.QTX");
    return 0;
}

int artist_app() {
    gen_input(1);
    ask(kArtistQuestions);
    save_it("ARTIST.QTX");
    return 0;
}

int coder_app() {
    gen_input(1);
    ask(kCoderQuestions);
    save_it("CODER.QTX");
    return 0;
}

// `z` 1 the headquarter form, 2 the distribution site's.
int hq_dist_app(int z) {
    gen_input(2);
    ask(kHqDistQuestions);
    save_it(z == 1 ? "HQ.QTX" : "DIST.QTX");
    return 0;
}

// What each role shows before its form starts: an upper picture from row 1
// and a lower one down to row 23.
struct role_pictures {
    const unsigned char *upper;
    int upper_rows;
    const unsigned char *lower;
    int lower_top;
};

// A role's pictures; puttext reads rows 1..upper_rows of the upper one and
// rows lower_top..23 of the lower one.
template <int upper_rows, int lower_top, std::size_t upper_size, std::size_t lower_size>
constexpr role_pictures role(const unsigned char (&upper)[upper_size],
                             const unsigned char (&lower)[lower_size]) {
    static_assert(upper_size >= rect_bytes(1, 1, 80, upper_rows) &&
                      lower_size >= rect_bytes(1, lower_top, 80, 23),
                  "a role picture is smaller than its rectangle");
    return {upper, upper_rows, lower, lower_top};
}

const role_pictures kRoles[6] = {
    role<16, 17>(GEN, COURIER), role<16, 17>(GEN, COMPOSE), role<16, 17>(GEN, ARTIST),
    role<16, 17>(GEN, CODER),   role<10, 11>(GEN, HQ_DIST), role<10, 11>(GEN, HQ_DIST),
};

// `subkeuze`: the role menu's choice, 1-6.
void run_role(int subkeuze) {
    const role_pictures &r = kRoles[subkeuze - 1];
    textmode(C80);
    puttext(1, 1, 80, r.upper_rows, r.upper);
    puttext(1, r.lower_top, 80, 23, r.lower);
    // Closing the window keeps what was typed: the fields end as they stand
    // and the form's own save question comes first.
    con::on_close(con::OnClose::kEndTyping);
    switch (subkeuze) {
    case 1:
        courier_app();
        break;
    case 2:
        compose_app();
        break;
    case 3:
        artist_app();
        break;
    case 4:
        coder_app();
        break;
    case 5:
        hq_dist_app(1);
        break;
    case 6:
        hq_dist_app(2);
        break;
    }
    con::on_close(con::OnClose::kEnd);
}

// ---------------------------------------------------------------- saving

const int kSavedRows = 6 + 23 + 13;
const std::size_t kSavedSize = std::size_t{kSavedRows} * 82;

// Each row goes out as CR LF and its 80 character bytes; attributes stay behind.
std::size_t put_rows(unsigned char *out, const unsigned char *cells, int rows) {
    std::size_t n = 0;
    // `xx`: the byte offset into the cells; character bytes only.
    for (int xx = 0; xx < 160 * rows; xx += 2) {
        if (xx % 160 == 0) {
            out[n++] = '\r';
            out[n++] = '\n';
        }
        out[n++] = cells[xx];
    }
    return n;
}

struct failure_text {
    int error;
    const char *words;
};

const failure_text kFailureTexts[] = {
    {ENOSPC, "DiSK FULL"},           {EDQUOT, "DiSK FULL"}, {EFBIG, "DiSK FULL"},
    {EROFS, "READ-0NLY DiSK"},       {EACCES, "N0 ACCESS"}, {EPERM, "N0 ACCESS"},
    {EISDIR, "NAME iS A DiRECT0RY"}, {EIO, "DiSK ERR0R"},
};

// Shown next to the answer on row 25 when the form could not be written.
void tell_save_failed(int error) {
    const char *words = "CAN'T WRiTE FiLE";
    for (const failure_text &f : kFailureTexts)
        if (f.error == error) {
            words = f.words;
            break;
        }
    gotoxy(28, 25);
    textcolor(8);
    cprintf("\xFA[");
    textcolor(3);
    cprintf("SAVE FAiLED: %s", words);
    textcolor(8);
    cprintf("]\xFA");
    textcolor(kAnswerColour);
    // A delay, not a key: keys typed now belong to the role menu, as after a save.
    delay(3000);
}

int save_it(const char *filename) {
    static_assert(sizeof SAVE_IT >= rect_bytes(1, 25, 23, 25));
    puttext(1, 25, 23, 25, SAVE_IT);
    gotoxy(24, 25);
    con::on_close(con::OnClose::kAskFirst);
    for (;;) {
        unsigned char answer = static_cast<unsigned char>(getch());
        if (answer == 'Y' || answer == 'y') {
            textcolor(kAnswerColour);
            cprintf("YEP");
            // Written before the pause, not after: rows 1-23 stay as they are
            // meanwhile, and a hang-up during it must not lose the form.
            static_assert(sizeof buffer >= rect_bytes(1, 1, 80, 23));
            gettext(1, 1, 80, 23, buffer);
            static_assert(sizeof BEGIN_APP >= rect_bytes(1, 1, 80, 6) &&
                          sizeof END_APP >= rect_bytes(1, 1, 80, 13));
            unsigned char file[kSavedSize];
            std::size_t n = put_rows(file, BEGIN_APP, 6);
            n += put_rows(file + n, buffer, 23);
            n += put_rows(file + n, END_APP, 13);
            int error = save_file(filename, file, n);
            delay(500);
            if (error != 0) tell_save_failed(error);
            return 0;
        }
        if (answer == 'N' || answer == 'n') {
            cprintf("N0PE");
            delay(1000);
            return 0;
        }
    }
}

// ---------------------------------------------------------------- main

int apply_main(int, char **argv) {
    int mainkeuze; // the main menu's choice: 1 apply, 2 about, 3 exit
    int subkeuze;  // the role menu's choice: 1-6 a role, 7 back

    con::name_program(argv[0], kProgramTitle, "qtx-apply");
    // Each start-up line out as printed, to a file or a pipe too: a signal that
    // ends the program later must not take them with it.
    setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    textmode(C80);
    _setcursortype(_NOCURSOR);
    printf("DOS/4GW Protected Mode Run-time  Version 1.97\n");
    printf("Copyright (C) 1993-1995 Qu0RTEX Extender Works. All rights kept.\n");
    delay(1000);
    printf("Qu0RTEX REKRUiT-MASTA (C) 1995 Qu0RTEX. Free to spread, not to change.\n");
    static_assert(sizeof FIRST >= rect_bytes(1, 1, 80, 25));
    puttext(1, 1, 80, 25, FIRST);
    play(random_song());
    getch();

    do {
        textmode(C4350);
        static_assert(sizeof MAINMENU >= rect_bytes(1, 1, 80, 50));
        puttext(1, 1, 80, 50, MAINMENU);
        mainkeuze = keuze();
        if (mainkeuze == 1)
            while ((subkeuze = sub()) != 7)
                run_role(subkeuze);
        if (mainkeuze == 2) about();
    } while (mainkeuze != 3);

    textmode(C80);
    FadeFMM();
    static_assert(sizeof END >= rect_bytes(1, 1, 80, 23));
    puttext(1, 1, 80, 23, END);
    gotoxy(80, 23);
    delay(2500);
    StopFMM();
    return 0;
}
