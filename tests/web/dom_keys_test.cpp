// Browser key presses give the bytes the PC keyboard gives for the same keys.
#include "dom_keys.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<unsigned char>;
using con::DomModifiers;

struct Case {
    const char *key;
    DomModifiers mods;
    Bytes bytes;
};

const DomModifiers NONE{}, SHIFT{true, false, false}, CTRL{false, true, false},
    ALT{false, false, true};

TEST(DomKeys, GiveThePcKeyBytes) {
    const Case cases[] = {
        // Extended keys: 0, then the scan code for the key and its modifier.
        {"F1", NONE, {0, 0x3B}},
        {"F10", NONE, {0, 0x44}},
        {"F12", NONE, {0, 0x86}},
        {"F1", SHIFT, {0, 0x54}},
        {"F1", CTRL, {0, 0x5E}},
        {"F10", ALT, {0, 0x71}},
        {"ArrowUp", NONE, {0, 0x48}},
        {"ArrowDown", NONE, {0, 0x50}},
        {"ArrowLeft", NONE, {0, 0x4B}},
        {"ArrowRight", NONE, {0, 0x4D}},
        {"ArrowUp", SHIFT, {0, 0x48}},
        {"ArrowLeft", CTRL, {0, 0x73}},
        {"PageUp", NONE, {0, 0x49}},
        {"PageDown", NONE, {0, 0x51}},
        {"Home", NONE, {0, 0x47}},
        {"End", NONE, {0, 0x4F}},
        {"Insert", NONE, {0, 0x52}},
        {"Delete", NONE, {0, 0x53}},
        // Keys with a control code.
        {"Enter", NONE, {13}},
        {"Enter", CTRL, {10}},
        {"Escape", NONE, {27}},
        {"Backspace", NONE, {8}},
        {"Backspace", CTRL, {127}},
        {"Tab", NONE, {9}},
        {"Tab", SHIFT, {0, 0x0F}},
        // Typed characters in code page 437.
        {"a", NONE, {'a'}},
        {"A", SHIFT, {'A'}},
        {" ", NONE, {' '}},
        {"~", SHIFT, {'~'}},
        {"\xC3\xA9", NONE, {0x82}},  // é
        {"\xC3\x84", SHIFT, {0x8E}}, // Ä
        {"\xC2\xA3", SHIFT, {0x9C}}, // £
        {"\xE2\x82\xAC", NONE, {}},  // € is not in the code page
        {"\xE3\x81\x82", NONE, {}},  // nor is あ
        // Ctrl and Alt with letters and digits.
        {"c", CTRL, {3}},
        {"C", CTRL, {3}},
        {"x", ALT, {0, 0x2D}},
        {"1", ALT, {0, 0x78}},
        {"0", ALT, {0, 0x81}},
        // Keys that type nothing themselves.
        {"Shift", SHIFT, {}},
        {"Control", CTRL, {}},
        {"Dead", NONE, {}},
        {"CapsLock", NONE, {}},
        {"Unidentified", NONE, {}},
        {"", NONE, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(con::pc_bytes_of_dom_key(c.key, c.mods), c.bytes)
            << c.key << " shift " << c.mods.shift << " ctrl " << c.mods.ctrl << " alt "
            << c.mods.alt;
}

// The page keeps from the browser only what the programs read.
TEST(DomKeys, ThePageKeepsOnlyTheProgramsKeys) {
    struct Kept {
        const char *key;
        DomModifiers mods;
        bool kept;
    };
    const Kept cases[] = {
        {"F1", NONE, true},
        {"F5", NONE, true},
        {"F10", NONE, true},
        {"Backspace", NONE, true},
        {"Tab", NONE, true},
        {"Tab", SHIFT, true},
        {"Escape", NONE, true},
        {"Enter", NONE, true},
        {"ArrowLeft", NONE, true},
        {"PageDown", NONE, true},
        {"Home", NONE, true},
        {"End", NONE, true},
        {"a", NONE, true},
        {"A", SHIFT, true},
        {" ", NONE, true},
        {"\xC3\xA9", NONE, true},
        {"x", ALT, true},
        {"1", ALT, true},
        // The browser's: full screen, developer tools, reloads, history,
        // tabs, closing, zoom and the like.
        {"F11", NONE, false},
        {"F12", NONE, false},
        {"F5", CTRL, false},
        {"F5", SHIFT, false},
        {"F10", SHIFT, false},
        {"F4", ALT, false},
        {"ArrowLeft", ALT, false},
        {"ArrowRight", ALT, false},
        {"Home", ALT, false},
        {"Tab", CTRL, false},
        {"PageDown", CTRL, false},
        {"c", CTRL, false},
        {"+", CTRL, false},
        {"Enter", CTRL, false},
        {"Insert", NONE, false},
        {"Delete", NONE, false},
        {"Shift", SHIFT, false},
        {"Unidentified", NONE, false},
        {"AudioVolumeUp", NONE, false},
        {"", NONE, false},
    };
    for (const Kept &c : cases)
        EXPECT_EQ(con::page_keeps_dom_key(c.key, c.mods), c.kept)
            << c.key << " shift " << c.mods.shift << " ctrl " << c.mods.ctrl << " alt "
            << c.mods.alt;
}

} // namespace
