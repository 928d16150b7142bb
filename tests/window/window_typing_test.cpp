// Typing into apply's window: what the screen shows must be what the same
// key bytes show on the headless display.
#include "expected_screens.h"
#include "test_files.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace xsession;
using Bytes = expected::Bytes;

// The opening picture, the main menu, the role menu: the courier form.
const std::string kToForm = "space Return Return";
const Bytes kToFormBytes = {' ', 13, 13};

Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Text with no key-down of its own (xdotool types é and £ by remapping a
// key, as an input method or a dead key gives text) right after keys that
// gave bytes: Backspace, Enter, a cursor key, Esc.
TEST(WindowTyping, TextRightAfterAKeyIsKept) {
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    test_files::TempDir dir;
    Program p;
    p.cwd = dir.path();
    ASSERT_TRUE(p.start({APPLY_BINARY}, x.name()));
    ASSERT_TRUE(wait_for_window(x.name(), p.pid, kLimitMs));
    ASSERT_TRUE(type_keys(x.name(), kToForm + " x BackSpace U00E9 Return U00A3 Left U00E9 Escape"
                                              " U00A3 Return"));
    const Bytes typed = {'x', 8, 0x82, 13, 0x9C, 0, 0x4B, 0x82, 27, 0x9C, 13};
    EXPECT_EQ(
        wait_for_screen(x.name(), expected::apply(kToFormBytes + typed), kLimitMs, "typed", p.pid),
        0);
}

// Alt+Enter is the window's own: it asks for full screen and back, the
// picture filling what it is given, and types nothing into the field.
TEST(WindowTyping, AltEnterTogglesFullScreen) {
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    test_files::TempDir dir;
    FullScreenManager manager(x.name());
    Program p;
    p.cwd = dir.path();
    ASSERT_TRUE(p.start({APPLY_BINARY}, x.name()));
    ASSERT_TRUE(wait_for_window(x.name(), p.pid, kLimitMs));
    ASSERT_TRUE(type_keys(x.name(), kToForm + " a"));
    const auto typed_a = expected::apply(kToFormBytes + Bytes{'a'});
    ASSERT_EQ(wait_for_screen(x.name(), typed_a, kLimitMs, "windowed", p.pid), 0);
    int x0, y0, w0, h0, x1, y1, w1, h1;
    ASSERT_TRUE(window_place(x.name(), p.pid, x0, y0, w0, h0));

    ASSERT_TRUE(type_keys(x.name(), "alt+Return"));
    ASSERT_TRUE(manager.serve(p.pid, true, kLimitMs)) << "no request for full screen";
    EXPECT_EQ(wait_for_screen(x.name(), typed_a, kLimitMs, "full-screen", p.pid), 0);
    ASSERT_TRUE(window_place(x.name(), p.pid, x1, y1, w1, h1));
    EXPECT_EQ(std::vector<int>({x1, y1, w1, h1}), std::vector<int>({0, 0, 800, 600}));

    ASSERT_TRUE(type_keys(x.name(), "alt+Return"));
    ASSERT_TRUE(manager.serve(p.pid, false, kLimitMs)) << "no request to leave full screen";
    ASSERT_TRUE(type_keys(x.name(), "b"));
    EXPECT_EQ(wait_for_screen(x.name(), expected::apply(kToFormBytes + Bytes{'a', 'b'}), kLimitMs,
                              "windowed-again", p.pid),
              0);
    ASSERT_TRUE(window_place(x.name(), p.pid, x1, y1, w1, h1));
    EXPECT_EQ(std::vector<int>({x1, y1, w1, h1}), std::vector<int>({x0, y0, w0, h0}));
}

} // namespace
