#include "song_renderer.h"

#include "playable_copy.h"

#include <adplug/fprovide.h>
#include <adplug/hsc.h>
#include <binstr.h>

#include <algorithm>
#include <vector>

namespace hsc {

namespace {

// Hands AdPlug's loader a module that is already in memory.
class MemoryProvider : public CFileProvider {
  public:
    explicit MemoryProvider(std::vector<std::uint8_t> &bytes) : bytes_(bytes) {}
    binistream *open(std::string) const override {
        return new binisstream(bytes_.data(), bytes_.size());
    }
    void close(binistream *f) const override { delete f; }

  private:
    std::vector<std::uint8_t> &bytes_;
};

} // namespace

struct SongRenderer::Song {
    Song(Emulator emulator, int rate) : chip(emulator, rate), player(&chip.opl()) {}
    OplChip chip;
    ChscPlayer player;
};

SongRenderer::SongRenderer(int rate, Emulator emulator)
    : rate_(rate), emulator_(emulator),
      frame_units_per_tick_(static_cast<std::uint64_t>(rate) * timer_divisor) {}

SongRenderer::~SongRenderer() = default;

bool SongRenderer::play(const std::uint8_t *module, bool polling) {
    std::vector<std::uint8_t> bytes = playable_copy(module);
    // Loading takes about 0.2 ms, and the emulators share tables between their
    // instances: build the new chip and drop the old one while no frame renders.
    std::lock_guard lock(mutex_);
    song_.reset();
    if (!bytes.empty()) {
        song_ = std::make_unique<Song>(emulator_, rate_);
        // The loader insists on the extension even for memory streams.
        if (!song_->player.load("song.hsc", MemoryProvider(bytes))) song_.reset();
    }
    polling_ = polling;
    tick_phase_ = frame_units_per_tick_;
    ticks_ = worked_ = pending_ = 0;
    fading_ = false;
    fade_step_ = 0;
    ended_at_ = 0;
    return song_ != nullptr;
}

void SongRenderer::poll() {
    std::lock_guard lock(mutex_);
    if (song_ && polling_ && pending_ > 0) {
        --pending_;
        work_tick();
    }
}

void SongRenderer::stop() {
    std::lock_guard lock(mutex_);
    song_.reset();
    pending_ = 0;
    fading_ = false;
    fade_step_ = 0;
}

void SongRenderer::fade() {
    std::lock_guard lock(mutex_);
    if (song_) fading_ = true;
}

void SongRenderer::work_tick() {
    if (fading_ && fade_step_ < fade_steps) ++fade_step_;
    ++worked_;
    if (!song_->player.update() && ended_at_ == 0) ended_at_ = worked_;
}

// The fade scales the chip's mixed output, which scales every voice alike: the
// level falls in equal linear steps (36/63 of it after 27 ticks). Raising the
// operators' attenuation instead would fall in 0.75 dB steps, not equal ones,
// and fight the song's own volume effects.
void SongRenderer::generate(std::int16_t *out, std::size_t frames) {
    if (fade_step_ >= fade_steps) {
        std::fill(out, out + frames, 0);
        return;
    }
    song_->chip.generate(out, frames);
    if (fade_step_ == 0) return;
    const int level = fade_steps - fade_step_;
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<std::int16_t>(out[i] * level / fade_steps);
}

void SongRenderer::render(std::int16_t *out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    while (frames > 0) {
        if (!song_) {
            std::fill(out, out + frames, 0);
            return;
        }
        if (tick_phase_ >= frame_units_per_tick_) {
            tick_phase_ -= frame_units_per_tick_;
            ++ticks_;
            if (polling_)
                ++pending_;
            else
                work_tick();
        }
        const std::uint64_t to_tick =
            (frame_units_per_tick_ - tick_phase_ + timer_clock_hz - 1) / timer_clock_hz;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(to_tick, frames));
        generate(out, n);
        tick_phase_ += n * timer_clock_hz;
        out += n;
        frames -= n;
    }
}

PlayerState SongRenderer::state() const {
    std::lock_guard lock(mutex_);
    PlayerState s;
    s.playing = song_ != nullptr;
    s.polling = polling_;
    s.ticks = ticks_;
    s.worked = worked_;
    s.pending = pending_;
    s.fading = fading_;
    s.fade_step = fade_step_;
    if (song_) {
        s.order = song_->player.getorder();
        s.row = song_->player.getrow();
    }
    s.ended_at = ended_at_;
    return s;
}

} // namespace hsc
