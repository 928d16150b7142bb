/*
 * Isolates one channel of a module and renders a module into a mono buffer. solo_channel works on
 * a copy, so the same module can be soloed again for another channel, and its result can go
 * straight to render_frames.
 */
#include "channel_render.h"

#include "module_layout.h"
#include "song_renderer.h"

namespace qtx::songcheck {

std::vector<std::uint8_t> solo_channel(const std::vector<std::uint8_t> &module, unsigned channel) {
    std::vector<std::uint8_t> copy = module;
    const std::size_t patterns = hsc::pattern_count(module.data());
    for (std::size_t p = 0; p < patterns; ++p)
        for (std::size_t row = 0; row < hsc::kRowsPerPattern; ++row)
            for (unsigned c = 0; c < hsc::kChannels; ++c) {
                const std::size_t at = hsc::cell_offset(p, row, c);
                // A cell is two bytes; one that would reach past the end of the data is skipped.
                if (c == channel || at + 1 >= copy.size()) continue;
                // A change cell's second byte is the instrument, not an effect;
                // and a slide keys the channel on again.
                const std::uint8_t command = copy[at + 1] >> 4;
                // The instrument byte must go together with its note. Left beside kNoNote it would
                // be read as an effect: instrument 1 would become effect 01, which leaves the
                // pattern.
                if (hsc::is_instrument_change(copy[at]) || command == 1 || command == 2)
                    copy[at + 1] = 0;
                copy[at] = hsc::kNoNote;
            }
    return copy;
}

std::vector<std::int16_t> render_frames(const std::vector<std::uint8_t> &module, std::size_t frames,
                                        int rate) {
    std::vector<std::int16_t> out(frames);
    hsc::SongRenderer player(rate);
    // If play refuses the module, the buffer keeps its zeros and the caller gets silence of the
    // full length.
    if (player.play(module.data(), false)) player.render(out.data(), out.size());
    return out;
}

} // namespace qtx::songcheck
