/*
 * Turns a score's naming statements into entries of the shared Score, adding faults to one list of
 * diagnostics rather than throwing. The work needs two steps in order: declare gives patterns
 * their numbers, then define_order looks those numbers up, so an order list may name patterns
 * written further down. The class holds nothing but references to the caller's score and error
 * list, so a fresh object for each call loses no state.
 */
#include "score_declarations.h"

#include "score_instrument.h"

#include <string>

namespace qtx::tools {

namespace {

class Declarations {
  public:
    Declarations(Score &score, std::vector<Diagnostic> &errors) : score_(score), errors_(errors) {}

    void declare(const Statement &s) {
        const std::string &k = s.head.text;
        if (k == "song") {
            no_body(s);
            if (!need_name(s, "a song")) return;
            if (s.args.size() > 1) error(s.args[1], "a song has one name");
            if (!score_.name.empty()) error(s.head, "the song is named twice");
            score_.name = s.args[0].text;
        } else if (k == "size") {
            no_body(s);
            // A wrong number of arguments gives the same empty result as an unreadable number, so
            // one test covers both. The error points at the first argument, or at the head when
            // there is none.
            auto v = s.args.size() == 1 ? whole_number(s.args[0].text) : std::nullopt;
            if (!v) {
                error(s.args.empty() ? s.head : s.args[0], "'size' takes the image size in bytes");
                return;
            }
            if (score_.size) error(s.head, "the size is given twice");
            score_.size = static_cast<std::size_t>(*v);
            score_.size_where = s.args[0];
        } else if (k == "instrument") {
            declare_instrument(s);
        } else if (k == "phrase") {
            if (!need_name(s, "a phrase")) return;
            const std::string &name = s.args[0].text;
            if (score_.phrases.count(name))
                error(s.args[0], "phrase '" + name + "' is defined twice");
            // The phrase is kept as unexpanded words, those of its indented lines included;
            // skipping 1 leaves out its name.
            score_.phrases[name] = Phrase{s.args[0], all_words(s, 1)};
        } else if (k == "pattern") {
            if (!need_name(s, "a pattern")) return;
            const std::string &name = s.args[0].text;
            // A repeated pattern has to stop here, unlike a repeated phrase: going on would move
            // the name to a new number and leave the first entry with no name leading to it.
            if (score_.pattern_numbers.count(name)) {
                error(s.args[0], "pattern '" + name + "' is defined twice");
                return;
            }
            // The number is the index the new entry is about to get, so it must be read before
            // push_back: the third pattern gets 2.
            score_.pattern_numbers[name] = score_.patterns.size();
            score_.patterns.push_back(Pattern{s.args[0], name, {}, {}, {}, {}, {}});
        } else if (k == "order") {
            // The names are not looked up yet, since patterns further down have no number at this
            // point.
            if (score_.order_seen) error(s.head, "the order list is given twice");
            score_.order_seen = true;
        } else if (k == "loop") {
            no_body(s);
            auto v = s.args.size() == 1 ? whole_number(s.args[0].text) : std::nullopt;
            if (!v) {
                error(s.args.empty() ? s.head : s.args[0],
                      "'loop' takes the order position the song continues at");
                return;
            }
            if (score_.loop) error(s.head, "the loop is given twice");
            score_.loop = static_cast<std::size_t>(*v);
            score_.loop_where = s.args[0];
        } else {
            error(s.head, "'" + k +
                              "' is not a statement (song, size, instrument, phrase, pattern, "
                              "order, loop)");
        }
    }

    // An unknown name is reported and skipped, so order and order_where grow together and one
    // index serves both. A list with nothing but unknown names also counts as empty.
    void define_order(const Statement &s) {
        for (const Token &t : all_words(s, 0)) {
            auto found = score_.pattern_numbers.find(t.text);
            if (found == score_.pattern_numbers.end()) {
                error(t, "no pattern named '" + t.text + "'");
                continue;
            }
            score_.order.push_back(found->second);
            score_.order_where.push_back(t);
        }
        if (score_.order.empty()) error(s.head, "the order list is empty");
    }

  private:
    void error(const Token &t, std::string m) { report(errors_, t, std::move(m)); }

    bool need_name(const Statement &s, const std::string &what) {
        if (s.args.empty() || !is_name(s.args[0].text)) {
            error(s.args.empty() ? s.head : s.args[0],
                  what + " needs a name of lower-case letters, digits and '_'");
            return false;
        }
        return true;
    }

    void no_body(const Statement &s) {
        // Reading tokens[0] relies on a body line having at least one token, which holds because
        // the lexer drops blank lines.
        if (!s.body.empty()) error(s.body[0].tokens[0], "'" + s.head.text + "' takes one line");
    }

    void declare_instrument(const Statement &s) {
        if (s.args.size() < 2) {
            error(s.head, "write 'instrument SLOT NAME' and then its parameters");
            return;
        }
        auto slot = whole_number(s.args[0].text);
        if (!slot || *slot >= static_cast<long>(hsc::kInstrumentCount)) {
            error(s.args[0], "instrument slots go from 0 to 127");
            return;
        }
        const std::string &name = s.args[1].text;
        if (!is_name(name)) {
            error(s.args[1], "an instrument needs a name of lower-case letters, digits and '_'");
            return;
        }
        // Instruments are keyed by name, so finding a slot's holder takes a search. The error does
        // not end the function, so faults in the parameters still show up in the same run.
        for (const auto &[other, ins] : score_.instruments)
            if (ins.slot == static_cast<std::size_t>(*slot))
                error(s.args[0],
                      "slot " + std::to_string(*slot) + " already holds '" + other + "'");
        if (score_.instruments.count(name)) {
            error(s.args[1], "instrument '" + name + "' is defined twice");
            return;
        }
        Instrument ins{s.args[1], static_cast<std::size_t>(*slot), {}};
        // On failure the name stays out of both tables, so neither refers to a half-read record.
        if (!parse_instrument(all_words(s, 2), s.args[1], ins.record, errors_)) return;
        bool silent = true;
        for (auto b : ins.record)
            silent = silent && b == 0;
        if (silent) error(s.args[1], "an instrument of all zero bytes never sounds");
        score_.instruments[name] = ins;
        // The range check above makes the slot fit a byte. This table is what the pattern reader
        // passes on to the Expander.
        score_.slots[name] = static_cast<std::uint8_t>(*slot);
    }

    Score &score_;
    std::vector<Diagnostic> &errors_;
};

} // namespace

void declare(const Statement &s, Score &score, std::vector<Diagnostic> &errors) {
    Declarations(score, errors).declare(s);
}

void define_order(const Statement &s, Score &score, std::vector<Diagnostic> &errors) {
    Declarations(score, errors).define_order(s);
}

} // namespace qtx::tools
