/*
 * Turns the words of an instrument block into the bytes of an instrument record. A Reader walks
 * the words once and leaves optional values behind, either for two operators and a voice or as a
 * raw record; parse_instrument then checks that the set is complete and packs it. Tables of
 * settings link a word to its range and to the field it fills, so parsing and the list of missing
 * words draw on the same rows. Values are unwrapped only after a check that no new error was
 * added, and the output record is written only on success.
 */
#include "score_instrument.h"

#include "score_statements.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qtx::tools {

namespace {

// Where the stored record keeps what the checker holds it to.
constexpr std::size_t kFeedbackConnectionByte = 8;
constexpr std::size_t kCarrierWaveByte = 9;
constexpr std::size_t kModulatorWaveByte = 10;
constexpr int kHighestWave = 3;

// The optionals tell a setting that was left out from one given as 0. The field given is set by
// the word carrier or modulator itself, so an operator without settings still counts as described.
struct Operator {
    std::optional<int> mult, level, attack, decay, sustain, release, wave, ksl;
    std::uint8_t switches = 0; // the flag byte's AM, VIB, EG and KSR bits
    bool given = false;
};

// What the words outside the operators describe.
struct Voice {
    // The connection must be stated, while feedback and fine fall back to 0 when the record is
    // packed.
    std::optional<int> connection, feedback, fine;
};

enum class Reading { range, multiplier };

// A word followed by a number from `low` to `high`, kept in `field`.
template <class Owner> struct Setting {
    // The member pointer lets one value function fill either an Operator or a Voice. With
    // Reading::multiplier the low and high bounds are not consulted.
    std::string_view word;
    int low, high;
    std::optional<int> Owner::*field;
    Reading reading = Reading::range;
};

// The first six are those every operator must give, in the order the error lists them.
constexpr Setting<Operator> operator_settings[] = {
    {"mult", 0, 15, &Operator::mult, Reading::multiplier}, // the chip's own set within the range
    {"level", 0, 63, &Operator::level},
    {"attack", 0, 15, &Operator::attack},
    {"decay", 0, 15, &Operator::decay},
    {"sustain", 0, 15, &Operator::sustain},
    {"release", 0, 15, &Operator::release},
    {"wave", 0, kHighestWave, &Operator::wave},
    {"ksl", 0, 3, &Operator::ksl},
};
// Counts rows from the top of operator_settings, so an optional setting must be added below the
// required ones. As it stands, wave and ksl may be left out.
constexpr std::size_t kRequiredSettings = 6;

constexpr Setting<Voice> voice_settings[] = {
    {"feedback", 0, 7, &Voice::feedback},
    {"fine", 0, 15, &Voice::fine},
};

struct Switch {
    std::string_view word;
    std::uint8_t bit;
};

// The bits all lie in the upper half of the byte, which leaves the lower half free for the
// multiplier.
constexpr Switch operator_switches[] = {{"am", 0x80}, {"vib", 0x40}, {"hold", 0x20}, {"ksr", 0x10}};

template <class Row, std::size_t N> const Row *find(const Row (&rows)[N], std::string_view word) {
    for (const Row &r : rows)
        if (r.word == word) return &r;
    return nullptr;
}

// Instrument values have at most three digits.
std::optional<int> number(const std::string &s) {
    if (s.size() > 3) return std::nullopt;
    if (auto v = whole_number(s)) return static_cast<int>(*v);
    return std::nullopt;
}

std::optional<int> hex_byte(const std::string &s) {
    // Exactly two digits are wanted, so 7 must be written 07. The casts matter because isxdigit is
    // undefined for negative char values, and the digit checks keep stoi from throwing.
    if (s.size() != 2 || !std::isxdigit(static_cast<unsigned char>(s[0])) ||
        !std::isxdigit(static_cast<unsigned char>(s[1])))
        return std::nullopt;
    return std::stoi(s, nullptr, 16);
}

// The multipliers the chip has; 0.5 is stored as 0.
std::optional<int> multiplier(const std::string &s) {
    if (s == "0.5") return 0;
    auto v = number(s);
    if (!v || *v < 1 || *v > 15 || *v == 11 || *v == 13 || *v == 14) return std::nullopt;
    return v;
}

// The loader turns bit 7 over whenever bit 6 is set; store what undoes that.
std::uint8_t stored_level(int ksl, int level) {
    const int chip = (ksl << 6) | level;
    // For ksl 1 and level 0, chip is 0x40 and 0xC0 is stored; for ksl 3 it is 0xC0 and 0x40 is
    // stored. With ksl 0 or 2 bit 6 is clear and the byte stays as it is.
    return static_cast<std::uint8_t>(chip ^ ((chip & 0x40) << 1));
}

// Reads the words in order; what they said is left in the public members.
class Reader {
  public:
    Reader(const std::vector<Token> &words, std::vector<Diagnostic> &errors)
        : words_(words), errors_(errors) {}

