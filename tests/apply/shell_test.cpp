// The opening sequence, the two menus, the about screen and the way out.
#include "harness.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <string>

using namespace harness;

namespace {

// The second the program reads from the clock, where a test sets it; -1
// gives the real one.
time_t clock_second = -1;

} // namespace

// The program's own time() is this one in this test's program.
extern "C" time_t time(time_t *t) {
    // Any negative value selects the real clock. It is read by a direct system call, which cannot
    // come back into this replacement.
    time_t now = clock_second;
    if (now < 0) {
        timespec ts{};
        syscall(SYS_clock_gettime, CLOCK_REALTIME, &ts);
        now = ts.tv_sec;
    }
    if (t) *t = now;
    return now;
}

namespace {

const Bytes kF1 = ext(pckeys::kF1), kF3 = ext(pckeys::kF3), kF5 = ext(pckeys::kF5),
            kF10 = ext(pckeys::kF10), kF11 = ext(pckeys::kF11), kF12 = ext(pckeys::kF12);
const Bytes kLeft = ext(pckeys::kLeft), kRight = ext(pckeys::kRight);

// Drops the padding on the right, so a blank row compares equal to "" and a banner line can be
// compared without its trailing spaces.
std::string trimmed_row(const con::Screen &s, int row) {
    std::string t = headless::row_text(s, row);
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

// The first frame showing the main menu picture (whatever label is lit).
const headless::Frame *first_main_menu() {
    // The comparison stops at row 27 because the labels lie on rows 28 to 32, where colours change
    // with the highlight. Requiring a lit label as well rules out a menu that is only partly
    // drawn. Null means the menu never appeared.
    for (const headless::Frame &f : headless::frames())
        if (f.screen.mode == con::kTextMode50 && lit_main_item(f.screen) != 0 &&
            shows(f.screen, 1, 1, 80, 27, MAINMENU))
            return &f;
    return nullptr;
}

// Follows the opening along the simulated clock: banner at 0 ms, own line and picture at 1000,
// song and menu at 2500. The key sent at 300 ms must neither shorten this nor get lost.
TEST(Opening, BannerPictureAndFirstSongInTimeWithAnEarlyKeyKept) {
    headless::reset();
    headless::key_at(300, 'x');
    EXPECT_EQ(harness::run(apply_main), -1); // the script ends in the main menu

    const auto &frames = headless::frames();
    ASSERT_FALSE(frames.empty());
    const headless::Frame &banner = frames.front();
    EXPECT_EQ(banner.at_ms, 0);
    EXPECT_EQ(banner.screen.mode, con::kTextMode25);
    EXPECT_EQ(banner.screen.cursor_type, con::kCursorHidden);
    EXPECT_EQ(trimmed_row(banner.screen, 1), "DOS/4GW Protected Mode Run-time  Version 1.97");

    // Set once a delay frame is found before 1000 ms. Without it the checks on row 2 could pass
    // simply because no such frame existed.
    bool waited_with_two_lines = false;
    for (const headless::Frame &f : frames) {
        if (f.at_ms >= 1000) break;
        EXPECT_EQ(trimmed_row(f.screen, 3), "") << "the copyright line came before 1000 ms";
        if (f.why == headless::Shown::kDelay) {
            waited_with_two_lines = true;
            EXPECT_EQ(trimmed_row(f.screen, 2).rfind("Copyright (C) ", 0), 0u);
            EXPECT_LE(trimmed_row(f.screen, 2).size(), 80u);
        }
    }
    EXPECT_TRUE(waited_with_two_lines);

    // The program's own line shows at 1000 ms, then the picture covers it.
    bool own_line = false;
    // Keeps the first frame that matches. The program's own line and the picture carry the same
    // time, 1000 ms, so only their being separate frames shows that both were displayed.
    const headless::Frame *picture = nullptr;
    for (const headless::Frame &f : frames) {
        if (f.at_ms == 1000 && trimmed_row(f.screen, 3).find("Qu0RTEX") != std::string::npos)
            own_line = true;
        if (!picture && shows(f.screen, 1, 1, 80, 25, FIRST)) picture = &f;
    }
    EXPECT_TRUE(own_line);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->at_ms, 1000);
    EXPECT_EQ(picture->screen.cursor_type, con::kCursorHidden);

    auto calls = music_calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].what, "fade");
    EXPECT_EQ(calls[0].at_ms, 1000);
    EXPECT_EQ(calls[1].what, "stop");
    EXPECT_EQ(calls[1].at_ms, 2500);
    // The tail "polling=0 chain=1" is 17 characters long. Comparing just that leaves out the song
    // number, which differs from run to run.
    EXPECT_EQ(calls[2].what.substr(calls[2].what.size() - 17), "polling=0 chain=1");
    EXPECT_EQ(calls[2].at_ms, 2500);
    EXPECT_EQ(calls[3].what, "poll");
    auto starts = song_starts();
    ASSERT_EQ(starts.size(), 1u);
    // The opening song depends on the clock, so only its range can be checked here.
    EXPECT_GE(starts[0].song, 0);
    EXPECT_LE(starts[0].song, 9);

    // Until the song starts the picture stands; the early key then opens the menu.
    for (const headless::Frame &f : frames)
        if (f.at_ms > 1000 && f.at_ms < 2500) {
            EXPECT_TRUE(shows(f.screen, 1, 1, 80, 25, FIRST));
        }
    const headless::Frame *menu = first_main_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->at_ms, 2500);
    EXPECT_EQ(lit_main_item(menu->screen), 1);
}

