#include "score_compiler.h"

#include "module_layout.h"
#include "score_cells.h"
#include "score_instrument.h"
#include "score_lexer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <set>

namespace qtx::tools {

namespace {

using hsc::kChannels;
using hsc::kMaxPatterns;
using hsc::kOrderOffset;
using hsc::kPatternBytes;
using hsc::kPlayedPositions;
using hsc::kRowsPerPattern;
using hsc::played_bytes;

struct Statement {
    Token head;
    std::vector<Token> args;      // the rest of the first line
    std::vector<SourceLine> body; // the indented lines after it
};

using ChannelCells = std::array<Cell, kRowsPerPattern>;

struct ChannelLine {
    Token head;
    std::size_t first = 0, last = 0;
    std::vector<Token> tokens;
};

struct Pattern {
    Token where;
    std::string name;
    std::array<ChannelCells, kChannels> cells{};
    // Speed on channel 0: `even` on row 0 (and every even row when `odd` is set).
    std::optional<int> even, odd;
    Token speed_where;
    std::map<std::size_t, ChannelLine> echoes;              // by the channel they fill
    std::vector<std::pair<std::size_t, std::size_t>> quiet; // first and last row
};

struct Instrument {
    Token where;
    std::size_t slot = 0;
    InstrumentRecord record{};
};

std::optional<long> whole_number(const std::string &s) {
    if (s.empty() || s.size() > 6) return std::nullopt;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stol(s);
}

class Compiler {
  public:
    CompiledSong run(std::string_view text) {
        std::vector<Statement> statements = group_statements(split_lines(text));
        // Names first, so that phrases, instruments and patterns may come in any order.
        for (const Statement &s : statements)
            declare(s);
        // Every phrase is checked once on its own, used or not.
        for (const auto &[name, phrase] : phrases_)
            Expander(phrases_, slots_, song_.errors)
                .expand({Token{name, phrase.where.line, phrase.where.column}});
        for (const Statement &s : statements)
            if (s.head.text == "pattern") define_pattern(s);
        for (const Statement &s : statements)
            if (s.head.text == "order") define_order(s);
        finish();
        // A phrase used in many places reports its fault once.
        // Sorted by place, faults at one place in the order found. Inserted one
        // by one: std::stable_sort of libstdc++ 12 warns (deprecated) with clang 19.
        auto by_place = [](const Diagnostic &a, const Diagnostic &b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        };
        std::vector<Diagnostic> e;
        for (Diagnostic &d : song_.errors)
            e.insert(std::upper_bound(e.begin(), e.end(), d, by_place), std::move(d));
        e.erase(std::unique(e.begin(), e.end(),
                            [](const Diagnostic &a, const Diagnostic &b) {
                                return a.line == b.line && a.column == b.column &&
                                       a.message == b.message;
                            }),
                e.end());
        song_.errors = std::move(e);
        return std::move(song_);
    }

  private:
    void error(const Token &t, std::string m) {
        song_.errors.push_back({t.line, t.column, std::move(m)});
    }

    std::vector<Statement> group_statements(const std::vector<SourceLine> &lines) {
        std::vector<Statement> out;
        for (const SourceLine &l : lines) {
            if (l.indented) {
                if (out.empty())
                    error(l.tokens[0], "an indented line continues a statement, but none is open");
                else
                    out.back().body.push_back(l);
                continue;
            }
            Statement s;
            s.head = l.tokens[0];
            s.args.assign(l.tokens.begin() + 1, l.tokens.end());
            out.push_back(std::move(s));
        }
        return out;
    }

    static std::vector<Token> all_words(const Statement &s, std::size_t skip) {
        std::vector<Token> w(s.args.begin() + static_cast<long>(std::min(skip, s.args.size())),
                             s.args.end());
        for (const SourceLine &l : s.body)
            w.insert(w.end(), l.tokens.begin(), l.tokens.end());
        return w;
    }

    bool need_name(const Statement &s, const std::string &what) {
        if (s.args.empty() || !is_name(s.args[0].text)) {
            error(s.args.empty() ? s.head : s.args[0],
                  what + " needs a name of lower-case letters, digits and '_'");
            return false;
        }
        return true;
    }

    void no_body(const Statement &s) {
        if (!s.body.empty()) error(s.body[0].tokens[0], "'" + s.head.text + "' takes one line");
    }

