/*
 * Builds the player tests' songs as module images in memory, so no song files are needed.
 */
#include "test_songs.h"

namespace test_songs {

std::vector<std::uint8_t> held_tone(std::uint8_t note) {
    hsc::ModuleBuilder m;
    m.instrument(0, kSine).order({0}).cell(0, 0, 0, note);
    return m.image();
}

std::vector<std::uint8_t> tune() {
    hsc::ModuleBuilder m;
    m.instrument(0, kPluck).instrument(1, kPluck).instrument(2, kSine);
    m.order({0, 1});
    for (std::size_t p = 0; p < 2; ++p)
        for (std::size_t row = 0; row < 64; row += 4) {
            // The melody climbs seven notes and starts over: 37 to 43 in the first pattern, 40 to
            // 46 in the second.
            m.cell(p, row, 0, static_cast<std::uint8_t>(37 + (row / 4) % 7 + p * 3));
            if (row % 16 == 0) m.cell(p, row, 1, static_cast<std::uint8_t>(25 + p * 5));
        }
    m.cell(0, 0, 2, 61);
    return m.image();
}

} // namespace test_songs