// The banner goes to the cursor's row if the display already has 25 rows: cursor at 10, banner at
// 10. Coming from 50 rows, the cursor at 30 would lie outside the new screen, and the banner is
// expected on row 1.
TEST(Opening, BannerAtTheCursorOnA25RowScreenAtTheTopAfter50Rows) {
    struct Case {
        int mode, cursor_y, banner_row;
    };
    for (Case c : {Case{con::kTextMode25, 10, 10}, Case{con::kTextMode50, 30, 1}}) {
        headless::Options o;
        o.mode = c.mode;
        o.cursor_y = c.cursor_y;
        headless::reset(o);
        harness::run(apply_main);
        const headless::Frame &f = headless::frames().front();
        EXPECT_EQ(f.screen.mode, con::kTextMode25);
        EXPECT_EQ(trimmed_row(f.screen, c.banner_row),
                  "DOS/4GW Protected Mode Run-time  Version 1.97")
            << "display mode " << c.mode;
    }
}

// F3 arrives as two bytes, 0 and a scan code equal to '='. The picture needs one byte to go on,
// and the menu then acts on the other. The menu opens at 2500 ms and the switch fades for 1500 ms,
// hence song 2 at 4000.
TEST(Opening, F3AtThePictureStartsSong2InTheMenu) {
    headless::reset();
    headless::keys_at(100, kF3);
    harness::run(apply_main);
    auto starts = song_starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].at_ms, 2500);
    EXPECT_EQ(starts[1].song, 2);
    EXPECT_EQ(starts[1].at_ms, 4000);
    EXPECT_EQ(lit_main_item(last_frame().screen), 1);
    EXPECT_EQ(last_frame().screen.mode, con::kTextMode50);
}

// Tries each input from 0 to 32767. Those 32768 values over ten songs make 3276.8 apiece, so an
// even split gives each song 3276 or 3277. The fixed values at the end pin the first boundary,
// between 3276 and 3277, and both ends of the range.
TEST(SongNumber, EverySongReachableNoneOutsideEvenlySpread) {
    std::array<int, 10> count{};
    for (int r = 0; r <= 32767; ++r) {
        int s = song_number(r);
        ASSERT_GE(s, 0) << r;
        ASSERT_LE(s, 9) << r;
        count[static_cast<size_t>(s)]++;
    }
    for (int s = 0; s < 10; ++s) {
        EXPECT_GE(count[static_cast<size_t>(s)], 3276) << s;
        EXPECT_LE(count[static_cast<size_t>(s)], 3277) << s;
    }
    EXPECT_EQ(song_number(0), 0);
    EXPECT_EQ(song_number(3276), 0);
    EXPECT_EQ(song_number(3277), 1);
    EXPECT_EQ(song_number(32767), 9);
}