    void declare(const Statement &s) {
        const std::string &k = s.head.text;
        if (k == "song") {
            no_body(s);
            if (!need_name(s, "a song")) return;
            if (s.args.size() > 1) error(s.args[1], "a song has one name");
            if (!song_.name.empty()) error(s.head, "the song is named twice");
            song_.name = s.args[0].text;
            song_where_ = s.head;
        } else if (k == "size") {
            no_body(s);
            auto v = s.args.size() == 1 ? whole_number(s.args[0].text) : std::nullopt;
            if (!v) {
                error(s.args.empty() ? s.head : s.args[0], "'size' takes the image size in bytes");
                return;
            }
            if (size_) error(s.head, "the size is given twice");
            size_ = static_cast<std::size_t>(*v);
            size_where_ = s.args[0];
        } else if (k == "instrument") {
            declare_instrument(s);
        } else if (k == "phrase") {
            if (!need_name(s, "a phrase")) return;
            const std::string &name = s.args[0].text;
            if (phrases_.count(name)) error(s.args[0], "phrase '" + name + "' is defined twice");
            phrases_[name] = Phrase{s.args[0], all_words(s, 1)};
        } else if (k == "pattern") {
            if (!need_name(s, "a pattern")) return;
            const std::string &name = s.args[0].text;
            if (pattern_numbers_.count(name)) {
                error(s.args[0], "pattern '" + name + "' is defined twice");
                return;
            }
            pattern_numbers_[name] = patterns_.size();
            patterns_.push_back(Pattern{s.args[0], name, {}, {}, {}, {}, {}, {}});
        } else if (k == "order") {
            if (order_seen_) error(s.head, "the order list is given twice");
            order_seen_ = true;
        } else if (k == "loop") {
            no_body(s);
            auto v = s.args.size() == 1 ? whole_number(s.args[0].text) : std::nullopt;
            if (!v) {
                error(s.args.empty() ? s.head : s.args[0],
                      "'loop' takes the order position the song continues at");
                return;
            }
            if (loop_) error(s.head, "the loop is given twice");
            loop_ = static_cast<std::size_t>(*v);
            loop_where_ = s.args[0];
        } else {
            error(s.head, "'" + k +
                              "' is not a statement (song, size, instrument, phrase, pattern, "
                              "order, loop)");
        }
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
        for (const auto &[other, ins] : instruments_)
            if (ins.slot == static_cast<std::size_t>(*slot))
                error(s.args[0],
                      "slot " + std::to_string(*slot) + " already holds '" + other + "'");
        if (instruments_.count(name)) {
            error(s.args[1], "instrument '" + name + "' is defined twice");
            return;
        }
        Instrument ins{s.args[1], static_cast<std::size_t>(*slot), {}};
        if (!parse_instrument(all_words(s, 2), s.args[1], ins.record, song_.errors)) return;
        bool silent = true;
        for (auto b : ins.record)
            silent = silent && b == 0;
        if (silent) error(s.args[1], "an instrument of all zero bytes never sounds");
        instruments_[name] = ins;
        slots_[name] = static_cast<std::uint8_t>(*slot);
    }

    bool parse_channels(const Token &t, std::size_t &first, std::size_t &last) {
        const std::string &s = t.text;
        if (s.size() == 3 && s.rfind("ch", 0) == 0 && s[2] >= '0' && s[2] <= '8') {
            first = last = static_cast<std::size_t>(s[2] - '0');
            return true;
        }
        if (s.size() == 5 && s.rfind("ch", 0) == 0 && s[2] >= '0' && s[2] <= '8' && s[3] == '-' &&
            s[4] > s[2] && s[4] <= '8') {
            first = static_cast<std::size_t>(s[2] - '0');
            last = static_cast<std::size_t>(s[4] - '0');
            return true;
        }
        return false;
    }

