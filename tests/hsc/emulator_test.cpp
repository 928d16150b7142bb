// The player's emulator against AdPlug's unmodified one, on the songs and on
// register writes the songs never make, and renders that repeat whatever the
// memory they are made in held before.
#include "emulators.h"
#include "module_builder.h"
#include "song_renderer.h"
#include "test_songs.h"

#include <adplug/opl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hsc::Emulator;

std::vector<std::uint8_t> read_module(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Leaves freed heap memory full of set bits, where a player's next
// allocation is likely to land.
void dirty_the_heap() {
    std::vector<void *> blocks;
    for (std::size_t size = 1024; size <= std::size_t{256} * 1024; size += 1024) {
        void *p = std::malloc(size);
        std::memset(p, 0xff, size);
        blocks.push_back(p);
    }
    for (void *p : blocks)
        std::free(p);
}

// The song at the chip's own rate from its start to the end of its first
// pass, as the player plays it.
std::vector<std::int16_t> first_pass(Emulator emulator, const std::vector<std::uint8_t> &module) {
    hsc::SongRenderer player(hsc::kChipRate, hsc::chip_maker(emulator));
    EXPECT_TRUE(player.play(module.data(), false));
    std::vector<std::int16_t> out;
    constexpr std::size_t kSecond = hsc::kChipRate;
    constexpr int kLimitSeconds = 300;
    for (int s = 0; s < kLimitSeconds && player.state().ended_at == 0; ++s) {
        out.resize(out.size() + kSecond);
        player.render(out.data() + out.size() - kSecond, kSecond);
    }
    EXPECT_NE(player.state().ended_at, 0u) << "no end within " << kLimitSeconds << " s";
    return out;
}

// Where two renders part, for the message.
std::string first_difference(const std::vector<std::int16_t> &a,
                             const std::vector<std::int16_t> &b) {
    if (a.size() != b.size())
        return std::to_string(a.size()) + " against " + std::to_string(b.size()) + " frames";
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin());
    if (x == a.end()) return "none";
    const auto at = x - a.begin();
    return "frame " + std::to_string(at) + " (" + std::to_string(at / hsc::kChipRate) +
           " s): " + std::to_string(*x) + " against " + std::to_string(*y);
}

class EverySong : public testing::TestWithParam<fs::path> {};

TEST_P(EverySong, OplTwoCopyEqualsAdplugsOwnNukedSampleForSample) {
    const auto module = read_module(GetParam());
    ASSERT_FALSE(module.empty());
    const auto ours = first_pass(Emulator::kNuked, module);
    const auto adplugs = first_pass(Emulator::kNukedOpl3, module);
    EXPECT_TRUE(ours == adplugs) << "first difference: " << first_difference(ours, adplugs);
}

TEST_P(EverySong, RendersInOneProcessRepeatExactly) {
    const auto module = read_module(GetParam());
    ASSERT_FALSE(module.empty());
    const auto first = first_pass(hsc::kPlayerEmulator, module);
    dirty_the_heap();
    const auto second = first_pass(hsc::kPlayerEmulator, module);
    EXPECT_TRUE(first == second) << "first difference: " << first_difference(first, second);
}

std::vector<fs::path> song_files() {
    std::vector<fs::path> songs;
    for (const auto &entry : fs::directory_iterator(SONGS_DIR))
        if (entry.path().extension() == ".hsc") songs.push_back(entry.path());
    std::sort(songs.begin(), songs.end());
    return songs;
}

INSTANTIATE_TEST_SUITE_P(Songs, EverySong, testing::ValuesIn(song_files()),
                         [](const auto &info) { return info.param.stem().string(); });

// Writes to every register of the first bank, at random values and times:
// the rhythm mode, every waveform, key scaling, feedback, vibrato and tremolo
// depths, and envelopes cut off in any stage.
class RandomWrites : public testing::TestWithParam<unsigned> {};

TEST_P(RandomWrites, OplTwoCopyEqualsAdplugsOwnNuked) {
    std::mt19937 rng(GetParam());
    const auto ours = hsc::make_opl(Emulator::kNuked);
    const auto adplugs = hsc::make_opl(Emulator::kNukedOpl3);
    // The registers each write goes to: a base and how many follow it.
    constexpr std::pair<int, int> kRegisters[] = {
        {0x01, 1},    {0x08, 1},    {0xbd, 1}, {0x20, 0x16}, {0x40, 0x16}, {0x60, 0x16},
        {0x80, 0x16}, {0xe0, 0x16}, {0xa0, 9}, {0xb0, 9},    {0xc0, 9}};
    std::vector<short> a(4000), b(4000);
    std::uint64_t frame = 0;
    for (int step = 0; step < 200; ++step) {
        for (int w = static_cast<int>(rng() % 12); w > 0; --w) {
            const auto [base, count] = kRegisters[rng() % std::size(kRegisters)];
            const int reg = base + static_cast<int>(rng() % static_cast<unsigned>(count));
            int value = static_cast<int>(rng() & 0xff);
            if ((reg & 0xf0) == 0x60 && rng() % 3 == 0) value |= 0xf0; // fast attacks too
            ours->write(reg, value);
            adplugs->write(reg, value);
        }
        const int n = 1 + static_cast<int>(rng() % a.size());
        ours->update(a.data(), n);
        adplugs->update(b.data(), n);
        const auto [x, y] = std::mismatch(a.begin(), a.begin() + n, b.begin());
        ASSERT_EQ(x, a.begin() + n) << "frame " << frame + static_cast<std::uint64_t>(x - a.begin())
                                    << ": " << *x << " against " << *y;
        frame += static_cast<std::uint64_t>(n);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWrites, testing::Range(1u, 21u));

TEST(PlayerStart, ASlideBeforeAChannelsFirstNoteStaysSilentWhateverTheHeapHeld) {
    // A slide writes the channel's frequency registers as the player keeps
    // them; before any note they must hold what a reset chip holds: key off.
    hsc::ModuleBuilder m;
    m.instrument(0, test_songs::kSine).order({0}).cell(0, 0, 0, 0, 0x11);
    const auto module = m.image();
    for (Emulator emulator : hsc::kAllEmulators) {
        dirty_the_heap();
        hsc::SongRenderer player(hsc::kChipRate, hsc::chip_maker(emulator));
        ASSERT_TRUE(player.play(module.data(), false));
        std::vector<std::int16_t> out(hsc::kChipRate / 2);
        player.render(out.data(), out.size());
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t v) { return v == 0; }))
            << hsc::emulator_name(emulator);
    }
}

} // namespace
