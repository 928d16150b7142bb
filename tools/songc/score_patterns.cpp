/*
 * Fills the cells of declared patterns from their body lines and turns a finished pattern into
 * module bytes. PatternReader first copies the base pattern, if one is named, then gathers the
 * body into channel lines, expands those into cells and runs the echoes last. The Score is shared
 * between calls, and a base is copied as it stands at that moment, so patterns must be defined in
 * the order they were declared. Speeds stay apart from the cells until pattern_image merges them
 * into channel 0.
 */
#include "score_patterns.h"

#include <set>
#include <string>

namespace qtx::tools {

namespace {

using hsc::kChannels;
using hsc::kRowsPerPattern;

// Accepts ch0 to ch8 and rising ranges, so ch2-5 gives 2 and 5 while ch5-2 and ch3-3 are refused.
// The outputs are left alone when the result is false.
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

bool is_echo(const ChannelLine &line) {
    return !line.tokens.empty() && line.tokens[0].text == "echo";
}

class PatternReader {
  public:
    PatternReader(Score &score, std::vector<Diagnostic> &errors) : score_(score), errors_(errors) {}

    void define(const Statement &s) {
        // A pattern with a missing or unfit name has already been reported by declare, so it is
        // passed over quietly.
        if (s.args.empty() || !score_.pattern_numbers.count(s.args[0].text)) return;
        const std::size_t number = score_.pattern_numbers.at(s.args[0].text);
        Pattern &p = score_.patterns[number];
        // The copy comes before the body is read, so that the pattern's own lines replace what it
        // inherits.
        if (s.args.size() >= 2) copy_base(s, number, p);
        std::vector<ChannelLine> lines;
        bool speed_seen = false;
        for (const SourceLine &l : s.body) {
            const Token &first = l.tokens[0];
            std::size_t a = 0, b = 0;
            if (first.text == "speed") {
                if (speed_seen) error(first, "the speed is given twice");
                speed_seen = true;
                define_speed(p, l);
                // The empty entry closes the channel line above it. Without it, a stray line after
                // a speed line would be joined to that channel's rows.
                lines.push_back({});
            } else if (first.text == "quiet") {
                define_quiet(p, l);
                lines.push_back({});
            } else if (parse_channels(first, a, b)) {
                lines.push_back({first, a, b, {l.tokens.begin() + 1, l.tokens.end()}});
            } else if (!lines.empty() && !lines.back().head.text.empty()) {
                // A line with no keyword of its own carries on the channel line above, so a long
                // channel can be wrapped over several lines.
                lines.back().tokens.insert(lines.back().tokens.end(), l.tokens.begin(),
                                           l.tokens.end());
            } else {
                error(first,
                      "a pattern line starts with 'speed', 'quiet', 'chN' or 'chA-B' (N from 0 "
                      "to 8)");
            }
        }
        // Ranges are counted channel by channel, so ch0-2 together with ch2 is reported for
        // channel 2.
        std::set<std::size_t> given;
        for (const ChannelLine &line : lines) {
            if (line.head.text.empty()) continue;
            for (std::size_t ch = line.first; ch <= line.last; ++ch)
                if (!given.insert(ch).second)
                    error(line.head, "channel " + std::to_string(ch) + " is written twice");
        }
        for (const ChannelLine &line : lines) {
            if (line.head.text.empty()) continue;
            // Writing a channel drops the echo it inherited; otherwise the echo pass at the end
            // would overwrite the new notes.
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

  private:
    void error(const Token &t, std::string m) { report(errors_, t, std::move(m)); }

    // "pattern NAME from BASE": starts as a copy of a pattern defined above.
    void copy_base(const Statement &s, std::size_t number, Pattern &p) {
        if (s.args[1].text != "from" || s.args.size() != 3) {
            error(s.args[1], "after the name only 'from PATTERN' may follow");
            return;
        }
        auto found = score_.pattern_numbers.find(s.args[2].text);
        // Comparing numbers rules out the pattern itself as well as later ones, whose cells would
        // still be unfilled.
        if (found == score_.pattern_numbers.end() || found->second >= number) {
            error(s.args[2], "'from' names a pattern defined above this one");
            return;
        }
        const Pattern &base = score_.patterns[found->second];
        p.cells = base.cells;
        p.speeds = base.speeds;
        p.speed_where = base.speed_where;
        // The base's cells already hold its echoed notes, but the echo lines are copied too, so
        // that they are worked out again from this pattern's own source channels.
        p.echoes = base.echoes;
        p.quiet = base.quiet;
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
        // A delay that is missing or unreadable has become 0 and fails the lower bound here, so it
        // needs no test of its own.
        bool good = t.size() >= 3 && t.size() <= 4 && parse_channels(t[1], source, last) &&
                    source == last && delay >= 1 && delay < static_cast<long>(kRowsPerPattern) &&
                    line.first == line.last;
        if (good && t.size() == 4) {
            std::string stem;
            int repeat = 1;
            // The added x gives the suffix splitter a stem to find, so +12 is passed as x+12.
            // Getting back a bare x with no repeat shows that the word held nothing but a
            // transposition.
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
        // Clearing the channel first removes cells copied from a base and leaves the rows before
        // the delay empty.
        out = ChannelCells{};
        for (std::size_t r = static_cast<std::size_t>(delay); r < kRowsPerPattern; ++r) {
            // With a delay of 4, row 4 takes source row 0 and row 63 takes row 59; the last four
            // source rows are not carried into the next pattern.
            const Cell &c = p.cells[source][r - static_cast<std::size_t>(delay)];
            // Key-off is a marker in the note column, not a pitch, so it is copied without
            // transposing.
            if (c.note == hsc::kKeyOffNote) {
                out[r].note = hsc::kKeyOffNote;
            } else if (c.note >= 1 && c.note <= hsc::kHighestNote) {
                const int n = c.note + transpose;
                if (n < 1 || n > hsc::kHighestNote) {
                    // Reading t[3] is valid here because a note in range can leave it only through
                    // a transposition, which needs the fourth word.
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
        // Without a dash, substr takes the whole text and last repeats first, so 12 means row 12
        // alone. Both ends are included: 8-15 covers eight rows.
        const auto first = whole_number(text.substr(0, dash));
        const auto last = dash == std::string::npos ? first : whole_number(text.substr(dash + 1));
        if (!first || !last || *first > *last || *last >= static_cast<long>(kRowsPerPattern))
            return bad(l.tokens[1]);
        // Rows are added to those copied from a base, whereas a speed line replaces the inherited
        // speeds.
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
        // A cycle must divide the pattern, so that it starts again on row 0.
        if (values.empty() || (values.size() > 1 && kRowsPerPattern % values.size() != 0) ||
            values.size() > 16) {
            error(l.tokens[0], "'speed' takes the ticks a row, or a cycle of 2, 4, 8 or 16 of "
                               "them for successive rows");
            return;
        }
        p.speeds = values;
        p.speed_where = l.tokens[0];
    }

    void fill_channels(Pattern &p, const ChannelLine &line) {
        const std::size_t errors_before = errors_.size();
        Expander expander(score_.phrases, score_.slots, errors_);
        std::vector<Step> steps = expander.expand(line.tokens);
        // A failed expansion may give the wrong number of rows, so stopping here avoids a second,
        // misleading error about the row count.
        if (errors_.size() != errors_before) return;
        if (steps.size() != kRowsPerPattern) {
            error(line.head, line.head.text + " has " + std::to_string(steps.size()) +
                                 " rows; a pattern has 64");
            return;
        }
        const std::size_t width = line.last - line.first + 1;
        for (std::size_t r = 0; r < kRowsPerPattern; ++r) {
            const Step &step = steps[r];
            // A step with one voice goes to all channels of the line; otherwise there must be one
            // voice for each. On ch0-2, three voices go to channels 0, 1 and 2 in turn.
            if (step.parts.size() != 1 && step.parts.size() != width) {
                error(step.where, "this row has " + std::to_string(step.parts.size()) +
                                      " voices for " + std::to_string(width) + " channels");
                return;
            }
            // Whole cells are assigned in all rows, so a channel rewritten in a derived pattern
            // keeps none of the base's notes or effects.
            for (std::size_t k = 0; k < width; ++k)
                p.cells[line.first + k][r] = step.parts[step.parts.size() == 1 ? 0 : k];
        }
    }

    Score &score_;
    std::vector<Diagnostic> &errors_;
};

} // namespace

void define_pattern(const Statement &s, Score &score, std::vector<Diagnostic> &errors) {
    PatternReader(score, errors).define(s);
}

std::vector<std::uint8_t> pattern_image(const Pattern &p, std::vector<Diagnostic> &errors) {
    std::vector<std::uint8_t> out(hsc::kPatternBytes);
    for (std::size_t r = 0; r < kRowsPerPattern; ++r)
        for (std::size_t ch = 0; ch < kChannels; ++ch) {
            // Works on a copy, so the speed effect reaches the bytes without changing the stored
            // pattern.
            Cell c = p.cells[ch][r];
            std::optional<int> speed;
            // A single speed is set once, on row 0, while a cycle needs an effect on each row:
            // speeds 6 and 3 put 6 on even rows and 3 on odd ones.
            if (p.speeds.size() == 1 && r == 0) speed = p.speeds[0];
            if (p.speeds.size() > 1) speed = p.speeds[r % p.speeds.size()];
            if (ch == 0 && speed) {
                // A cell has room for one effect, so a clash is reported and the cell's own effect
                // stays.
                if (c.has_effect) {
                    report(errors, p.speed_where,
                           "row " + std::to_string(r) +
                               " of channel 0 already holds an effect, so the speed cannot go "
                               "there");
                } else {
                    // Speeds run from 1 to 16 and are stored less one to fit four bits: 6 becomes
                    // 0xF5 and 16 becomes 0xFF.
                    c.effect = static_cast<std::uint8_t>(0xF0 | (*speed - 1));
                    c.has_effect = true;
                }
            }
            // The offset is taken for pattern 0 and made relative to the start of the pattern
            // data, so it indexes this one-pattern buffer whatever the pattern's number.
            const std::size_t at = hsc::cell_offset(0, r, ch) - hsc::kPatternOffset;
            out[at] = c.note;
            out[at + 1] = c.effect;
        }
    return out;
}

} // namespace qtx::tools
