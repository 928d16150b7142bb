/*
 * Expands the tokens of a phrase or channel line into one step per row. sequence sorts the tokens
 * by their form and hands them on; groups and phrases call it again with a new Context, which
 * carries the output, the grid letters and the transposition added up so far. Notes are transposed
 * and checked as they are parsed, so repeats just copy finished rows. Faults go to the shared
 * error list and expansion goes on, which lets one run report several.
 */
#include "score_cells.h"

#include <cctype>
#include <string_view>

namespace qtx::tools {

namespace {

constexpr std::size_t kRowsPerBar = 16;
constexpr int kMaxRepeat = 64;
// Compared with the length of active_, so it counts phrases within phrases, not brackets.
constexpr int kMaxDepth = 32;
// Far more than any phrase needs, and small enough that nested repeats
// cannot exhaust memory.
constexpr std::size_t kMaxRows = std::size_t{64} * 64;

// The limit of three digits keeps std::stoi from overflowing, so callers test with this before
// they convert.
bool all_digits(std::string_view s) {
    if (s.empty() || s.size() > 3) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Semitone of a note letter, C = 0.
int semitone(char letter) {
    switch (letter) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        return -1;
    }
}

} // namespace

// The repeat count is cut off first, so it has to come last: "riff+12*2" gives riff, 12 and 2,
// while "riff*2+12" fails because "2+12" is not a number. Without allow_transpose a sign stays in
// the stem, as the '-' of "C-4*2" must. On failure the outputs may be partly set.
bool split_suffixes(const std::string &text, bool allow_transpose, std::string &stem,
                    int &transpose, int &repeat) {
    stem = text;
    transpose = 0;
    repeat = 1;
    const auto star = stem.rfind('*');
    if (star != std::string::npos) {
        const std::string count = stem.substr(star + 1);
        if (!all_digits(count)) return false;
        repeat = std::stoi(count);
        if (repeat < 1 || repeat > kMaxRepeat) return false;
        stem.erase(star);
    }
    if (allow_transpose) {
        const auto sign = stem.find_first_of("+-");
        if (sign != std::string::npos) {
            const std::string amount = stem.substr(sign + 1);
            if (!all_digits(amount)) return false;
            transpose = std::stoi(amount) * (stem[sign] == '-' ? -1 : 1);
            stem.erase(sign);
        }
    }
    return !stem.empty();
}

// The offset counts characters from the start of the token, to point at the faulty part inside it.
void Expander::error(const Token &tok, std::string message, int offset) {
    errors_.push_back({tok.line, tok.column + offset, std::move(message)});
}

std::vector<Step> Expander::expand(const std::vector<Token> &tokens) {
    std::vector<Step> out;
    Letters letters;
    Context c{out, 0, letters, 0};
    sequence(tokens, 0, tokens.size(), c);
    return out;
}

// Asked before rows are added: with 4090 rows in the output 6 more fit and 7 do not. The flag
// lasts as long as the Expander, so the limit is reported once, not for each row refused.
bool Expander::room(const Token &tok, Context &c, std::size_t more) {
    if (c.out.size() + more <= kMaxRows) return true;
    if (!overflowed_) error(tok, "this expands to more than " + std::to_string(kMaxRows) + " rows");
    overflowed_ = true;
    return false;
}

void Expander::bar_check(const Token &tok, std::size_t rows) {
    if (rows % kRowsPerBar != 0)
        error(tok, "bar line after " + std::to_string(rows) + " rows; a bar has " +
                       std::to_string(kRowsPerBar));
}

// The order of the tests matters. A closing bracket is known by its first character, because
// suffixes may be attached to it, and a definition such as "K=C-2" has to be caught before names
// and cells are tried.
void Expander::sequence(const std::vector<Token> &t, std::size_t begin, std::size_t end,
                        Context &c) {
    for (std::size_t i = begin; i < end; ++i) {
        const Token &tok = t[i];
        const std::string &s = tok.text;
        if (s == "[") {
            i = group(t, i, end, c);
        } else if (s[0] == ']') {
            error(tok, "']' without a '['");
        } else if (s == "|") {
            bar_check(tok, c.out.size() - c.body_start);
        } else if (s[0] == '"') {
            grid(tok, c);
        } else if (s.size() >= 2 && s[1] == '=') {
            // "off" would pass for a name but is a cell, so a phrase of that name cannot be
            // reached from here.
            letter_definition(tok, c);
        } else if (const std::string stem = s.substr(0, s.find_first_of("+-*"));
                   is_name(stem) && stem != "off") {
            phrase_reference(tok, c);
        } else {
            std::string cell_text;
            int transpose = 0, repeat = 1;
            if (!split_suffixes(s, false, cell_text, transpose, repeat)) {
                error(tok, "bad repeat count in '" + s + "' (use *1 to *64)");
                continue;
            }
            Step step{{}, tok};
            // A faulty cell adds no row, so a later bar line may report a wrong count as well.
            if (!cells(tok, cell_text, 0, c.transpose, step.parts)) continue;
            for (int r = 0; r < repeat && room(tok, c, 1); ++r)
                c.out.push_back(step);
        }
    }
}

// Returns the index of the closing token, which the loop in sequence then steps past. An unclosed
// group returns end and so finishes that loop.
std::size_t Expander::group(const std::vector<Token> &t, std::size_t open, std::size_t end,
                            Context &c) {
    int depth = 0;
    std::size_t close = open;
    for (std::size_t j = open; j < end; ++j) {
        if (t[j].text == "[") ++depth;
        // Counts nested groups, so in "[ a [ b ] c ]*2" the first ']' only brings depth from 2 to
        // 1 and the last one closes the group.
        if (t[j].text[0] == ']' && --depth == 0) {
            close = j;
            break;
        }
    }
    if (close == open) {
        error(t[open], "'[' is never closed");
        return end;
    }
    std::string stem;
    int transpose = 0, repeat = 1;
    if (!split_suffixes(t[close].text, true, stem, transpose, repeat) || stem != "]") {
        error(t[close], "after ']' only +N or -N (semitones) and *N (repeats) may follow");
        return close;
    }
    const std::size_t first = c.out.size();
    // The group writes to the same output and shares the letters, so bar lines count on from the
    // start of the body and a letter defined inside still holds afterwards. Transpositions add up:
    // +2 inside +12 gives 14.
    Context inner{c.out, c.body_start, c.letters, c.transpose + transpose};
    sequence(t, open + 1, close, inner);
    // Taken before copying, as the output grows below. The first pass is already there, so 4 rows
    // with *3 get 8 more.
    const std::size_t length = c.out.size() - first;
    for (int r = 1; r < repeat; ++r)
        for (std::size_t k = 0; k < length && room(t[close], c, 1); ++k)
            c.out.push_back(c.out[first + k]);
    return close;
}

// The phrase is expanded once into a vector of its own, with fresh letters and its bar lines
// counted from zero. The transposition goes in with it, so a note is checked for range at its
// final pitch.
void Expander::phrase_reference(const Token &tok, Context &c) {
    std::string name;
    int transpose = 0, repeat = 1;
    if (!split_suffixes(tok.text, true, name, transpose, repeat)) {
        error(tok, "bad suffix in '" + tok.text + "' (use NAME+N, NAME-N, NAME*N)");
        return;
    }
    const auto found = phrases_.find(name);
    if (found == phrases_.end()) {
        error(tok, "no phrase named '" + name + "'");
        return;
    }
    // Looks through the phrases now being expanded, so using one twice in a row is fine, but
    // reaching it again from inside itself is an error. Without this the recursion would run on to
    // the depth limit.
    for (const std::string &a : active_)
        if (a == name) {
            error(tok, "phrase '" + name + "' uses itself");
            return;
        }
    if (active_.size() >= kMaxDepth) {
        error(tok, "phrases nested too deeply");
        return;
    }
    active_.push_back(name);
    std::vector<Step> body;
    Letters letters;
    Context inner{body, 0, letters, c.transpose + transpose};
    sequence(found->second.tokens, 0, found->second.tokens.size(), inner);
    active_.pop_back();
    // Room is asked for the whole body, so a repeat goes in complete or not at all.
    for (int r = 0; r < repeat; ++r)
        if (room(tok, c, body.size())) c.out.insert(c.out.end(), body.begin(), body.end());
}

void Expander::grid(const Token &tok, Context &c) {
    const std::string &s = tok.text;
    const auto close = s.find('"', 1);
    if (close == std::string::npos) {
        error(tok, "drum grid without its closing '\"'");
        return;
    }
    int repeat = 1;
    const std::string rest = s.substr(close + 1);
    if (!rest.empty()) {
        // The digits are checked before std::stoi sees them, as it would throw on text such as
        // "*x".
        if (rest[0] != '*' || !all_digits(rest.substr(1)) || std::stoi(rest.substr(1)) < 1 ||
            std::stoi(rest.substr(1)) > kMaxRepeat) {
            error(tok, "after a drum grid only *N (repeats) may follow",
                  static_cast<int>(close) + 1);
            return;
        }
        repeat = std::stoi(rest.substr(1));
    }
    std::vector<Step> rows;
    // Rows already in the body count towards bar lines in the grid: after 8 rows, a '|' is right
    // after 8 more.
    const std::size_t before = c.out.size() - c.body_start;
    for (std::size_t k = 1; k < close; ++k) {
        const char ch = s[k];
        if (ch == '.') {
            rows.push_back({{Cell{}}, tok});
        } else if (ch == '|') {
            if ((before + rows.size()) % kRowsPerBar != 0)
                error(tok,
                      "bar line after " + std::to_string(before + rows.size()) +
                          " rows; a bar has " + std::to_string(kRowsPerBar),
                      static_cast<int>(k));
        } else {
            const auto found = c.letters.find(ch);
            if (found == c.letters.end()) {
                error(tok,
                      std::string("grid letter '") + ch + "' is not defined (write " + ch +
                          "=NOTE before the grid)",
                      static_cast<int>(k));
                // The unknown letter takes up no row, so bar lines behind it may be reported too.
                continue;
            }
            rows.push_back({found->second, tok});
        }
    }
    for (int r = 0; r < repeat; ++r)
        if (room(tok, c, rows.size())) c.out.insert(c.out.end(), rows.begin(), rows.end());
}

// The cells are transposed here, not where the grid uses them, so a letter defined before a
// transposed group keeps its pitch inside it. A second definition replaces the first; a faulty one
// leaves it in place.
bool Expander::letter_definition(const Token &tok, Context &c) {
    const char letter = tok.text[0];
    if (letter == '.' || letter == '|' || letter == '"' || letter == '[' || letter == ']') {
        error(tok, std::string("'") + letter + "' cannot name a grid letter");
        return false;
    }
    std::vector<Cell> parts;
    if (!cells(tok, tok.text.substr(2), 2, c.transpose, parts)) return false;
    c.letters[letter] = std::move(parts);
    return true;
}

// Splits a chord at its commas, so "C-4,E-4" gives two parts. An empty piece, as in "C-4,", fails
// in one_cell. After a failure out may hold the earlier parts, and the callers drop them.
bool Expander::cells(const Token &tok, const std::string &text, int offset, int transpose,
                     std::vector<Cell> &out) {
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        Cell cell;
        Token at = tok;
        // For "K=C-4,X-4" the second part has offset 2 and start 4, so its fault is reported 6
        // columns into the token.
        at.column += offset + static_cast<int>(start);
        if (!one_cell(at, part, transpose, cell)) return false;
        out.push_back(cell);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// The effect is taken off first, and what is left has to be a rest, a key-off, an instrument or a
// note. Only notes use the transposition.
bool Expander::one_cell(const Token &tok, const std::string &text, int transpose, Cell &out) {
    std::string base = text;
    const auto colon = text.find(':');
    if (colon != std::string::npos) {
        const std::string fx = text.substr(colon + 1);
        if (fx.size() != 2 || hex_digit(fx[0]) < 0 || hex_digit(fx[1]) < 0) {
            error(tok, "an effect is two hex digits, as in :F1 or :C4", static_cast<int>(colon));
            return false;
        }
        // The digits C4 give 12 * 16 + 4 = 196.
        out.effect = static_cast<std::uint8_t>(hex_digit(fx[0]) * 16 + hex_digit(fx[1]));
        out.has_effect = true;
        if ((out.effect & 0xF0) == 0x60 && (out.effect & 0x0F) > 7) {
            error(tok, "feedback effect 6x goes up to 67", static_cast<int>(colon));
            return false;
        }
        base = text.substr(0, colon);
    }
    if (base == ".") {
        out.note = hsc::kNoNote;
        return true;
    }
    if (base == "off") {
        out.note = hsc::kKeyOffNote;
        return true;
    }
    if (!base.empty() && base[0] == '@') {
        // The instrument number goes into the effect byte, so the cell has no place for an effect
        // as well.
        if (out.has_effect) {
            error(tok, "an instrument change takes the whole cell; put the effect on another row");
            return false;
        }
        const auto found = instruments_.find(base.substr(1));
        if (found == instruments_.end()) {
            error(tok, "no instrument named '" + base.substr(1) + "'");
            return false;
        }
        out.note = hsc::kInstrumentChange;
        out.effect = found->second;
        out.has_effect = true;
        return true;
    }
    const int semi = base.size() == 3 ? semitone(base[0]) : -1;
    const bool sharp = base.size() == 3 && base[1] == '#';
    // semi is negative unless the text has three characters, so testing it first keeps the
    // indexing in range. E# and B# are refused.
    if (semi < 0 || !(base[1] == '-' || sharp) ||
        !std::isdigit(static_cast<unsigned char>(base[2])) ||
        (sharp && (base[0] == 'E' || base[0] == 'B'))) {
        error(tok,
              "'" + base + "' is not a cell (a note like C-4 or F#2, '.', 'off', @instrument)");
        return false;
    }
    // With twelve notes to the octave, F#2 is 12 * 2 + 5 + 1 = 30, or 42 when transposed by 12.
    // C-0 would be 0, the note byte of an empty cell, so the range starts at 1.
    const int value = hsc::kNotesPerOctave * (base[2] - '0') + semi + (sharp ? 1 : 0) + transpose;
    if (value < 1 || value > hsc::kHighestNote) {
        error(tok, "note " + base +
                       (transpose ? " transposed by " + std::to_string(transpose) : "") +
                       " is out of range (C#0 to C-8)");
        return false;
    }
    out.note = static_cast<std::uint8_t>(value);
    return true;
}

} // namespace qtx::tools
