#include "song_renderer.h"

#include "nuked_opl2.h"
#include "playable_copy.h"
#include "zeroed_hsc_player.h"

#include <adplug/fprovide.h>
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

constexpr std::uint64_t kTickUnits = static_cast<std::uint64_t>(kChipRate) * kTimerDivisor;

} // namespace

// A turn under the lock; a call's turn records what it waited for.
class SongRenderer::Turn {
  public:
    explicit Turn(const SongRenderer &r, std::uint64_t rendering = 0)
        : r_(r), rendering_(rendering) {
        const std::uint64_t waited = r_.lock_.lock();
        if (rendering_ == 0 && waited > r_.longest_wait_frames_) r_.longest_wait_frames_ = waited;
    }
    ~Turn() { r_.lock_.unlock(rendering_); }
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;

  private:
    const SongRenderer &r_;
    const std::uint64_t rendering_;
};

struct SongRenderer::Song {
    explicit Song(std::unique_ptr<Copl> opl) : chip(std::move(opl)), player(chip.get()) {}
    std::unique_ptr<Copl> chip;
    ZeroedHscPlayer player;
};

SongRenderer::SongRenderer(int rate, ChipMaker make_chip)
    : make_chip_(std::move(make_chip)), rate_(rate), resampler_(make_resampler(rate)) {}

// At the chip's own rate the output is the chip's frames as they are.
std::unique_ptr<ChipResampler> SongRenderer::make_resampler(int rate) {
    if (rate == kChipRate) return nullptr;
    return make_chip_resampler(kChipRate, rate, [this](std::int16_t *out, std::size_t frames) {
        chip_frames(out, frames);
    });
}

void SongRenderer::clear_resampler() {
    if (resampler_) resampler_->clear();
}

void SongRenderer::set_rate(int rate) {
    Turn turn(*this);
    if (rate == rate_) return;
    rate_ = rate;
    resampler_ = make_resampler(rate);
}

int SongRenderer::rate() const {
    Turn turn(*this);
    return rate_;
}

SongRenderer::~SongRenderer() = default;

bool SongRenderer::play(const std::uint8_t *module, bool polling) {
    std::vector<std::uint8_t> bytes = playable_copy(module);
    // Some emulators share tables between their instances: build the new chip
    // and drop the old one while no frame renders.
    Turn turn(*this);
    song_.reset();
    clear_resampler();
    if (!bytes.empty()) {
        song_ = std::make_unique<Song>(make_chip_ ? make_chip_() : std::make_unique<NukedOpl2>());
        // The loader insists on the extension even for memory streams.
        if (!song_->player.load("song.hsc", MemoryProvider(bytes))) song_.reset();
    }
    counts_ = PlayerCounts{};
    counts_.polling = polling;
    tick_phase_ = kTickUnits;
    return song_ != nullptr;
}

void SongRenderer::poll() {
    Turn turn(*this);
    if (song_ && counts_.polling && counts_.pending > 0) {
        --counts_.pending;
        work_tick();
    }
}

void SongRenderer::stop() {
    Turn turn(*this);
    song_.reset();
    clear_resampler();
    counts_.pending = 0;
    counts_.fading = false;
    counts_.fade_step = 0;
}

void SongRenderer::fade() {
    Turn turn(*this);
    if (song_) counts_.fading = true;
}

void SongRenderer::work_tick() {
    if (counts_.fading && counts_.fade_step < kFadeSteps) ++counts_.fade_step;
    ++counts_.worked;
    if (!song_->player.update() && counts_.ended_at == 0) counts_.ended_at = counts_.worked;
}

// The fade scales the chip's mixed output, which scales every voice alike: the
// level falls in equal linear steps (36/63 of it after 27 ticks). Raising the
// operators' attenuation instead would fall in 0.75 dB steps, not equal ones,
// and fight the song's own volume effects.
void SongRenderer::generate(std::int16_t *out, std::size_t frames) {
    if (counts_.fade_step >= kFadeSteps) {
        std::fill(out, out + frames, 0);
        return;
    }
    song_->chip->update(out, static_cast<int>(frames));
    if (counts_.fade_step == 0) return;
    const int level = kFadeSteps - counts_.fade_step;
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<std::int16_t>(out[i] * level / kFadeSteps);
}

// In pieces, each a turn under the lock: a call from the program that asks
// meanwhile comes next, so it waits for one piece at most.
void SongRenderer::render(std::int16_t *out, std::size_t frames) {
    for (std::size_t at = 0; at < frames; at += kRenderPiece) {
        const std::size_t n = std::min(kRenderPiece, frames - at);
        Turn turn(*this, n);
        if (song_ && resampler_)
            resampler_->output(out + at, n);
        else if (song_)
            chip_frames(out + at, n);
        else
            std::fill(out + at, out + at + n, 0);
    }
}

// The resampler pulls these while render() holds the lock.
void SongRenderer::chip_frames(std::int16_t *out, std::size_t frames) {
    while (frames > 0) {
        if (tick_phase_ >= kTickUnits) {
            tick_phase_ -= kTickUnits;
            ++counts_.ticks;
            if (counts_.polling)
                ++counts_.pending;
            else
                work_tick();
        }
        const std::uint64_t to_tick =
            (kTickUnits - tick_phase_ + kTimerClockHz - 1) / kTimerClockHz;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(to_tick, frames));
        generate(out, n);
        tick_phase_ += n * kTimerClockHz;
        out += n;
        frames -= n;
    }
}

std::uint64_t SongRenderer::longest_wait_frames() const {
    Turn turn(*this);
    return longest_wait_frames_;
}

PlayerState SongRenderer::state() const {
    Turn turn(*this);
    PlayerState s{counts_};
    s.playing = song_ != nullptr;
    if (song_) {
        s.order = song_->player.getorder();
        s.row = song_->player.getrow();
    }
    return s;
}

} // namespace hsc