    void define_pattern(const Statement &s) {
        if (s.args.empty() || !pattern_numbers_.count(s.args[0].text)) return;
        Pattern &p = patterns_[pattern_numbers_[s.args[0].text]];
        if (s.args.size() >= 2) {
            if (s.args[1].text != "from" || s.args.size() != 3) {
                error(s.args[1], "after the name only 'from PATTERN' may follow");
            } else {
                auto found = pattern_numbers_.find(s.args[2].text);
                if (found == pattern_numbers_.end() || found->second >= pattern_numbers_[p.name]) {
                    error(s.args[2], "'from' names a pattern defined above this one");
                } else {
                    const Pattern &base = patterns_[found->second];
                    p.cells = base.cells;
                    p.even = base.even;
                    p.odd = base.odd;
                    p.speed_where = base.speed_where;
                    p.echoes = base.echoes;
                    p.quiet = base.quiet;
                }
            }
        }
        std::vector<ChannelLine> lines;
        bool speed_seen = false;
        for (const SourceLine &l : s.body) {
            const Token &first = l.tokens[0];
            std::size_t a = 0, b = 0;
            if (first.text == "speed") {
                if (speed_seen) error(first, "the speed is given twice");
                speed_seen = true;
                define_speed(p, l);
                lines.push_back({});
            } else if (first.text == "quiet") {
                define_quiet(p, l);
                lines.push_back({});
            } else if (parse_channels(first, a, b)) {
                lines.push_back({first, a, b, {l.tokens.begin() + 1, l.tokens.end()}});
            } else if (!lines.empty() && !lines.back().head.text.empty()) {
                lines.back().tokens.insert(lines.back().tokens.end(), l.tokens.begin(),
                                           l.tokens.end());
            } else {
                error(first,
                      "a pattern line starts with 'speed', 'quiet', 'chN' or 'chA-B' (N from 0 "
                      "to 8)");
            }
        }
        std::set<std::size_t> given;
        for (const ChannelLine &line : lines) {
            if (line.head.text.empty()) continue;
            for (std::size_t ch = line.first; ch <= line.last; ++ch)
                if (!given.insert(ch).second)
                    error(line.head, "channel " + std::to_string(ch) + " is written twice");
        }
        for (const ChannelLine &line : lines) {
            if (line.head.text.empty()) continue;
            for (std::size_t ch = line.first; ch <= line.last; ++ch)
                p.echoes.erase(ch);
            if (is_echo(line))
                p.echoes[line.first] = line;
            else
                fill_channels(p, line);
        }
        // Echoes copy what the other lines wrote, so they come last; a pattern
        // made from another keeps its echoes, following its own notes.
        for (const auto &[channel, line] : p.echoes)
            fill_echo(p, line);
    }

    static bool is_echo(const ChannelLine &line) {
        return !line.tokens.empty() && line.tokens[0].text == "echo";
    }

    // "chN echo chM ROWS [+T|-T]": the notes and key-offs of channel M, ROWS
    // rows later, transposed by T semitones; effects and instrument changes stay.
    void fill_echo(Pattern &p, const ChannelLine &line) {
        const std::vector<Token> &t = line.tokens;
        std::size_t source = 0, last = 0;
        // A plain number, 0 when missing: GCC warns (wrongly) that an optional
        // read here may be uninitialized.
        const long delay = t.size() >= 3 ? whole_number(t[2].text).value_or(0) : 0;
        int transpose = 0;
        bool good = t.size() >= 3 && t.size() <= 4 && parse_channels(t[1], source, last) &&
                    source == last && delay >= 1 && delay < static_cast<long>(kRowsPerPattern) &&
                    line.first == line.last;
        if (good && t.size() == 4) {
            std::string stem;
            int repeat = 1;
            good = split_suffixes("x" + t[3].text, true, stem, transpose, repeat) && stem == "x" &&
                   repeat == 1;
        }
        if (!good) {
            error(line.head, "write an echo as 'chN echo chM ROWS' (1 to 63 rows), optionally "
                             "followed by +T or -T semitones");
            return;
        }
        if (source == line.first) {
            error(t[1], "a channel cannot echo itself");
            return;
        }
        ChannelCells &out = p.cells[line.first];
        out = ChannelCells{};
        for (std::size_t r = static_cast<std::size_t>(delay); r < kRowsPerPattern; ++r) {
            const Cell &c = p.cells[source][r - static_cast<std::size_t>(delay)];
            if (c.note == hsc::kKeyOffNote) {
                out[r].note = hsc::kKeyOffNote;
            } else if (c.note >= 1 && c.note <= hsc::kHighestNote) {
                const int n = c.note + transpose;
                if (n < 1 || n > hsc::kHighestNote) {
                    error(t[3], "the echo leaves the note range (C#0 to C-8)");
                    return;
                }
                out[r].note = static_cast<std::uint8_t>(n);
            }
        }
    }

