// The songs kept in the repository: each module matches its score and the
// image the program holds, follows the rules of the format, and meets its
// loop target in the state it first met it.
#include "module_check.h"
#include "module_layout.h"
#include "score_compiler.h"
#include "song_passes.h"
#include "songs.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Names of the .score files in SONGS_DIR, without the extension. A directory is listed in no fixed
// order, so they are sorted; the song table test compares against that order.
std::vector<std::string> scores() {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(SONGS_DIR))
        if (e.path().extension() == ".score") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

using test_files::read_bytes;
using test_files::read_file;

TEST(SongTable, HoldsTenSongsEachScoreOnce) {
    std::vector<std::string> names;
    for (const Song &s : kSongs)
        names.push_back(s.name);
    EXPECT_EQ(names.size(), 10u) << "F1-F10 choose among ten songs";
    // The table keeps its own order, so its names are sorted before comparing. Equal lists then
    // rule out a missing score, an entry without one and a song entered twice.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, scores());
}

class CommittedSong : public ::testing::TestWithParam<std::string> {
  protected:
    fs::path dir = SONGS_DIR;
};

TEST_P(CommittedSong, ModuleAndProgramImageAreItsScoreCompiled) {
    const std::string name = GetParam();
    qtx::tools::CompiledSong song = qtx::tools::compile_score(read_file(dir / (name + ".score")));
    for (const auto &e : song.errors)
        ADD_FAILURE() << qtx::tools::format_diagnostic(name + ".score", e);
    ASSERT_TRUE(song.ok());
    EXPECT_EQ(song.name, name);
    ASSERT_TRUE(fs::exists(dir / (name + ".hsc"))) << "compile the score into " << name << ".hsc";
    // Comparing inside EXPECT_TRUE makes a mismatch print the command that renews the module, not
    // the bytes of both images.
    EXPECT_TRUE(read_bytes(dir / (name + ".hsc")) == song.image)
        << name << ".hsc is out of date: run songc " << name << ".score -o " << name << ".hsc";

    const auto entry = std::find_if(std::begin(kSongs), std::end(kSongs),
                                    [&](const Song &s) { return s.name == name; });
    ASSERT_NE(entry, std::end(kSongs)) << name << " is not in the song table";
    EXPECT_TRUE(std::vector<std::uint8_t>(entry->module, entry->module + entry->size) == song.image)
        << "the program holds another image of " << name;
}

TEST_P(CommittedSong, FollowsTheFormat) {
    const std::string name = GetParam();
    const std::vector<std::uint8_t> module = read_bytes(dir / (name + ".hsc"));
    ASSERT_FALSE(module.empty());
    hsc::ModuleReport report = hsc::check_module(module.data(), module.size());
    for (const std::string &p : report.problems)
        ADD_FAILURE() << name << ": " << p;
    // Trailing bytes: 00 FF, or FF alone where the size leaves one byte.
    const std::size_t trailing = module.size() - report.played_bytes;
    // The subtraction is unsigned: were played_bytes larger than the file, the result would wrap
    // to a huge number and fail here too, before the last two bytes are looked at.
    ASSERT_TRUE(trailing == 1 || trailing == 2);
    EXPECT_EQ(module.back(), 0xFF);
    if (trailing == 2) {
        EXPECT_EQ(module[module.size() - 2], 0x00);
    }
    // The channels start with slots 0-8: each must be an instrument that sounds.
    for (std::size_t slot = 0; slot < hsc::kChannels; ++slot) {
        const auto first = module.begin() + static_cast<long>(hsc::instrument_offset(slot));
        EXPECT_TRUE(std::any_of(first, first + hsc::kInstrumentBytes,
                                [](std::uint8_t b) { return b != 0; }))
            << "slot " << slot << " is empty";
    }
}

// What a channel keeps from earlier rows: its instrument and the volume and
// feedback effects that outlast a note.
struct ChannelState {
    int instrument = 0;
    int carrier_level = -1, modulator_level = -1, feedback = -1; // -1: the instrument's own
    // Compares the stored numbers, so -1 and a level equal to the instrument's own differ until
    // resolved() fills in the -1.
    bool operator==(const ChannelState &) const = default;
};

struct SongState {
    std::array<ChannelState, hsc::kChannels> channels;
    int speed = -1; // -1: the player's start speed
};

