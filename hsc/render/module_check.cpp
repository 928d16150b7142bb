/*
 * Walks a module image and gathers what it finds wrong as readable messages, carrying on after a
 * finding where later reads stay in bounds. A length test comes first, because the other checks
 * read the instruments and order list without testing the size again. The order list is next,
 * since it fills in the pattern count and played size that the size and pattern checks use. The
 * findings gather in one report, which is handed to the caller at the end.
 */
#include "module_check.h"

#include "module_layout.h"

#include <cstdio>

namespace hsc {

namespace {

constexpr std::size_t kLargestLoadable = played_bytes(kMaxPatterns) + 1;
constexpr unsigned kHighestFeedback = 7;
constexpr unsigned kHighestWaveform = 3;

// The mask keeps the value to two digits, so it always fits the buffer: 10 gives "0A".
std::string hex(unsigned v) {
    char s[8];
    std::snprintf(s, sizeof s, "%02X", v & 0xFF);
    return s;
}

class Checker {
  public:
    Checker(const std::uint8_t *image, std::size_t size) : m_(image), size_(size) {}

    // Call once per Checker: the report is moved out, which leaves the member spent.
    ModuleReport run() {
        if (size_ < kPatternOffset) {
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
    const std::uint8_t *order() const { return m_ + kOrderOffset; }

    // Sets both report counts before judging entries, so the later checks have them even when a
    // bad first entry ends this one early.
    void check_order_list() {
        report_.patterns = pattern_count(m_);
        report_.played_bytes = module_size(m_);
        if (!(order()[0] < kMaxPatterns)) {
            problem("order position 0 holds " + hex(order()[0]) + ", not a pattern number");
            return;
        }
        bool ended = false;
        for (std::size_t pos = 0; pos < kOrderLength; ++pos) {
            const std::uint8_t e = order()[pos];
            const std::string at = "order position " + std::to_string(pos) + " (" + hex(e) + ")";
            // Past the end marker entries are only compared with FF, so a stray jump there gets no
            // target check. With 00 01 FF 02, position 3 is reported as following the marker.
            if (ended) {
                if (e != kEndMarker) problem(at + " follows the end marker; fill with FF");
                continue;
            }
            if (is_end_entry(e)) {
                ended = true;
                if (e != kEndMarker) problem(at + ": write the end marker as FF");
            } else if (is_pattern_entry(e)) {
                if (e >= kMaxPatterns)
                    problem(at + ": pattern numbers go up to " + std::to_string(kMaxPatterns - 1));
            } else {
                check_jump(at, jump_target(e));
            }
        }
    }

    // The range test comes first because the target then indexes the order list. A jump must land
    // directly on a pattern: playable_copy turns one that lands on another jump or an end marker
    // into an end of song.
    void check_jump(const std::string &at, std::size_t target) {
        if (target >= report_.patterns) {
            problem(at + ": jump target must be below the pattern count " +
                    std::to_string(report_.patterns) + ", or it ends the song");
            return;
        }
        if (!is_pattern_entry(order()[target]) || order()[target] >= report_.patterns)
            problem(at + ": jump lands on position " + std::to_string(target) +
                    ", which does not hold a pattern");
    }

    // The shortage test comes first so that the unsigned subtraction after it cannot wrap. The
    // last branch catches an image whose few trailing bytes are allowed but whose total still
    // exceeds the loader's limit.
    void check_size() {
        if (report_.patterns == 0) return;
        const std::size_t need = report_.played_bytes;
        if (size_ < need) {
            problem("image of " + std::to_string(size_) + " bytes is shorter than the " +
                    std::to_string(need) + " bytes its " + std::to_string(report_.patterns) +
                    " patterns need");
        } else if (size_ - need > kMaxTrailingBytes) {
            problem(std::to_string(size_ - need) + " bytes follow the last pattern; at most " +
                    std::to_string(kMaxTrailingBytes) + " may");
        } else if (size_ > kLargestLoadable) {
            problem("image of " + std::to_string(size_) + " bytes is longer than the largest " +
                    std::to_string(kLargestLoadable) + " the loader takes");
        }
    }

    void check_instruments() {
        for (std::size_t i = 0; i < kInstrumentCount; ++i) {
            const Instrument ins = instrument_at(m_ + instrument_offset(i));
            const std::string at = "instrument " + std::to_string(i);
            // The chip uses only the low four bits, feedback in 3-1 and connection in 0; 1E is
            // reported for its bit 4.
            if (ins.feedback_connection & 0xF0)
                problem(at + ": feedback/connection byte " + hex(ins.feedback_connection) +
                        " has bits 7-4 set");
            if (ins.carrier_wave > kHighestWaveform || ins.modulator_wave > kHighestWaveform)
                problem(at + ": waveforms go up to " + std::to_string(kHighestWaveform));
        }
    }

    bool instrument_empty(std::size_t i) const {
        const std::uint8_t *ins = m_ + instrument_offset(i);
        for (std::size_t b = 0; b < kInstrumentBytes; ++b)
            if (ins[b] != 0) return false;
        return true;
    }

    void check_patterns() {
        for (std::size_t p = 0; p < report_.patterns; ++p) {
            // Cells are read only from patterns lying wholly inside the image, so a truncated
            // module still has its complete patterns checked.
            if (played_bytes(p + 1) > size_) return;
            for (std::size_t row = 0; row < kRowsPerPattern; ++row)
                for (std::size_t ch = 0; ch < kChannels; ++ch) {
                    const std::uint8_t *cell = m_ + cell_offset(p, row, ch);
                    check_cell("pattern " + std::to_string(p) + " row " + std::to_string(row) +
                                   " channel " + std::to_string(ch),
                               cell[0], cell[1]);
                }
        }
    }

    void check_cell(const std::string &at, std::uint8_t note, std::uint8_t effect) {
        // Here the second byte is an instrument number, not an effect, so the note and effect
        // tests below are skipped.
        if (is_instrument_change(note)) {
            if (effect >= kInstrumentCount)
                problem(at + ": instrument number " + std::to_string(effect) + " above " +
                        std::to_string(kInstrumentCount - 1));
            else if (instrument_empty(effect))
                problem(at + ": changes to instrument " + std::to_string(effect) +
                        ", which is empty");
            return;
        }
        if (note > kHighestNote && note != kKeyOffNote)
            problem(at + ": note byte " + hex(note) + " is no note; key off is 7F");
        // Effect 6x sets feedback from its low digit: 67 passes, 6A is reported as feedback 10.
        if ((effect & 0xF0) == 0x60 && (effect & 0x0F) > kHighestFeedback)
            problem(at + ": feedback " + std::to_string(effect & 0x0F) + " above " +
                    std::to_string(kHighestFeedback));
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
