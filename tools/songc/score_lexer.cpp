/*
 * Cuts score text into lines of tokens that remember where they stood. split_lines cuts at blanks,
 * drops comments and hands each piece to push_token, which separates the square brackets; is_name
 * and whole_number judge a single token by its spelling.
 */
#include "score_lexer.h"

#include <cctype>

namespace qtx::tools {

namespace {

// A carriage return counts as blank, so lines ending in CR LF leave nothing on their last token.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// "[[C-4" -> "[", "[", "C-4";  "E-4]*2]" -> "E-4", "]*2", "]".
void push_token(std::vector<Token> &out, std::string text, int line, int column) {
    while (text.size() > 1 && text[0] == '[') {
        out.push_back({"[", line, column});
        text.erase(0, 1);
        ++column;
    }
    // Quoted text stays whole even with a ']' in it.
    if (text[0] == '"') {
        out.push_back({std::move(text), line, column});
        return;
    }
    while (!text.empty()) {
        // The search starts at 1 so that a leading ']' is not found again, which would cut off
        // nothing and loop forever.
        const auto close = text.find(']', 1);
        const std::size_t length = close == std::string::npos ? text.size() : close;
        out.push_back({text.substr(0, length), line, column});
        text.erase(0, length);
        column += static_cast<int>(length);
    }
}

} // namespace

std::vector<SourceLine> split_lines(std::string_view text) {
    std::vector<SourceLine> lines;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        // Dropped lines are counted too, so the numbers match the source.
        ++number;
        SourceLine line;
        line.number = number;
        line.indented = !raw.empty() && blank(raw[0]);
        std::size_t i = 0;
        while (i < raw.size()) {
            while (i < raw.size() && blank(raw[i]))
                ++i;
            // The test comes at the start of a token, so the '#' in a note such as C#4 is kept.
            if (i >= raw.size() || raw[i] == '#') break;
            std::size_t j = i;
            while (j < raw.size() && !blank(raw[j]))
                ++j;
            push_token(line.tokens, std::string(raw.substr(i, j - i)), number,
                       static_cast<int>(i) + 1);
            i = j;
        }
        if (!line.tokens.empty()) lines.push_back(std::move(line));
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

bool is_name(std::string_view s) {
    if (s.empty() || !(std::islower(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::islower(static_cast<unsigned char>(c)) ||
              std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

std::optional<long> whole_number(const std::string &s) {
    // Six digits always fit a long, so stol cannot throw.
    if (s.empty() || s.size() > 6) return std::nullopt;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stol(s);
}

} // namespace qtx::tools
