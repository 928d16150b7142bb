// Module length from the order list, the player's safe copy, and the checker.
#include "test_songs.h"

#include "module_check.h"
#include "playable_copy.h"
#include "song_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using hsc::ModuleBuilder;

// Room for any pattern the list names, whatever the count says.
std::vector<std::uint8_t> with_order(std::initializer_list<std::uint8_t> order) {
    // The image starts zeroed, so its patterns are empty and its instruments all zero.
    std::vector<std::uint8_t> image(hsc::kPatternOffset + hsc::kMaxPatterns * hsc::kPatternBytes);
    // Filling the whole list with FF first puts an end marker behind whatever order is given. The
    // order must not be longer than kOrderLength, or the copy would run on past the list.
    std::fill_n(image.begin() + hsc::kOrderOffset, hsc::kOrderLength, 0xFF);
    std::copy(order.begin(), order.end(), image.begin() + hsc::kOrderOffset);
    return image;
}

TEST(ModuleLayout, PatternCountFromTheOrderListBeforeItsEnd) {
    struct Case {
        std::initializer_list<std::uint8_t> order;
        std::size_t patterns;
    };
    // The count is the highest pattern number before the end plus one, not the number of entries:
    // 3, 0, 1 gives 4, because patterns 0 to 3 must all be present. A first entry that is no
    // pattern gives 0.
    const Case cases[] = {
        {{0}, 1},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
        {{3, 0, 1}, 4},
        {{0, 4, 0x81}, 5},    // a jump is no pattern
        {{0, 1, 0xFF, 7}, 2}, // after the end nothing counts
        {{0, 2, 0xB2, 9}, 3}, // every byte from B2 up ends the list
        {{0xFF}, 0},          // no first pattern: nothing to play
        {{0x80, 0}, 0},
        {{0x40, 0}, 0}, // no pattern number
        {{0, 49}, 50},
    };
    for (const Case &c : cases) {
        auto image = with_order(c.order);
        EXPECT_EQ(hsc::pattern_count(image.data()), c.patterns);
        // Without a first pattern there is nothing the player reads.
        if (c.patterns == 0) {
            EXPECT_EQ(hsc::module_size(image.data()), 0u);
        }
    }
}

TEST(ModuleLayout, PlayableCopyKeepsThePlayerInsideItsTables) {
    ModuleBuilder m;
    // Positions 2 and 3 jump to each other: 0x83 leads to position 3 and 0x82 back to position 2,
    // so following them would never reach a pattern. 0x80 leads to position 0, which holds pattern
    // 0.
    m.instrument(0, test_songs::kSine).order({0, 1, 0x83, 0x82, 2, 0x80});
    m.cell(1, 0, 0, 0x80, 0xC8); // instrument 200 does not exist
    auto copy = hsc::playable_copy(m.image().data());
    const std::uint8_t *order = copy.data() + hsc::kOrderOffset;
    EXPECT_EQ(order[2], 0xFF); // lands on a jump
    EXPECT_EQ(order[3], 0xFF); // lands on a jump
    EXPECT_EQ(order[5], 0x80); // lands on a pattern: kept
    // This is the second byte of pattern 1's first cell. 0xC8 (200) loses its top bit and becomes
    // 0x48 (72).
    EXPECT_EQ(copy[hsc::kPatternOffset + hsc::kPatternBytes + 1], 0x48);

    // A module that cannot start plays nothing, and stops what played.
    auto song = test_songs::held_tone();
    // The good song is started first, so that the last check shows the failed start ending it and
    // not merely a player that never ran.
    auto broken = with_order({0xFF});
    hsc::SongRenderer player(hsc::kProgramRate);
    player.play(song.data(), false);
    EXPECT_FALSE(player.play(broken.data(), false));
    EXPECT_FALSE(player.state().playing);
}

struct Fault {
    const char *what;
    // It takes the vector itself, not a pointer to its bytes, because some faults change the
    // length.
    std::function<void(std::vector<std::uint8_t> &)> apply;
    // Part of the expected message; the rest of the wording is free.
    const char *reported;
};