    // The index is a member because value and read_bytes move it past the words they take, so the
    // loop goes on after them.
    void read() {
        for (i_ = 0; i_ < words_.size(); ++i_)
            word(words_[i_]);
    }

    Operator carrier, modulator;
    Voice voice;
    std::optional<InstrumentRecord> raw;

  private:
    void error(const Token &t, std::string m) { report(errors_, t, std::move(m)); }

    void word(const Token &w) {
        const std::string &k = w.text;
        if (k == "carrier" || k == "modulator") {
            // Operator settings and switches that follow go to this operator until the other one
            // is named.
            op_ = k == "carrier" ? &carrier : &modulator;
            if (op_->given) error(w, "the " + k + " is described twice");
            op_->given = true;
        } else if (k == "bytes") {
            read_bytes(w);
        } else if (k == "fm" || k == "additive") {
            if (voice.connection) error(w, "the connection is given twice");
            voice.connection = k == "additive" ? 1 : 0;
        } else if (const auto *s = find(voice_settings, k)) {
            voice.*(s->field) = value(w, *s);
        } else if (const auto *s = find(operator_settings, k)) {
            if (in_operator(w))
                op_->*(s->field) = value(w, *s);
            else
                ++i_; // its value is taken with it
        } else if (const auto *s = find(operator_switches, k)) {
            if (in_operator(w)) op_->switches |= s->bit;
        } else {
            error(w, "'" + k + "' is not an instrument word");
        }
    }

    bool in_operator(const Token &w) {
        if (!op_)
            error(w,
                  "'" + w.text + "' belongs to an operator: write 'carrier' or 'modulator' first");
        return op_ != nullptr;
    }

    // Takes the next word even when it is unfit, so a bad number is reported once and not again as
    // an unknown word. An empty result comes with an error, which makes parse_instrument give up
    // before using the field.
    template <class Owner> std::optional<int> value(const Token &w, const Setting<Owner> &s) {
        if (i_ + 1 >= words_.size()) {
            error(w, "'" + w.text + "' needs a value");
            return std::nullopt;
        }
        const Token &v = words_[++i_];
        if (s.reading == Reading::multiplier) {
            auto m = multiplier(v.text);
            if (!m) error(v, "the chip multiplies by 0.5, 1-10, 12 or 15, not " + v.text);
            return m;
        }
        auto n = number(v.text);
        if (!n || *n < s.low || *n > s.high) {
            error(v, "'" + w.text + "' takes " + std::to_string(s.low) + " to " +
                         std::to_string(s.high));
            return std::nullopt;
        }
        return n;
    }

    // The stored record, held to what the module checker lets a module hold.
    void read_bytes(const Token &w) {
        // The bytes are gathered in a local record and handed to raw only once all have passed, so
        // raw never holds part of a record.
        InstrumentRecord r{};
        for (std::size_t k = 0; k < r.size(); ++k) {
            if (i_ + 1 >= words_.size()) {
                error(w, "'bytes' needs " + std::to_string(r.size()) + " hex bytes");
                return;
            }
            const Token &v = words_[++i_];
            auto byte = hex_byte(v.text);
            if (!byte) {
                error(v, "'" + v.text + "' is not a hex byte");
                return;
            }
            // The upper half must be clear: 0F passes and 10 is refused.
            if (k == kFeedbackConnectionByte && (*byte & 0xF0)) {
                error(v, "the feedback/connection byte holds the feedback and the connection in "
                         "bits 3-0, not " +
                             v.text);
                return;
            }
            if ((k == kCarrierWaveByte || k == kModulatorWaveByte) && *byte > kHighestWave) {
                error(v, "waveforms go up to " + std::to_string(kHighestWave) + ", not " + v.text);
                return;
            }
            r[k] = static_cast<std::uint8_t>(*byte);
        }
        raw = r;
    }

