/*
 * Builds four short modules in memory from fixed tables and arithmetic on the row number, with no
 * input or random choice. Each builder function sets its instruments, orders the single pattern 0,
 * fills that pattern's cells and returns the finished image. bench_songs() runs all four anew on
 * every call and pairs each image with a name.
 */
#include "bench_songs.h"

#include "module_builder.h"

namespace {

using hsc::Instrument;
using hsc::ModuleBuilder;

constexpr Instrument kSoftFm = {0x21, 0x21, 0x00, 0x1A, 0xF2, 0xF3, 0x35, 0x45, 0x06, 0, 0, 0x30};
constexpr Instrument kBrightFm = {0x01, 0x02, 0x00, 0x12, 0xF5, 0xF5, 0x77, 0x77, 0x0A, 0, 0, 0x30};
constexpr Instrument kOrgan = {0x22, 0x21, 0x04, 0x08, 0xF0, 0xF0, 0x0F, 0x0F, 0x01, 0, 0, 0x30};
constexpr Instrument kNoise = {0x00, 0x0F, 0x00, 0x00, 0xF8, 0xF8, 0xF8, 0xF8, 0x0E, 0, 0, 0x00};
constexpr Instrument kBass = {0x01, 0x01, 0x00, 0x10, 0xF6, 0xF7, 0x56, 0x56, 0x0C, 0, 0, 0x30};
constexpr Instrument kWobble = {0xE1, 0xE2, 0x00, 0x18, 0xA4, 0xA4, 0x24, 0x24, 0x08, 1, 2, 0x30};
constexpr Instrument kSquare = {0x11, 0x31, 0x02, 0x20, 0xC3, 0xC3, 0x13, 0x13, 0x04, 3, 1, 0x30};
constexpr Instrument kDrum = {0x00, 0x00, 0x00, 0x00, 0xF8, 0xF8, 0x68, 0x68, 0x00, 0, 0, 0x00};

std::vector<std::uint8_t> chords() {
    ModuleBuilder m;
    m.instrument(0, kSoftFm).instrument(1, kBrightFm).instrument(2, kOrgan).instrument(3, kBass);
    m.order({0});
    const std::uint8_t roots[4] = {37, 42, 44, 39};
    for (int bar = 0; bar < 4; ++bar) {
        const int row = bar * 16;
        m.cell(0, row, 0, roots[bar]).cell(0, row, 1, roots[bar] + 4);
        m.cell(0, row, 2, roots[bar] + 7).cell(0, row, 3, roots[bar] - 12);
        // Even steps modulo 6 cycle through 0, 2, 4, so the first bar, with root 37, gets 49, 51,
        // 53, 49 and so on.
        for (int step = 0; step < 16; step += 2)
            m.cell(0, row + step, 1, roots[bar] + 12 + (step % 6));
    }
    return m.image();
}

std::vector<std::uint8_t> percussive() {
    ModuleBuilder m;
    m.instrument(0, kNoise).instrument(1, kBass).instrument(2, kBrightFm);
    m.order({0});
    m.cell(0, 0, 8, 0, 0xF0);
    // Periods of 2, 4 and 3 rows coincide only every 12 rows, which keeps the mix of new notes
    // changing through the pattern.
    for (int row = 0; row < 64; ++row) {
        if (row % 2 == 0) m.cell(0, row, 0, 70 + (row % 8));
        if (row % 4 == 0) m.cell(0, row, 1, 25 + (row / 8) % 3);
        if (row % 3 == 0) m.cell(0, row, 2, 49 + (row % 12));
    }
    return m.image();
}

std::vector<std::uint8_t> modulated() {
    ModuleBuilder m;
    m.instrument(0, kWobble).instrument(1, kSquare).instrument(2, kOrgan);
    m.order({0});
    // One line climbs from 45 to 52 while the other, four rows later, falls from 57 to 50; only
    // row 32 passes 0x24.
    for (int row = 0; row < 64; row += 8) {
        m.cell(0, row, 0, 45 + row / 8);
        m.cell(0, row + 4, 1, 57 - row / 8);
        m.cell(0, row, 2, 33, row == 32 ? 0x24 : 0x00);
    }
    return m.image();
}

std::vector<std::uint8_t> rhythm() {
    ModuleBuilder m;
    m.instrument(0, kBass).instrument(6, kDrum).instrument(7, kDrum).instrument(8, kDrum);
    m.order({0});
    m.cell(0, 0, 0, 0, 0x05);
    for (int row = 0; row < 64; ++row) {
        if (row % 8 == 0) m.cell(0, row, 6, 25);
        if (row % 2 == 1) m.cell(0, row, 7, 61);
        if (row % 16 == 12) m.cell(0, row, 8, 73);
        // The bass steps up by 2 every 16 rows: 25, 27, 29, 31.
        if (row % 4 == 0) m.cell(0, row, 0, 25 + (row / 16) * 2);
    }
    return m.image();
}

} // namespace

// The order matters: background_cpu.cpp plays the first entry when it is given no song file, so
// moving "chords" changes what its figures measure.
std::vector<BenchSong> bench_songs() {
    return {{"chords", chords()},
            {"percussive", percussive()},
            {"modulated", modulated()},
            {"rhythm", rhythm()}};
}
