/*
 * Turns render figures into lines of text and back. The writer puts the module's hash first, in
 * hex, and then a name with its numbers on each line. The reader first gathers the lines in a map
 * by name and then picks out each figure, so the order of the lines does not matter. Names and
 * value counts must agree on both sides: a line that is missing or has the wrong number of values
 * makes the whole read fail.
 */
#include "figures_file.h"

#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace qtx::songcheck {

namespace {

using Values = std::vector<double>;

// An empty list writes the name alone, which reads back as a line that is present but has no
// values.
void line(std::ostream &out, const char *name, const Values &values) {
    out << name;
    for (const double v : values)
        out << ' ' << v;
    out << '\n';
}

// The parts counted, channel by channel: two numbers each.
template <typename Counts, typename F> Values per_channel(const Counts &counts, F pair) {
    Values v;
    for (const auto &c : counts) {
        const auto [a, b] = pair(c);
        v.push_back(static_cast<double>(a));
        v.push_back(static_cast<double>(b));
    }
    return v;
}

} // namespace

std::uint64_t module_hash(const std::vector<std::uint8_t> &module) {
    // The exclusive-or comes before the multiplication, which wraps modulo 2^64. An empty module
    // hashes to this starting value.
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint8_t b : module)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

void write_figures(std::ostream &out, std::uint64_t hash, const RenderFigures &f) {
    // Ten significant digits: a figure read back is close to the one measured but need not be
    // equal to the last bit.
    out.precision(10);
    out << "module " << std::hex << hash << std::dec << '\n';
    line(out, "complete", {f.complete ? 1.0 : 0.0});
    line(out, "loop_seconds", {f.loop_seconds});
    line(out, "lufs", {f.lufs});
    line(out, "true_peak", {f.true_peak});
    line(out, "sample_peak", {f.sample_peak});
    line(out, "first_second", {f.first_second});
    line(out, "seam_jump", {f.seam_jump});
    line(out, "seam_whole", {f.seam_whole});
    line(out, "seam", f.seam);
    line(out, "blocks", f.blocks);
    Values holes;
    // Five numbers a hole, flattened into one line; the reader cuts them apart by the same five in
    // the same order.
    for (const Hole &h : f.holes)
        holes.insert(holes.end(), {h.dropout.start, h.dropout.length, h.dropout.depth_db,
                                   static_cast<double>(h.at.order), static_cast<double>(h.at.row)});
    line(out, "holes", holes);
    line(out, "snare", {f.snare_above_10k, f.snare_body});
    line(out, "hat_centroid", {f.hat_centroid});
    line(out, "kick", {f.kick_under_250, f.kick_body});
    line(out, "peaks", {f.kick_peak, f.bass_peak});
    line(out, "clicks", per_channel(f.clicks, [](const KeyOnClicks &c) {
             return std::pair(c.clicks, c.key_ons);
         }));
    line(out, "bursts", per_channel(f.bursts, [](const RestrikeBursts &b) {
             return std::pair(b.bursts, b.restrikes);
         }));
}

std::optional<StoredFigures> read_figures(std::istream &in) {
    StoredFigures stored;
    std::map<std::string, Values> lines;
    for (std::string text; std::getline(in, text);) {
        std::istringstream words(text);
        std::string name;
        words >> name;
        if (name == "module") {
            words >> std::hex >> stored.hash;
            continue;
        }
        // Looking the name up creates its entry even when no number follows, so a song without
        // holes still counts as having the line. A repeated name appends to the first one's
        // values.
        Values &v = lines[name];
        for (double x; words >> x;)
            v.push_back(x);
    }
    bool ok = true;
    // The values of a line: `count` of them, or any multiple of `each`.
    const auto get = [&](const char *name, std::size_t count, std::size_t each = 1) {
        const auto it = lines.find(name);
        const bool fits = it != lines.end() && (!count || it->second.size() == count) &&
                          it->second.size() % each == 0;
        ok = ok && fits;
        return fits ? it->second : Values(count ? count : 0, 0.0);
    };
    const auto one = [&](const char *name) { return get(name, 1)[0]; };
    const auto count = [](double v) { return static_cast<std::size_t>(v); };

    RenderFigures &f = stored.figures;
    f.complete = one("complete") != 0;
    f.loop_seconds = one("loop_seconds");
    f.lufs = one("lufs");
    f.true_peak = one("true_peak");
    f.sample_peak = one("sample_peak");
    f.first_second = one("first_second");
    f.seam_jump = one("seam_jump");
    f.seam_whole = one("seam_whole");
    f.seam = get("seam", 0);
    f.blocks = get("blocks", 0);
    const Values holes = get("holes", 0, 5);
    // Ten values make two holes; a misfit line gives an empty list and no holes.
    for (std::size_t i = 0; i + 5 <= holes.size(); i += 5)
        f.holes.push_back(
            {{holes[i], holes[i + 1], holes[i + 2]},
             {static_cast<unsigned>(holes[i + 3]), static_cast<unsigned>(holes[i + 4])}});
    const Values snare = get("snare", 2), kick = get("kick", 2), peaks = get("peaks", 2);
    f.snare_above_10k = snare[0];
    f.snare_body = snare[1];
    f.hat_centroid = one("hat_centroid");
    f.kick_under_250 = kick[0];
    f.kick_body = kick[1];
    f.kick_peak = peaks[0];
    f.bass_peak = peaks[1];
    // Two numbers a channel, so channel c has its pair at 2c and 2c + 1. One loop fills both
    // arrays, which therefore need the same length.
    const Values clicks = get("clicks", 2 * f.clicks.size());
    const Values bursts = get("bursts", 2 * f.bursts.size());
    for (std::size_t c = 0; c < f.clicks.size(); ++c) {
        f.clicks[c] = {count(clicks[2 * c]), count(clicks[2 * c + 1])};
        // The third member is not kept in the file, so it comes back empty.
        f.bursts[c] = {count(bursts[2 * c]), count(bursts[2 * c + 1]), {}};
    }
    if (!ok) return std::nullopt;
    return stored;
}

} // namespace qtx::songcheck