    // "quiet A-B" or "quiet A": rows where the silence is meant.
    void define_quiet(Pattern &p, const SourceLine &l) {
        const auto bad = [&](const Token &t) {
            error(t, "'quiet' takes the rows of a break: FIRST-LAST or ROW, 0 to 63");
        };
        if (l.tokens.size() != 2) return bad(l.tokens[0]);
        const std::string &text = l.tokens[1].text;
        const std::size_t dash = text.find('-');
        const auto first = whole_number(text.substr(0, dash));
        const auto last = dash == std::string::npos ? first : whole_number(text.substr(dash + 1));
        if (!first || !last || *first > *last || *last >= static_cast<long>(kRowsPerPattern))
            return bad(l.tokens[1]);
        p.quiet.emplace_back(static_cast<std::size_t>(*first), static_cast<std::size_t>(*last));
    }

    void define_speed(Pattern &p, const SourceLine &l) {
        std::vector<int> values;
        for (std::size_t i = 1; i < l.tokens.size(); ++i) {
            auto v = whole_number(l.tokens[i].text);
            if (!v || *v < 1 || *v > 16) {
                error(l.tokens[i], "a speed is 1 to 16 ticks a row");
                return;
            }
            values.push_back(static_cast<int>(*v));
        }
        if (values.empty() || values.size() > 2) {
            error(l.tokens[0], "'speed' takes the ticks a row, or two for even and odd rows");
            return;
        }
        p.even = values[0];
        p.odd = values.size() == 2 ? std::optional<int>(values[1]) : std::nullopt;
        p.speed_where = l.tokens[0];
    }

    void fill_channels(Pattern &p, const ChannelLine &line) {
        const std::size_t errors_before = song_.errors.size();
        Expander expander(phrases_, slots_, song_.errors);
        std::vector<Step> steps = expander.expand(line.tokens);
        if (song_.errors.size() != errors_before) return;
        if (steps.size() != kRowsPerPattern) {
            error(line.head, line.head.text + " has " + std::to_string(steps.size()) +
                                 " rows; a pattern has 64");
            return;
        }
        const std::size_t width = line.last - line.first + 1;
        for (std::size_t r = 0; r < kRowsPerPattern; ++r) {
            const Step &step = steps[r];
            if (step.parts.size() != 1 && step.parts.size() != width) {
                error(step.where, "this row has " + std::to_string(step.parts.size()) +
                                      " voices for " + std::to_string(width) + " channels");
                return;
            }
            for (std::size_t k = 0; k < width; ++k)
                p.cells[line.first + k][r] = step.parts[step.parts.size() == 1 ? 0 : k];
        }
    }

    void define_order(const Statement &s) {
        for (const Token &t : all_words(s, 0)) {
            auto found = pattern_numbers_.find(t.text);
            if (found == pattern_numbers_.end()) {
                error(t, "no pattern named '" + t.text + "'");
                continue;
            }
            order_.push_back(found->second);
            order_where_.push_back(t);
        }
        if (order_.empty()) error(s.head, "the order list is empty");
    }

    // The module bytes of one pattern, with the speed effects in place.
    std::vector<std::uint8_t> pattern_image(const Pattern &p) {
        std::vector<std::uint8_t> out(kPatternBytes);
        for (std::size_t r = 0; r < kRowsPerPattern; ++r)
            for (std::size_t ch = 0; ch < kChannels; ++ch) {
                Cell c = p.cells[ch][r];
                std::optional<int> speed;
                if (p.even && (r == 0 || (p.odd && r % 2 == 0))) speed = p.even;
                if (p.odd && r % 2 == 1) speed = p.odd;
                if (ch == 0 && speed) {
                    if (c.has_effect) {
                        error(p.speed_where, "row " + std::to_string(r) +
                                                 " of channel 0 already holds an effect, so "
                                                 "the speed cannot go there");
                    } else {
                        c.effect = static_cast<std::uint8_t>(0xF0 | (*speed - 1));
                        c.has_effect = true;
                    }
                }
                const std::size_t at = hsc::cell_offset(0, r, ch) - hsc::kPatternOffset;
                out[at] = c.note;
                out[at + 1] = c.effect;
            }
        return out;
    }