// Started in any second of a day and a half (the pick's seed takes the
// clock's low 16 bits), every song opens, none much more often than another.
TEST(SongNumber, TheOpeningSongIsSpreadOverAllTen) {
    std::array<int, 10> count{};
    const time_t start = 1700000000;
    // 65536 consecutive seconds take every low 16-bit value exactly once, whatever the starting
    // second.
    for (time_t second = start; second < start + 65536; ++second) {
        clock_second = second;
        int s = random_song();
        ASSERT_GE(s, 0) << second;
        ASSERT_LE(s, 9) << second;
        count[static_cast<size_t>(s)]++;
    }
    // Gives the real clock back to the tests that run after this one in the same process.
    clock_second = -1;
    const auto [fewest, most] = std::minmax_element(count.begin(), count.end());
    // Allows about a tenth either way. In integer arithmetic 65536 / 10 is 6553, so the limits are
    // 5897 and 7208. Subtracting begin() from the iterator turns it into the song number for the
    // message.
    EXPECT_GE(*fewest, 65536 / 10 * 9 / 10) << "song " << fewest - count.begin();
    EXPECT_LE(*most, 65536 / 10 * 11 / 10) << "song " << most - count.begin();
}

// One row of a key table, shared by both menus. `keys` holds only what is pressed once the menu is
// open; each test puts the keys that lead there in front.
struct MenuCase {
    const char *what;
    Bytes keys;
    int lit;
    std::vector<int> songs; // started by the menu, after the opening's
};

std::vector<int> menu_songs() {
    std::vector<int> out;
    auto starts = song_starts();
    // Index 0 is the opening's own song, so it is skipped. With no songs at all the result is
    // empty.
    for (size_t i = 1; i < starts.size(); ++i)
        out.push_back(starts[i].song);
    return out;
}

