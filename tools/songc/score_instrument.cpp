#include "score_instrument.h"

#include <cctype>
#include <optional>
#include <string>

namespace qtx::tools {

namespace {

struct Operator {
    std::optional<int> mult, level, attack, decay, sustain, release;
    int wave = 0, ksl = 0;
    bool am = false, vib = false, hold = false, ksr = false;
    bool given = false;
};

std::optional<int> number(const std::string &s) {
    if (s.empty() || s.size() > 3) return std::nullopt;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stoi(s);
}

std::optional<int> hex_byte(const std::string &s) {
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
    return static_cast<std::uint8_t>(chip ^ ((chip & 0x40) << 1));
}

} // namespace

bool parse_instrument(const std::vector<Token> &words, const Token &head, InstrumentRecord &out,
                      std::vector<Diagnostic> &errors) {
    const std::size_t errors_before = errors.size();
    auto error = [&](const Token &t, std::string m) {
        errors.push_back({t.line, t.column, std::move(m)});
    };
    Operator car, mod;
    Operator *op = nullptr;
    std::optional<int> connection, feedback;
    int fine = 0;
    std::optional<InstrumentRecord> raw;

    for (std::size_t i = 0; i < words.size(); ++i) {
        const Token &w = words[i];
        const std::string &k = w.text;
        auto value = [&](int low, int high) -> std::optional<int> {
            if (i + 1 >= words.size()) {
                error(w, "'" + k + "' needs a value");
                return std::nullopt;
            }
            const Token &v = words[++i];
            auto n = number(v.text);
            if (!n || *n < low || *n > high) {
                error(v,
                      "'" + k + "' takes " + std::to_string(low) + " to " + std::to_string(high));
                return std::nullopt;
            }
            return n;
        };
        if (k == "carrier" || k == "modulator") {
            op = k == "carrier" ? &car : &mod;
            if (op->given) error(w, "the " + k + " is described twice");
            op->given = true;
        } else if (k == "bytes") {
            InstrumentRecord r{};
            bool good = true;
            for (std::size_t b = 0; b < r.size(); ++b) {
                if (i + 1 >= words.size()) {
                    error(w, "'bytes' needs " + std::to_string(r.size()) + " hex bytes");
                    good = false;
                    break;
                }
                auto v = hex_byte(words[++i].text);
                if (!v) {
                    error(words[i], "'" + words[i].text + "' is not a hex byte");
                    good = false;
                    break;
                }
                r[b] = static_cast<std::uint8_t>(*v);
            }
            if (good) raw = r;
        } else if (k == "feedback") {
            feedback = value(0, 7);
        } else if (k == "fm" || k == "additive") {
            if (connection) error(w, "the connection is given twice");
            connection = k == "additive" ? 1 : 0;
        } else if (k == "fine") {
            if (auto v = value(0, 15)) fine = *v;
        } else if (k == "mult" || k == "level" || k == "attack" || k == "decay" || k == "sustain" ||
                   k == "release" || k == "wave" || k == "ksl" || k == "am" || k == "vib" ||
                   k == "hold" || k == "ksr") {
            if (!op) {
                error(w,
                      "'" + k + "' belongs to an operator: write 'carrier' or 'modulator' first");
                if (k != "am" && k != "vib" && k != "hold" && k != "ksr") ++i;
                continue;
            }
            if (k == "mult") {
                if (i + 1 >= words.size()) {
                    error(w, "'mult' needs a value");
                    continue;
                }
                const Token &v = words[++i];
                op->mult = multiplier(v.text);
                if (!op->mult)
                    error(v, "the chip multiplies by 0.5, 1-10, 12 or 15, not " + v.text);
            } else if (k == "level") {
                op->level = value(0, 63);
            } else if (k == "attack") {
                op->attack = value(0, 15);
            } else if (k == "decay") {
                op->decay = value(0, 15);
            } else if (k == "sustain") {
                op->sustain = value(0, 15);
            } else if (k == "release") {
                op->release = value(0, 15);
            } else if (k == "wave") {
                if (auto v = value(0, 3)) op->wave = *v;
            } else if (k == "ksl") {
                if (auto v = value(0, 3)) op->ksl = *v;
            } else if (k == "am") {
                op->am = true;
            } else if (k == "vib") {
                op->vib = true;
            } else if (k == "hold") {
                op->hold = true;
            } else {
                op->ksr = true;
            }
        } else {
            error(w, "'" + k + "' is not an instrument word");
        }
    }
    if (errors.size() != errors_before) return false;

    if (raw) {
        if (car.given || mod.given || connection || feedback || fine) {
            error(head, "an instrument is given either as 'bytes' or by its parameters, not both");
            return false;
        }
        out = *raw;
        return true;
    }
    for (auto [o, name] : {std::pair{&car, "carrier"}, std::pair{&mod, "modulator"}}) {
        if (!o->given) {
            error(head, std::string("the ") + name + " is missing");
            continue;
        }
        std::string missing;
        if (!o->mult) missing += " mult";
        if (!o->level) missing += " level";
        if (!o->attack) missing += " attack";
        if (!o->decay) missing += " decay";
        if (!o->sustain) missing += " sustain";
        if (!o->release) missing += " release";
        if (!missing.empty()) error(head, std::string("the ") + name + " lacks" + missing);
    }
    if (!connection) error(head, "say 'fm' or 'additive'");
    if (errors.size() != errors_before) return false;

    auto flags = [](const Operator &o) {
        return static_cast<std::uint8_t>((o.am << 7) | (o.vib << 6) | (o.hold << 5) | (o.ksr << 4) |
                                         *o.mult);
    };
    auto nibbles = [](int high, int low) { return static_cast<std::uint8_t>((high << 4) | low); };
    out = hsc::instrument_record({
        .carrier_flags = flags(car),
        .modulator_flags = flags(mod),
        .carrier_level = stored_level(car.ksl, *car.level),
        .modulator_level = stored_level(mod.ksl, *mod.level),
        .carrier_attack_decay = nibbles(*car.attack, *car.decay),
        .modulator_attack_decay = nibbles(*mod.attack, *mod.decay),
        .carrier_sustain_release = nibbles(*car.sustain, *car.release),
        .modulator_sustain_release = nibbles(*mod.sustain, *mod.release),
        .feedback_connection = static_cast<std::uint8_t>((feedback.value_or(0) << 1) | *connection),
        .carrier_wave = static_cast<std::uint8_t>(car.wave),
        .modulator_wave = static_cast<std::uint8_t>(mod.wave),
        .fine_tune = static_cast<std::uint8_t>(fine << 4),
    });
    return true;
}

} // namespace qtx::tools
