// Keys as the progressive keyboard protocol reports them give the PC the
// same bytes as the legacy sequences of the same keys; its answers to the
// start-up's questions are never keys.
#include "key_decoder.h"
#include "key_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using keycases::hex;

std::vector<unsigned char> keys_of(const std::string &bytes) {
    term::KeyDecoder d;
    std::vector<unsigned char> out;
    d.feed(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), 0, out);
    d.expire(1000, out); // a legacy lone Esc is decided by its wait
    return out;
}

TEST(CsiUKeys, SameBytesAsTheLegacySequences) {
    struct Case {
        const char *what;
        std::string reported, legacy;
        std::vector<unsigned char> pc;
        // Where the legacy bytes are ambiguous (Esc and a comma, or Alt with
        // it; NUL for Control with Space, 2 or @), what they give instead.
        std::vector<unsigned char> legacy_pc = {};
    } cases[] = {
        {"Esc", "\x1b[27u", "\x1b", {27}},
        {"Alt+x", "\x1b[120;3u", "\x1bx", {0, 0x2D}},
        {"Alt+Shift+x", "\x1b[120;4u", "\x1bX", {0, 0x2D}},
        {"Alt+3",
         "\x1b[51;3u",
         "\x1b"
         "3",
         {0, 0x7A}},
        {"Alt+comma", "\x1b[44;3u", "\x1b,", {','}, {27, ','}},
        {"Control+c", "\x1b[99;5u", "\x03", {3}},
        {"Control+Shift+c", "\x1b[99;6u", "\x03", {3}},
        {"Control+Space", "\x1b[32;5u", std::string(1, '\0'), {' '}, {0, 0x03}},
        {"Control+[", "\x1b[91;5u", "\x1b", {27}},
        {"Shift+Tab", "\x1b[9;2u", "\x1b[Z", {0, 0x0F}},
        {"Backspace", "\x1b[127u", "\x7f", {8}},
        {"a typed e acute", "\x1b[233u", "\xc3\xa9", {0x82}},
        {"keypad Enter", "\x1b[57414u", "\r", {13}},
        {"keypad 5", "\x1b[57404u", "5", {'5'}},
        {"keypad Up", "\x1b[57419u", "\x1b[A", {0, 0x48}},
        {"keypad Delete", "\x1b[57426u", "\x1b[3~", {0, 0x53}},
        {"Control+keypad Left", "\x1b[57417;5u", "\x1b[1;5D", {0, 0x73}},
        {"F3, which is no cursor report", "\x1b[13~", "\x1bOR", {0, 0x3D}},
        {"Caps Lock held: Alt+a all the same",
         "\x1b[97;67u",
         "\x1b"
         "a",
         {0, 0x1E}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hex(keys_of(c.reported)), hex(c.pc)) << c.what;
        EXPECT_EQ(hex(keys_of(c.legacy)), hex(c.legacy_pc.empty() ? c.pc : c.legacy_pc))
            << c.what << " (legacy)";
    }
}

TEST(CsiUKeys, WhatThePcHasNoKeyForGivesNothing) {
    for (const char *reported : {
             "\x1b[97;1:3u", // a release
             "\x1b[57441u",  // Shift alone
             "\x1b[57428u",  // a media key
             "\x1b[57376u",  // F13
             "\x1b[57427u",  // keypad 5 without Num Lock
             "\x1b[u",       // no key at all
         })
        EXPECT_EQ(hex(keys_of(reported)), "")
            << hex(std::vector<unsigned char>(reported, reported + strlen(reported)));
}

TEST(CsiUKeys, AnswersAmongTheKeysAreNotTyped) {
    term::KeyDecoder d;
    std::vector<unsigned char> out;
    const std::string in = "a\x1b[?1ub\x1b[?62;22cc";
    d.feed(reinterpret_cast<const unsigned char *>(in.data()), in.size(), 0, out);
    EXPECT_EQ(hex(out), hex({'a', 'b', 'c'}));
    EXPECT_EQ(d.replies().keyboard_flags(), 1);
    EXPECT_TRUE(d.replies().attributes());
}

} // namespace
