// Browser key presses give the bytes the PC keyboard gives for the same keys.
#include "dom_keys.h"

#include "cp437.h"
#include "key_cases.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<unsigned char>;
using con::DomModifiers;

// The three flags are positional: shift, ctrl, alt. All are bools, so a change of member order in
// DomModifiers would still compile and silently test the wrong keys.
const DomModifiers NONE{}, SHIFT{true, false, false}, CTRL{false, true, false},
    ALT{false, false, true};

// The key event's `key` value for each named key.
const char *const kDomNames[pckeys::kKeyCount] = {
    "F1",        "F2",         "F3",     "F4",        "F5",     "F6",       "F7",
    "F8",        "F9",         "F10",    "F11",       "F12",    "ArrowUp",  "ArrowDown",
    "ArrowLeft", "ArrowRight", "Home",   "End",       "PageUp", "PageDown", "Insert",
    "Delete",    "Enter",      "Escape", "Backspace", "Tab"};

TEST(DomKeys, GiveWhatEveryFrontEndGives) {
    // A named case indexes kDomNames by k.key, so that table must stay in the order of the pckeys
    // key numbers. Any other case appends its code point as UTF-8 to a key that starts empty each
    // time round.
    for (const keycases::KeyCase &k : keycases::cases()) {
        std::string key;
        if (k.named)
            key = kDomNames[k.key];
        else
            cp437::append_code_point(key, k.ch);
        EXPECT_EQ(con::pc_bytes_of_dom_key(key, k.mods), k.bytes) << k.name;
    }
}

// These names have several letters and must not be typed out: "Shift" gives no bytes at all, not
// an 'S'.
TEST(DomKeys, KeysThatTypeNothingGiveNothing) {
    for (const char *key : {"Shift", "Control", "Dead", "CapsLock", "Unidentified", ""})
        EXPECT_EQ(con::pc_bytes_of_dom_key(key, NONE), Bytes{}) << key;
}

// The page keeps from the browser only what the programs read.
TEST(DomKeys, ThePageKeepsOnlyTheProgramsKeys) {
    struct Kept {
        const char *key;
        DomModifiers mods;
        bool kept;
    };
    // The answer depends on key and modifiers together, so some keys stand on both sides: F5 is
    // kept alone but not with Control or Shift, Tab is kept with Shift but not with Control, and
    // Alt+x is kept while Alt+F4 is not.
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
    // EXPECT lets the remaining rows run after a mismatch. The message adds the modifiers because
    // several rows share a key name.
    for (const Kept &c : cases)
        EXPECT_EQ(con::page_keeps_dom_key(c.key, c.mods), c.kept)
            << c.key << " shift " << c.mods.shift << " ctrl " << c.mods.ctrl << " alt "
            << c.mods.alt;
}

} // namespace