    const std::vector<Token> &words_;
    std::vector<Diagnostic> &errors_;
    std::size_t i_ = 0;
    // Null until the first carrier or modulator word, which is how in_operator notices a setting
    // that comes too early.
    Operator *op_ = nullptr;
};

// Needs mult to be set. With am, hold and a multiplier of 2 the byte is 0x80 | 0x20 | 2 = 0xA2.
std::uint8_t flags(const Operator &o) {
    return static_cast<std::uint8_t>(o.switches | *o.mult);
}

// Both values must lie in 0 to 15, as the settings table ensures for its callers: attack 15 and
// decay 4 give 0xF4.
std::uint8_t nibbles(int high, int low) {
    return static_cast<std::uint8_t>((high << 4) | low);
}

} // namespace

bool parse_instrument(const std::vector<Token> &words, const Token &head, InstrumentRecord &out,
                      std::vector<Diagnostic> &errors) {
    // The list may already hold errors from earlier statements, so success is judged by whether it
    // has grown, not by whether it is empty.
    const std::size_t errors_before = errors.size();
    auto error = [&](std::string m) { report(errors, head, std::move(m)); };
    Reader in(words, errors);
    in.read();
    // Stops before the completeness checks, because a refused value such as level 99 leaves its
    // field empty and would be reported a second time as missing.
    if (errors.size() != errors_before) return false;

    const Operator &car = in.carrier, &mod = in.modulator;
    const Voice &voice = in.voice;
    if (in.raw) {
        // A fine tune of 0 is no tune at all, so it does not count as a parameter.
        if (car.given || mod.given || voice.connection || voice.feedback ||
            voice.fine.value_or(0) != 0) {
            error("an instrument is given either as 'bytes' or by its parameters, not both");
            return false;
        }
        out = *in.raw;
        return true;
    }
    // Both operators and the connection are checked before giving up, so one run names everything
    // that is missing.
    for (auto [o, name] : {std::pair{&car, "carrier"}, std::pair{&mod, "modulator"}}) {
        if (!o->given) {
            error(std::string("the ") + name + " is missing");
            continue;
        }
        std::string missing;
        for (std::size_t s = 0; s < kRequiredSettings; ++s)
            if (!(o->*operator_settings[s].field))
                missing += " " + std::string(operator_settings[s].word);
        if (!missing.empty()) error(std::string("the ") + name + " lacks" + missing);
    }
    if (!voice.connection) error("say 'fm' or 'additive'");
    if (errors.size() != errors_before) return false;

    // The required optionals are known to hold values here. Feedback 5 with additive packs to (5
    // << 1) | 1 = 0x0B, and a fine tune of 3 goes to the upper half as 0x30.
    out = hsc::instrument_record({
        .carrier_flags = flags(car),
        .modulator_flags = flags(mod),
        .carrier_level = stored_level(car.ksl.value_or(0), *car.level),
        .modulator_level = stored_level(mod.ksl.value_or(0), *mod.level),
        .carrier_attack_decay = nibbles(*car.attack, *car.decay),
        .modulator_attack_decay = nibbles(*mod.attack, *mod.decay),
        .carrier_sustain_release = nibbles(*car.sustain, *car.release),
        .modulator_sustain_release = nibbles(*mod.sustain, *mod.release),
        .feedback_connection =
            static_cast<std::uint8_t>((voice.feedback.value_or(0) << 1) | *voice.connection),
        .carrier_wave = static_cast<std::uint8_t>(car.wave.value_or(0)),
        .modulator_wave = static_cast<std::uint8_t>(mod.wave.value_or(0)),
        .fine_tune = static_cast<std::uint8_t>(voice.fine.value_or(0) << 4),
    });
    return true;
}

} // namespace qtx::tools
