// Any bytes as a module image: the checker reports on them without reading
// past them, and the player plays whatever module they hold in full: through
// the renderer and its chip for a few ticks, then on a chip that only takes
// the register writes through the song's end and its loop, effects and jumps
// as written, its state held inside its tables.
#include "module_check.h"
#include "module_layout.h"
#include "playable_copy.h"
#include "song_renderer.h"
#include "zeroed_hsc_player.h"

#include <adplug/fprovide.h>
#include <adplug/silentopl.h>
#include <binstr.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kRenderedTicks = 3;
constexpr std::size_t kFramesPerTick = hsc::kChipRate * hsc::kTimerDivisor / hsc::kTimerClockHz + 1;
// Every position of the order list twice at the player's first speed, on
// through the song's end and its loop, as the renderer plays it.
constexpr int kTicks = 2 * 51 * 64 * 2;

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The module as the renderer hands it to the player's loader.
class Bytes : public CFileProvider {
  public:
    explicit Bytes(std::vector<std::uint8_t> &bytes) : bytes_(bytes) {}
    binistream *open(std::string) const override {
        return new binisstream(bytes_.data(), bytes_.size());
    }
    void close(binistream *f) const override { delete f; }

  private:
    std::vector<std::uint8_t> &bytes_;
};

// The player's own state after each tick, which must stay inside its tables
// (AdPlug's code is not instrumented, so a read past them would go unseen):
// a position of the order list, a pattern it holds, a row, an instrument.
class WatchedPlayer : public hsc::ZeroedHscPlayer {
  public:
    using ZeroedHscPlayer::ZeroedHscPlayer;
    void check() const {
        if (songpos >= hsc::kOrderLength) fail("the player went past the order list");
        // A jump or the end is followed at once to the pattern it leads to.
        std::uint8_t entry = song[songpos];
        if (hsc::is_jump_entry(entry)) entry = song[hsc::jump_target(entry)];
        if (hsc::is_end_entry(entry)) entry = song[0];
        if (!hsc::is_pattern_entry(entry) || entry >= hsc::kMaxPatterns)
            fail("the player is led to a pattern it does not hold");
        if (pattpos >= hsc::kRowsPerPattern) fail("the player went past a pattern's rows");
        for (const hscchan &c : channel)
            if (c.inst >= hsc::kInstrumentCount)
                fail("a channel holds an instrument past the table");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const hsc::ModuleReport report = hsc::check_module(data, size);
    if (size < hsc::kPatternOffset) {
        if (report.problems.empty()) fail("a cut-off image passed the check");
        return 0;
    }
    const std::size_t need = hsc::module_size(data);
    if (report.played_bytes != need) fail("the check counts other bytes than the player reads");
    if (need == 0 || need > size) return 0;

    static hsc::SongRenderer renderer(hsc::kChipRate);
    if (!renderer.play(data, false)) return 0;
    std::vector<std::int16_t> out(kFramesPerTick);
    for (std::size_t t = 0; t < kRenderedTicks; ++t) {
        renderer.render(out.data(), out.size());
        if (t == 0) renderer.fade();
    }
    renderer.stop();

    std::vector<std::uint8_t> copy = hsc::playable_copy(data);
    CSilentopl chip;
    WatchedPlayer player(&chip);
    if (!player.load("song.hsc", Bytes(copy)))
        fail("the renderer played a module its loader refuses");
    player.rewind(0);
    for (int tick = 0; tick < kTicks; ++tick) {
        player.update();
        player.check();
    }
    return 0;
}
