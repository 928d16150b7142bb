// The player itself, without a sound device: it keeps the song, the timer
// tick and the fade, and renders the chip's output into any buffer. The audio
// callback pulls from one of these; tools and tests pull from their own.
// Every member is safe to call from any thread.
#pragma once

#include "chip_resampler.h"
#include "turn_lock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class Copl;

namespace hsc {

// The PC timer the player ticks on: 1193182 / 65536 = 18.2065 Hz.
constexpr std::uint64_t kTimerClockHz = 1193182;
constexpr std::uint64_t kTimerDivisor = 65536;
// The chip runs at its own rate, whatever the output: at a lower one the
// emulators fold the top notes' upper partials back into the audible band.
constexpr int kChipRate = 49716;
// The output rate the program asks the device for; tools render at it too.
constexpr int kProgramRate = 48000;
// The fade lowers the level by one of this many equal steps a tick.
constexpr int kFadeSteps = 63;
// render() takes the lock for this many frames at a time.
constexpr std::size_t kRenderPiece = 256;

// What the player counts as it plays.
struct PlayerCounts {
    bool polling = false;       // ticks wait for poll()
    std::uint64_t ticks = 0;    // timer ticks since the start
    std::uint64_t worked = 0;   // ticks whose work is done (all of them unless polling)
    std::uint64_t pending = 0;  // ticks waiting for poll()
    bool fading = false;        // a fade was asked for
    int fade_step = 0;          // 0 = full level .. kFadeSteps = silent
    std::uint64_t ended_at = 0; // worked tick on which the song first ran into its end, 0 = not yet
};

// The counts, and where the song is.
struct PlayerState : PlayerCounts {
    bool playing = false; // a song is started and not stopped
    unsigned order = 0;   // song position the next row comes from
    unsigned row = 0;     // row the next row step plays
};

class SongRenderer {
  public:
    // Makes the chip a song plays on, at the chip's own rate and one sample a
    // frame; a measurement may play on another emulator (hsc/emulators).
    using ChipMaker = std::function<std::unique_ptr<Copl>()>;

    // On the player's own chip (nuked_opl2.h) unless told otherwise.
    explicit SongRenderer(int rate, ChipMaker make_chip = {});
    ~SongRenderer();
    SongRenderer(const SongRenderer &) = delete;
    SongRenderer &operator=(const SongRenderer &) = delete;

    // Starts the module from its first position with a fresh chip, replacing
    // any song playing; the first tick falls on the next rendered frame.
    // False, with nothing playing, when the module has no playable start.
    bool play(const std::uint8_t *module, bool polling);
    // In polling mode works off one pending tick; nothing otherwise.
    void poll();
    // Silence from the next rendered frame on; the tick stops too.
    void stop();
    // From the next tick on, one fade step a tick; the song runs on.
    void fade();

    // Mono 16-bit frames at rate(); zeros while nothing plays.
    void render(std::int16_t *out, std::size_t frames);
    // For a device that plays at another rate than asked; the song goes on.
    void set_rate(int rate);

    PlayerState state() const;
    int rate() const;
    // The most frames render() made while a call from another thread waited
    // for its turn: one piece (kRenderPiece) at most.
    std::uint64_t longest_wait_frames() const;

  private:
    struct Song;
    class Turn;

    void work_tick();
    void chip_frames(std::int16_t *out, std::size_t frames);
    void generate(std::int16_t *out, std::size_t frames);
    std::unique_ptr<ChipResampler> make_resampler(int rate);
    void clear_resampler();

    const ChipMaker make_chip_;

    mutable TurnLock lock_;
    mutable std::uint64_t longest_wait_frames_ = 0;
    int rate_;
    std::unique_ptr<ChipResampler> resampler_; // none at the chip's rate
    std::unique_ptr<Song> song_;
    // Counted in chip frames, kTimerClockHz a frame; a tick at kTickUnits.
    std::uint64_t tick_phase_ = 0;
    PlayerCounts counts_;
};

} // namespace hsc