    void finish() {
        if (song_.name.empty()) error(Token{"", 1, 1}, "the score has no 'song NAME' line");
        if (!size_) error(Token{"", 1, 1}, "the score has no 'size' line");
        if (!order_seen_) error(Token{"", 1, 1}, "the score has no 'order' list");
        if (patterns_.empty()) error(Token{"", 1, 1}, "the score has no pattern");
        const std::size_t count = patterns_.size();
        song_.patterns = count;
        for (const Pattern &p : patterns_)
            song_.pattern_names.push_back(p.name);
        if (count > kMaxPatterns)
            error(patterns_[kMaxPatterns].where, "a module holds at most 50 patterns");

        std::vector<bool> played(count, false);
        for (std::size_t n : order_)
            played[n] = true;
        if (order_seen_)
            for (std::size_t n = 0; n < count; ++n)
                if (!played[n])
                    error(patterns_[n].where,
                          "pattern '" + patterns_[n].name + "' is not in the order list");
        const bool jumps = loop_ && *loop_ > 0;
        if (order_.size() + (jumps ? 1 : 0) > kPlayedPositions)
            error(order_where_.empty() ? Token{"", 1, 1} : order_where_.back(),
                  "the order list plays at most 50 positions, the loop jump included");
        if (loop_ && *loop_ > 0) {
            if (*loop_ >= order_.size())
                error(loop_where_, "the loop goes to a position beyond the order list");
            else if (*loop_ >= count)
                error(loop_where_, "the player only jumps to positions below the pattern count (" +
                                       std::to_string(count) + ")");
        }

        std::vector<std::vector<std::uint8_t>> images;
        for (const Pattern &p : patterns_)
            images.push_back(pattern_image(p));
        for (std::size_t a = 0; a < images.size(); ++a)
            for (std::size_t b = 0; b < a; ++b)
                if (images[a] == images[b])
                    error(patterns_[a].where, "pattern '" + patterns_[a].name +
                                                  "' is the same as '" + patterns_[b].name +
                                                  "'; repeat it in the order list instead");

        if (size_ && count > 0) {
            // The loader takes one byte more than the fifty patterns at the most.
            const std::size_t need = played_bytes(count);
            const bool fits =
                *size_ == need + hsc::kMaxTrailingBytes ? count < kMaxPatterns : *size_ == need + 1;
            if (!fits)
                error(size_where_, "size " + std::to_string(*size_) + " does not fit " +
                                       std::to_string(count) + " patterns, which take " +
                                       std::to_string(need + 1) + " or " +
                                       std::to_string(need + 2) + " bytes");
        }
        if (!song_.errors.empty()) return;

        std::vector<std::uint8_t> &m = song_.image;
        m.assign(played_bytes(count), 0);
        for (const auto &[name, ins] : instruments_)
            std::copy(ins.record.begin(), ins.record.end(),
                      m.begin() + static_cast<long>(hsc::instrument_offset(ins.slot)));
        std::fill_n(m.begin() + kOrderOffset, hsc::kOrderLength, hsc::kEndMarker);
        for (std::size_t i = 0; i < order_.size(); ++i)
            m[kOrderOffset + i] = static_cast<std::uint8_t>(order_[i]);
        if (jumps) m[kOrderOffset + order_.size()] = hsc::jump_entry(*loop_);
        for (std::size_t p = 0; p < count; ++p) {
            std::copy(images[p].begin(), images[p].end(),
                      m.begin() + static_cast<long>(hsc::cell_offset(p, 0, 0)));
            for (const auto &[first, last] : patterns_[p].quiet)
                song_.quiet.push_back({p, first, last});
        }
        hsc::append_trailer(m, *size_ - m.size());
    }

    CompiledSong song_;
    Token song_where_, size_where_, loop_where_;
    std::optional<std::size_t> size_, loop_;
    bool order_seen_ = false;
    std::map<std::string, Phrase> phrases_;
    std::map<std::string, Instrument> instruments_;
    std::map<std::string, std::uint8_t> slots_;
    std::vector<Pattern> patterns_;
    std::map<std::string, std::size_t> pattern_numbers_;
    std::vector<std::size_t> order_;
    std::vector<Token> order_where_;
};

} // namespace

CompiledSong compile_score(std::string_view text) {
    return Compiler().run(text);
}

std::string format_diagnostic(const std::string &file, const Diagnostic &d) {
    return file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message;
}

} // namespace qtx::tools
