/*
 * Reduces a song's notes to histograms over pitch class or bar row and compares two of them by
 * their cosine, so their proportions count and the length of the songs does not.
 */
#include "likeness.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace qtx::songcheck {

namespace {

// Both spans must have the same length. An empty histogram gives 0 instead of a division by zero.
double cosine(std::span<const double> a, std::span<const double> b, std::size_t shift) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double y = b[(i + shift) % b.size()];
        ab += a[i] * y;
        aa += a[i] * a[i];
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

} // namespace

PitchClasses pitch_classes(const ModuleNotes &m) {
    PitchClasses pc{};
    // Pitches 13 and 25 both add their ticks to class 1.
    for (const Note &n : m.notes)
        if (n.melodic)
            pc[static_cast<std::size_t>(n.pitch) % 12] += static_cast<double>(n.end - n.start);
    return pc;
}

OnsetPattern onset_pattern(const ModuleNotes &m) {
    OnsetPattern p{};
    for (const Note &n : m.notes)
        p[n.row_in_bar] += 1;
    return p;
}

OnsetPattern lead_rhythm(const ModuleNotes &m) {
    OnsetPattern p{};
    for (const Note &n : m.notes)
        if (n.channel == kLeadChannel && n.melodic) p[n.row_in_bar] += 1;
    return p;
}

double pitch_likeness(const PitchClasses &a, const PitchClasses &b) {
    double best = 0;
    // If b is a raised by two semitones, shift 2 lines them up and gives 1.
    for (std::size_t shift = 0; shift < 12; ++shift)
        best = std::max(best, cosine(a, b, shift));
    return best;
}

double onset_likeness(const OnsetPattern &a, const OnsetPattern &b) {
    return cosine(a, b, 0);
}

} // namespace qtx::songcheck
