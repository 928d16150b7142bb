/*
 * Checks a module image against the format's rules and collects a line of text for each problem
 * instead of stopping at the first. check_module builds a Checker for a single run: the order list
 * is read first, since the pattern count it yields sets the expected size and tells which patterns
 * have their cells checked. An image too short to hold the order list gets that one problem and no
 * further checks.
 */
#include "module_check.h"

#include "module_layout.h"

#include <cstdio>

namespace hsc {

namespace {

constexpr std::size_t max_trailing_bytes = 2;
// One byte past a full set of patterns: a module that uses them all may carry one trailing byte,
// not the two allowed otherwise.
constexpr std::size_t largest_loadable = pattern_offset + max_patterns * pattern_bytes + 1;
constexpr std::uint8_t key_off = 0x7F;
constexpr std::uint8_t highest_note = 96;
constexpr unsigned highest_feedback = 7;
constexpr unsigned highest_waveform = 3;

std::string hex(unsigned v) {
    char s[8];
    std::snprintf(s, sizeof s, "%02X", v & 0xFF);
    return s;
}

class Checker {
  public:
    Checker(const std::uint8_t *image, std::size_t size) : m_(image), size_(size) {}

    ModuleReport run() {
        if (size_ < pattern_offset) {
            problem("image of " + std::to_string(size_) +
                    " bytes is too short for the instruments and the order list");
            return std::move(report_);
        }
        check_order_list();
        check_size();
        check_instruments();
        check_patterns();
        return std::move(report_);
    }

  private:
    void problem(std::string text) { report_.problems.push_back(std::move(text)); }
    const std::uint8_t *order() const { return m_ + order_offset; }

    void check_order_list() {
        report_.patterns = pattern_count(m_);
        report_.played_bytes = module_size(m_);
        // The pattern count is 0 in this case, so the size and pattern checks pass over the image
        // too.
        if (!(order()[0] < max_patterns)) {
            problem("order position 0 holds " + hex(order()[0]) + ", not a pattern number");
            return;
        }
        bool ended = false;
        for (std::size_t pos = 0; pos < order_length; ++pos) {
            const std::uint8_t e = order()[pos];
            const std::string at = "order position " + std::to_string(pos) + " (" + hex(e) + ")";
            if (ended) {
                if (e != 0xFF) problem(at + " follows the end marker; fill with FF");
                continue;
            }
            if (is_end_entry(e)) {
                ended = true;
                if (e != 0xFF) problem(at + ": write the end marker as FF");
            } else if (is_pattern_entry(e)) {
                if (e >= max_patterns)
                    problem(at + ": pattern numbers go up to " + std::to_string(max_patterns - 1));
            } else {
                // The low seven bits are the target position: 85 hex means a jump to position 5.
                check_jump(at, e & 0x7F);
            }
        }
    }

    void check_jump(const std::string &at, std::size_t target) {
        // The target is an order position, yet the limit is the pattern count: with 3 patterns, 83
        // hex aims at position 3 and is reported even if that position holds a pattern.
        if (target >= report_.patterns) {
            problem(at + ": jump target must be below the pattern count " +
                    std::to_string(report_.patterns) + ", or it ends the song");
            return;
        }
        // The second test catches, for example, entries behind the end marker, whose numbers may
        // lie beyond the counted patterns.
        if (!is_pattern_entry(order()[target]) || order()[target] >= report_.patterns)
            problem(at + ": jump lands on position " + std::to_string(target) +
                    ", which does not hold a pattern");
    }

    void check_size() {
        if (report_.patterns == 0) return;
        const std::size_t need = report_.played_bytes;
        // The short case comes first because size_ - need is unsigned and would wrap to a huge
        // number.
        if (size_ < need) {
            problem("image of " + std::to_string(size_) + " bytes is shorter than the " +
                    std::to_string(need) + " bytes its " + std::to_string(report_.patterns) +
                    " patterns need");
        } else if (size_ - need > max_trailing_bytes) {
            problem(std::to_string(size_ - need) + " bytes follow the last pattern; at most " +
                    std::to_string(max_trailing_bytes) + " may");
        } else if (size_ > largest_loadable) {
            problem("image of " + std::to_string(size_) + " bytes is longer than the largest " +
                    std::to_string(largest_loadable) + " the loader takes");
        }
    }

    void check_instruments() {
        for (std::size_t i = 0; i < instrument_count; ++i) {
            const std::uint8_t *ins = m_ + i * instrument_bytes;
            const std::string at = "instrument " + std::to_string(i);
            if (ins[8] & 0xF0)
                problem(at + ": feedback/connection byte " + hex(ins[8]) + " has bits 7-4 set");
            if (ins[9] > highest_waveform || ins[10] > highest_waveform)
                problem(at + ": waveforms go up to " + std::to_string(highest_waveform));
        }
    }

    bool instrument_empty(std::size_t i) const {
        const std::uint8_t *ins = m_ + i * instrument_bytes;
        for (std::size_t b = 0; b < instrument_bytes; ++b)
            if (ins[b] != 0) return false;
        return true;
    }

    void check_patterns() {
        for (std::size_t p = 0; p < report_.patterns; ++p) {
            const std::size_t start = pattern_offset + p * pattern_bytes;
            // Stops at the first pattern that is cut short, so no cell is read past the image;
            // check_size has already reported the missing bytes.
            if (start + pattern_bytes > size_) return;
            for (std::size_t row = 0; row < rows_per_pattern; ++row)
                for (std::size_t ch = 0; ch < channels; ++ch) {
                    // Cells run row by row, two bytes each: with 9 channels, row 2 channel 3
                    // starts 42 bytes into the pattern.
                    const std::uint8_t *cell = m_ + start + (row * channels + ch) * 2;
                    check_cell("pattern " + std::to_string(p) + " row " + std::to_string(row) +
                                   " channel " + std::to_string(ch),
                               cell[0], cell[1]);
                }
        }
    }

    void check_cell(const std::string &at, std::uint8_t note, std::uint8_t effect) {
        if (note & 0x80) {
            // The range test guards the lookup below, which would otherwise read beyond the
            // instrument table.
            if (effect >= instrument_count)
                problem(at + ": instrument number " + std::to_string(effect) + " above " +
                        std::to_string(instrument_count - 1));
            else if (instrument_empty(effect))
                problem(at + ": changes to instrument " + std::to_string(effect) +
                        ", which is empty");
            // The effect byte was an instrument number here, so the effect rules don't apply.
            return;
        }
        // 0, no note, passes too; 61 hex, which is 97, is the first byte reported.
        if (note > highest_note && note != key_off)
            problem(at + ": note byte " + hex(note) + " is no note; key off is 7F");
        // In hex, effect 67 passes and 68 is reported as feedback 8.
        if ((effect & 0xF0) == 0x60 && (effect & 0x0F) > highest_feedback)
            problem(at + ": feedback " + std::to_string(effect & 0x0F) + " above " +
                    std::to_string(highest_feedback));
    }

    const std::uint8_t *m_;
    std::size_t size_;
    ModuleReport report_;
};

} // namespace

ModuleReport check_module(const std::uint8_t *image, std::size_t size) {
    return Checker(image, size).run();
}

} // namespace hsc
