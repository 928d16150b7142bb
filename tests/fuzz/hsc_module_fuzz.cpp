// Any bytes as a module image: the checker reports on them without reading
// past them, and the player plays whatever module they hold in full: through
// the renderer and its chip for a few ticks, then on a chip that only takes
// the register writes for as long as the song runs, effects and jumps as
// written.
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
// Every position of the order list at the slowest speed, and the loop.
constexpr int kMaxTicks = 2 * 51 * 64 * 16;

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
    hsc::ZeroedHscPlayer player(&chip);
    if (!player.load("song.hsc", Bytes(copy)))
        fail("the renderer played a module its loader refuses");
    player.rewind(0);
    for (int tick = 0; tick < kMaxTicks && player.update(); ++tick) {
    }
    return 0;
}