// A leading 'x' gets past the picture, then each case's keys act on item 1. Scan codes double as
// characters: Up ends in 'H', Down in 'P', and F1 to F10 in ';' to 'D', which is why typing those
// characters has the same effect. Function key n starts song n - 1. Three Downs go 2, 3 and back
// to 1.
TEST(MainMenu, KeyTable) {
    const MenuCase cases[] = {
        {"nothing", {}, 1, {}},
        {"Down", kDown, 2, {}},
        {"Down Down", kDown + kDown, 3, {}},
        {"Down on the last wraps", repeat(kDown, 3), 1, {}},
        {"Up on item 1 wraps", kUp, 3, {}},
        {"Up Up", kUp + kUp, 2, {}},
        {"H is Up", keys("H"), 3, {}},
        {"P is Down", keys("P"), 2, {}},
        {"h, p, Left, Right, F11, F12 do nothing",
         keys("hp") + kLeft + kRight + kF11 + kF12,
         1,
         {}},
        {"F1 and F10", kF1 + kF10, 1, {0, 9}},
        {"= is F3", keys("="), 1, {2}},
        {"; to D are F1 to F10", keys(";<=>?@ABCD"), 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a song switch keeps the highlight", kDown + kF5 + kDown, 3, {4}},
    };
    for (const MenuCase &c : cases) {
        run_program(keys("x") + c.keys);
        const headless::Frame &f = last_frame();
        EXPECT_EQ(f.screen.mode, con::kTextMode50) << c.what;
        EXPECT_EQ(f.screen.cursor_type, con::kCursorHidden) << c.what;
        EXPECT_TRUE(shows(f.screen, 1, 1, 80, 27, MAINMENU)) << c.what;
        EXPECT_EQ(lit_main_item(f.screen), c.lit) << c.what;
        EXPECT_EQ(menu_songs(), c.songs) << c.what;
    }
}

// As for the main menu, with Enter on item 1 added to open the role menu. Six items wrap, so six
// Downs end on 1 again and one Up from 1 gives 6.
TEST(RoleMenu, KeyTable) {
    const MenuCase cases[] = {
        {"nothing", {}, 1, {}},
        {"Up on courier wraps", kUp, 6, {}},
        {"Down walks every role", kDown, 2, {}},
        {"Down x2", repeat(kDown, 2), 3, {}},
        {"Down x3", repeat(kDown, 3), 4, {}},
        {"Down x4", repeat(kDown, 4), 5, {}},
        {"Down x5", repeat(kDown, 5), 6, {}},
        {"Down on the last wraps", repeat(kDown, 6), 1, {}},
        {"Up x2", kUp + kUp, 5, {}},
        {"H is Up", keys("H"), 6, {}},
        {"P is Down", keys("PP"), 3, {}},
        {"h, p, Left, Right, F11, F12 do nothing",
         keys("hp") + kLeft + kRight + kF11 + kF12,
         1,
         {}},
        {"= is F3", keys("="), 1, {2}},
        {"F10 keeps the highlight", kDown + kF10, 2, {9}},
    };
    for (const MenuCase &c : cases) {
        run_program(keys("x") + kEnter + c.keys);
        const headless::Frame &f = last_frame();
        EXPECT_EQ(f.screen.mode, con::kTextMode50) << c.what;
        EXPECT_EQ(f.screen.cursor_type, con::kCursorHidden) << c.what;
        EXPECT_TRUE(shows(f.screen, 1, 1, 80, 27, SUBMENU)) << c.what;
        // The picture is compared in two bands, rows 1 to 27 and 33 to 50. The rows between hold
        // the labels, whose colours follow the highlight, and lit_role_item() checks those. The
        // offset moves the image pointer to the start of row 33.
        EXPECT_TRUE(shows(f.screen, 1, 33, 80, 50, SUBMENU + con::cell_offset(80, 1, 33)))
            << c.what;
        EXPECT_EQ(lit_role_item(f.screen), c.lit) << c.what;
        EXPECT_EQ(menu_songs(), c.songs) << c.what;
    }
}

TEST(Menus, ASecondFKeyDuringASwitchRunsAfterIt) {
    for (bool role_menu : {false, true}) {
        headless::reset();
        headless::keys_at(0, role_menu ? keys("x") + kEnter : keys("x"));
        headless::keys_at(3000, kF3);
        // Arrives in the middle of the first switch, which runs from 3000 to 4500 ms. F5 has to
        // wait for that to end, so its own 1500 ms fade gives a start at 6000. Down comes last and
        // must still move the highlight to item 2.
        headless::keys_at(3500, kF5 + kDown);
        harness::run(apply_main);
        auto starts = song_starts();
        ASSERT_EQ(starts.size(), 3u) << role_menu;
        EXPECT_EQ(starts[1].song, 2);
        EXPECT_EQ(starts[1].at_ms, 4500);
        EXPECT_EQ(starts[2].song, 4);
        EXPECT_EQ(starts[2].at_ms, 6000);
        const con::Screen &s = last_frame().screen;
        EXPECT_EQ(role_menu ? lit_role_item(s) : lit_main_item(s), 2) << role_menu;
        // Every switch is fade, 1500 ms, stop, start, poll.
        auto calls = music_calls();
        ASSERT_EQ(calls.size(), 12u);
        // Three switches of four calls make twelve. The first four belong to the opening, whose
        // times are checked in its own test, so the loop starts at the second group.
        for (size_t i = 4; i < 12; i += 4) {
            EXPECT_EQ(calls[i].what, "fade");
            EXPECT_EQ(calls[i + 1].what, "stop");
            EXPECT_EQ(calls[i + 1].at_ms - calls[i].at_ms, 1500);
            EXPECT_EQ(calls[i + 2].what.rfind("start ", 0), 0u);
            EXPECT_EQ(calls[i + 3].what, "poll");
        }
    }
}

// Two Downs and two Ups return to item 1, so Enter opens the role menu. The two Downs made there
// must not carry over: after Esc the main menu has item 1 lit.
TEST(RoleMenu, EscGoesBackToAFreshMainMenu) {
    run_program(keys("x") + kDown + kDown + kUp + kUp + kEnter + kDown + kDown + kEsc);
    const headless::Frame &f = last_frame();
    EXPECT_TRUE(shows(f.screen, 1, 1, 80, 27, MAINMENU));
    EXPECT_EQ(lit_main_item(f.screen), 1);
}

// Down and Enter open the screen from item 2, and a single byte closes it, returning to item 1. A
// two-byte key therefore leaves its scan code for the menu: after Down the 'P' moves the highlight
// from 1 to 2, and after F5 the '?' starts song 4.
TEST(About, ShowsTheScreenAndLeavesOnOneByte) {
    struct Case {
        const char *what;
        Bytes key;
        int lit;
        std::vector<int> songs;
    };
    const Case cases[] = {
        {"a plain key", keys("a"), 1, {}},
        {"Down: its scan code moves the highlight", kDown, 2, {}},
        {"Up", kUp, 3, {}},
        {"F5: its scan code switches the song", kF5, 1, {4}},
    };
    for (const Case &c : cases) {
        run_program(keys("x") + kDown + kEnter + c.key);
        const headless::Frame *about = nullptr;
        for (const headless::Frame &f : headless::frames())
            if (f.screen.mode == con::kTextMode25 && shows(f.screen, 1, 1, 80, 23, ABOUT))
                about = &f;
        // The about screen is gone by the end of the run, so it is looked up among the recorded
        // frames, while the menu checks below use the last frame.
        ASSERT_NE(about, nullptr) << c.what;
        EXPECT_TRUE(blank_rows(about->screen, 24, 25)) << c.what;
        EXPECT_EQ(about->screen.cursor_type, con::kCursorHidden) << c.what;
        const headless::Frame &f = last_frame();
        EXPECT_TRUE(shows(f.screen, 1, 1, 80, 27, MAINMENU)) << c.what;
        EXPECT_EQ(lit_main_item(f.screen), c.lit) << c.what;
        EXPECT_EQ(menu_songs(), c.songs) << c.what;
    }
}

// Each way out must end alike: fade and closing picture at 5000 ms, a wait of 2500 ms, then stop
// at 7500 as the very last event. A result of 0 tells a real exit from a run that merely ran out
// of keys, which gives -1.
TEST(Exit, FadePictureCursorWaitThenStopLast) {
    struct Case {
        const char *what;
        Bytes keys;
    };
    const Case cases[] = {
        {"Esc", kEsc},
        {"Enter on item 3", kDown + kDown + kEnter},
        {"Up then Enter", kUp + kEnter},
        {"after the role menu", kEnter + kEsc + kEsc},
    };
    for (const Case &c : cases) {
        headless::reset();
        headless::key_at(0, 'x');
        // By 5000 ms the opening is over and the menu has been up since 2500, so the first four
        // music calls are the opening's and the exit's begin at index 4.
        headless::keys_at(5000, c.keys);
        EXPECT_EQ(harness::run(apply_main), 0) << c.what;

        auto calls = music_calls();
        ASSERT_EQ(calls.size(), 6u) << c.what;
        EXPECT_EQ(calls[4].what, "fade") << c.what;
        EXPECT_EQ(calls[4].at_ms, 5000) << c.what;
        EXPECT_EQ(calls[5].what, "stop") << c.what;
        EXPECT_EQ(calls[5].at_ms, 7500) << c.what;
        EXPECT_EQ(headless::events().back().what, "stop") << c.what;

        const headless::Frame &f = last_frame();
        EXPECT_EQ(f.why, headless::Shown::kDelay) << c.what;
        // The last frame dates from 5000 ms although the clock ends at 7500, so nothing new is
        // shown during the wait.
        EXPECT_EQ(f.at_ms, 5000) << c.what;
        EXPECT_EQ(f.screen.mode, con::kTextMode25) << c.what;
        EXPECT_TRUE(shows(f.screen, 1, 1, 80, 23, END)) << c.what;
        EXPECT_TRUE(blank_rows(f.screen, 24, 25)) << c.what;
        // Column 80 of row 23 is the last cell of the closing picture, just above the two blank
        // rows.
        EXPECT_EQ(f.screen.cursor_x, 80) << c.what;
        EXPECT_EQ(f.screen.cursor_y, 23) << c.what;
        EXPECT_EQ(headless::now(), 7500) << c.what;
    }
}

} // namespace