TEST(ModuleCheck, SoundModulesPass) {
    for (const auto &image : {test_songs::tune(), test_songs::held_tone()}) {
        hsc::ModuleReport r = hsc::check_module(image.data(), image.size());
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(r.problems.empty()) << r.problems.front();
        // These images carry two bytes after the last pattern that do not count as played. The
        // check below takes them off and still finds both patterns.
        EXPECT_EQ(r.played_bytes + 2, image.size());
    }
    auto tune = test_songs::tune();
    EXPECT_EQ(hsc::check_module(tune.data(), tune.size() - 2).patterns, 2u);
}

TEST(ModuleCheck, EachFaultIsReported) {
    constexpr std::size_t kOrder = hsc::kOrderOffset;
    constexpr std::size_t kCell0 = hsc::kPatternOffset; // pattern 0, row 0, channel 0
    // Each entry breaks one thing in a fresh tune. The short image loses three bytes because the
    // last two are not part of a pattern, so only the third cuts into one. Values are chosen just
    // for the rule they break: 0x33 is pattern 51, above the highest number 49, and the low half
    // of 0x6A is feedback 10.
    const Fault faults[] = {
        {"short image", [](auto &m) { m.resize(m.size() - 3); }, "shorter than"},
        {"trailing bytes", [](auto &m) { m.resize(m.size() + 5); }, "follow the last pattern"},
        {"no start", [](auto &m) { m[kOrder] = 0xFF; }, "position 0"},
        {"pattern number", [](auto &m) { m[kOrder + 1] = 0x33; }, "pattern numbers go up to"},
        {"jump to a jump",
         [](auto &m) {
             // Pattern 1 comes first so that the count stays at 2. Position 1 then jumps to
             // position 0, which is allowed, and position 2 jumps to position 1, which holds a
             // jump: the fault.
             m[kOrder] = 1;
             m[kOrder + 1] = 0x80;
             m[kOrder + 2] = 0x81;
         },
         "does not hold a pattern"},
        {"jump past the patterns", [](auto &m) { m[kOrder + 2] = 0x85; }, "jump target"},
        {"junk after the end", [](auto &m) { m[kOrder + 10] = 0x01; }, "follows the end marker"},
        {"odd end marker", [](auto &m) { m[kOrder + 2] = 0xC0; }, "end marker as FF"},
        {"instrument number",
         [](auto &m) {
             // A first byte of 0x80 makes the second an instrument number, here 0x90, or 144.
             m[kCell0] = 0x80;
             m[kCell0 + 1] = 0x90;
         },
         "instrument number 144"},
        {"empty instrument",
         [](auto &m) {
             m[kCell0] = 0x80;
             m[kCell0 + 1] = 40;
         },
         "instrument 40, which is empty"},
        {"note byte", [](auto &m) { m[kCell0] = 0x65; }, "no note"},
        {"feedback", [](auto &m) { m[kCell0 + 1] = 0x6A; }, "feedback 10"},
        {"connection byte", [](auto &m) { m[8] = 0x31; }, "bits 7-4"},
        {"waveform", [](auto &m) { m[9] = 4; }, "waveforms"},
    };
    for (const Fault &f : faults) {
        auto image = test_songs::tune();
        f.apply(image);
        hsc::ModuleReport r = hsc::check_module(image.data(), image.size());
        // All problems are searched, since one fault may bring several messages and the expected
        // one need not be first.
        bool found = false;
        for (const std::string &p : r.problems)
            found = found || p.find(f.reported) != std::string::npos;
        EXPECT_TRUE(found) << f.what << ": "
                           << (r.problems.empty() ? "nothing reported" : r.problems.front());
    }
    // A hundred bytes cannot hold even one pattern, so the checker has to report this from the
    // size it is given.
    std::vector<std::uint8_t> tiny(100);
    EXPECT_FALSE(hsc::check_module(tiny.data(), tiny.size()).problems.empty());
}

} // namespace
