/*
 * Checks a whole score and, if nothing is wrong, lays it out as the module's bytes.
 * assemble_module runs the score, pattern and size checks one after another so that their faults
 * are reported together, then stops if the song holds any error. Only after that are the
 * instruments, order list, patterns and trailer written, relying on limits the checks have
 * established.
 */
#include "score_module.h"

#include "score_patterns.h"

#include <algorithm>
#include <string>

namespace qtx::tools {

namespace {

using hsc::kMaxPatterns;
using hsc::kOrderOffset;

// Place given to faults that have no line of their own, such as a missing 'song' line.
const Token kScoreStart{"", 1, 1};

void check_score(const Score &score, std::vector<Diagnostic> &errors) {
    if (score.name.empty()) report(errors, kScoreStart, "the score has no 'song NAME' line");
    if (!score.size) report(errors, kScoreStart, "the score has no 'size' line");
    if (!score.order_seen) report(errors, kScoreStart, "the score has no 'order' list");
    if (score.patterns.empty()) report(errors, kScoreStart, "the score has no pattern");
    const std::size_t count = score.patterns.size();
    if (count > kMaxPatterns)
        report(errors, score.patterns[kMaxPatterns].where, "a module holds at most 50 patterns");

    std::vector<bool> played(count, false);
    // Each entry must already be a valid index into score.patterns.
    for (std::size_t n : score.order)
        played[n] = true;
    // With no order list at all, every pattern would be reported here on top of the missing list.
    if (score.order_seen)
        for (std::size_t n = 0; n < count; ++n)
            if (!played[n])
                report(errors, score.patterns[n].where,
                       "pattern '" + score.patterns[n].name + "' is not in the order list");
    // A loop to position 0 gets no jump entry; a later one takes up one place, so 49 positions and
    // a jump still fit but 50 and a jump do not.
    const bool jumps = score.loop && *score.loop > 0;
    if (score.order.size() + (jumps ? 1 : 0) > hsc::kPlayedPositions)
        report(errors, score.order_where.empty() ? kScoreStart : score.order_where.back(),
               "the order list plays at most 50 positions, the loop jump included");
    if (jumps) {
        // With 10 positions and 3 patterns, a loop to 4 lies within the list but is still refused,
        // since 4 is not below 3.
        if (*score.loop >= score.order.size())
            report(errors, score.loop_where, "the loop goes to a position beyond the order list");
        else if (*score.loop >= count)
            report(errors, score.loop_where,
                   "the player only jumps to positions below the pattern count (" +
                       std::to_string(count) + ")");
    }
}

// Checks the images too: two patterns alike are one pattern played twice.
std::vector<std::vector<std::uint8_t>> pattern_images(const Score &score,
                                                      std::vector<Diagnostic> &errors) {
    std::vector<std::vector<std::uint8_t>> images;
    for (const Pattern &p : score.patterns)
        images.push_back(pattern_image(p, errors));
    for (std::size_t a = 0; a < images.size(); ++a)
        for (std::size_t b = 0; b < a; ++b)
            if (images[a] == images[b]) {
                const Pattern &p = score.patterns[a];
                report(errors, p.where,
                       "pattern '" + p.name + "' is the same as '" + score.patterns[b].name +
                           "'; repeat it in the order list instead");
            }
    return images;
}

void check_size(const Score &score, std::vector<Diagnostic> &errors) {
    const std::size_t count = score.patterns.size();
    // A missing size or pattern has already been reported by check_score.
    if (!score.size || count == 0) return;
    // The loader takes one byte more than the fifty patterns at the most.
    const std::size_t need = hsc::played_bytes(count);
    const std::size_t size = *score.size;
    // The trailer is one byte, or kMaxTrailingBytes as long as the module has fewer than the
    // maximum number of patterns.
    const bool fits =
        size == need + hsc::kMaxTrailingBytes ? count < kMaxPatterns : size == need + 1;
    if (!fits)
        report(errors, score.size_where,
               "size " + std::to_string(size) + " does not fit " + std::to_string(count) +
                   " patterns, which take " + std::to_string(need + 1) + " or " +
                   std::to_string(need + 2) + " bytes");
}

} // namespace

void assemble_module(const Score &score, CompiledSong &song) {
    song.name = score.name;
    const std::size_t count = score.patterns.size();
    song.patterns = count;
    for (const Pattern &p : score.patterns)
        song.pattern_names.push_back(p.name);
    check_score(score, song.errors);
    const std::vector<std::vector<std::uint8_t>> images = pattern_images(score, song.errors);
    check_size(score, song.errors);
    if (!song.errors.empty()) return;

    std::vector<std::uint8_t> &m = song.image;
    // Zeros stay in the slots of instruments the score does not define.
    m.assign(hsc::played_bytes(count), 0);
    for (const auto &[name, ins] : score.instruments)
        std::copy(ins.record.begin(), ins.record.end(),
                  m.begin() + static_cast<long>(hsc::instrument_offset(ins.slot)));
    // The whole list is filled with end markers first, so the entries written next are followed by
    // one without further work.
    std::fill_n(m.begin() + kOrderOffset, hsc::kOrderLength, hsc::kEndMarker);
    for (std::size_t i = 0; i < score.order.size(); ++i)
        m[kOrderOffset + i] = static_cast<std::uint8_t>(score.order[i]);
    if (score.loop && *score.loop > 0)
        m[kOrderOffset + score.order.size()] = hsc::jump_entry(*score.loop);
    for (std::size_t p = 0; p < count; ++p) {
        std::copy(images[p].begin(), images[p].end(),
                  m.begin() + static_cast<long>(hsc::cell_offset(p, 0, 0)));
        for (const auto &[first, last] : score.patterns[p].quiet)
            song.quiet.push_back({p, first, last});
    }
    // check_size accepted only sizes above played_bytes(count), so this subtraction cannot wrap.
    hsc::append_trailer(m, *score.size - m.size());
}

} // namespace qtx::tools