// Applies one row's effects and instrument changes; marks the channels that
// start a note on it. True when the row ends the pattern with a break.
bool play_row(const std::vector<std::uint8_t> &m, std::size_t pattern, std::size_t row,
              SongState &state, std::array<bool, hsc::kChannels> *notes = nullptr) {
    bool breaks = false;
    for (std::size_t ch = 0; ch < hsc::kChannels; ++ch) {
        const std::uint8_t *cell = &m[hsc::cell_offset(pattern, row, ch)];
        ChannelState &c = state.channels[ch];
        if (hsc::is_instrument_change(cell[0])) {
            c = ChannelState{cell[1] & 0x7F};
            continue;
        }
        const int x = cell[1] & 0x0F;
        const bool additive =
            hsc::instrument_at(&m[hsc::instrument_offset(c.instrument)]).feedback_connection & 1;
        switch (cell[1] >> 4) {
        case 0x6:
            c.feedback = x;
            break;
        case 0xA:
            c.carrier_level = 4 * x;
            break;
        case 0xB:
            c.modulator_level = 4 * x;
            break;
        case 0xC:
            c.carrier_level = 4 * x;
            if (additive) c.modulator_level = 4 * x;
            break;
        case 0xF:
            state.speed = x;
            break;
        default:
            break;
        }
        if (notes && cell[0] >= 1 && cell[0] <= hsc::kHighestNote) (*notes)[ch] = true;
        breaks = breaks || cell[1] == 0x01;
    }
    return breaks;
}

// The state each channel is in when it first plays a note from order
// position `from` on, entered with `state`: a channel silent there may first
// play a pattern or more later. Channels that never play again report their
// state at the end of the order list.
SongState heard_state(const std::vector<std::uint8_t> &m, std::size_t from, SongState state) {
    SongState heard = state;
    std::array<bool, hsc::kChannels> done{};
    for (std::size_t pos = from; pos < hsc::kPlayedPositions; ++pos) {
        const std::uint8_t pattern = m[hsc::kOrderOffset + pos];
        if (!hsc::is_pattern_entry(pattern)) break;
        for (std::size_t row = 0; row < hsc::kRowsPerPattern; ++row) {
            std::array<bool, hsc::kChannels> notes{};
            const bool breaks = play_row(m, pattern, row, state, &notes);
            if (pos == from && row == 0) heard.speed = state.speed;
            for (std::size_t ch = 0; ch < hsc::kChannels; ++ch)
                if (!done[ch]) {
                    heard.channels[ch] = state.channels[ch];
                    done[ch] = notes[ch];
                }
            if (breaks) break;
        }
    }
    return heard;
}

TEST_P(CommittedSong, LoopTargetSoundsAsItDidTheFirstTime) {
    const std::string name = GetParam();
    const std::vector<std::uint8_t> m = read_bytes(dir / (name + ".hsc"));
    ASSERT_GT(m.size(), hsc::kPatternOffset);
    SongState state;
    for (std::size_t ch = 0; ch < hsc::kChannels; ++ch)
        state.channels[ch].instrument = static_cast<int>(ch);
    const unsigned target = hsc::loop_target(m.data());
    SongState first_arrival = state;
    for (std::size_t pos = 0; pos < hsc::kPlayedPositions; ++pos) {
        const std::uint8_t e = m[hsc::kOrderOffset + pos];
        if (!hsc::is_pattern_entry(e)) break;
        if (pos == target) first_arrival = state;
        for (std::size_t row = 0; row < hsc::kRowsPerPattern; ++row) {
            const bool breaks = play_row(m, e, row, state);
            bool jumps = false;
            for (std::size_t ch = 0; ch < hsc::kChannels; ++ch) {
                const std::uint8_t *cell = &m[hsc::cell_offset(e, row, ch)];
                jumps = jumps || (!hsc::is_instrument_change(cell[0]) && (cell[1] >> 4) == 0xD);
            }
            ASSERT_FALSE(jumps) << "position jumps inside patterns are not followed here";
            if (breaks) break;
        }
    }
    const SongState first = heard_state(m, target, first_arrival);
    const SongState again = heard_state(m, target, state);
    EXPECT_EQ(again.speed, first.speed) << "the loop target does not set the speed";
    // An effect that restores the instrument's own value changes nothing.
    const auto resolved = [&](ChannelState c) {
        const hsc::Instrument ins = hsc::instrument_at(&m[hsc::instrument_offset(c.instrument)]);
        if (c.carrier_level < 0) c.carrier_level = ins.carrier_level & 0x3F;
        if (c.modulator_level < 0) c.modulator_level = ins.modulator_level & 0x3F;
        if (c.feedback < 0) c.feedback = (ins.feedback_connection >> 1) & 7;
        return c;
    };
    for (std::size_t ch = 0; ch < hsc::kChannels; ++ch) {
        const ChannelState a = resolved(first.channels[ch]), b = resolved(again.channels[ch]);
        EXPECT_TRUE(a == b) << "channel " << ch << " after the loop: instrument " << b.instrument
                            << ", levels " << b.carrier_level << "/" << b.modulator_level
                            << ", feedback " << b.feedback << "; the first time: instrument "
                            << a.instrument << ", levels " << a.carrier_level << "/"
                            << a.modulator_level << ", feedback " << a.feedback;
    }
}

// scores() runs while gtest registers the tests, before the first one starts, so a new .score file
// is tested without a change here. Its name also becomes part of the test name, where gtest
// accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Committed, CommittedSong, ::testing::ValuesIn(scores()),
                         [](const auto &info) { return info.param; });

} // namespace
