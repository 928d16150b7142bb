/*
 * Turns lexed lines into statements: a line at the margin opens one, and the indented lines after
 * it gather in its body. all_words later joins arguments and body again, so a list may run over
 * several lines.
 */
#include "score_statements.h"

#include <algorithm>

namespace qtx::tools {

void report(std::vector<Diagnostic> &errors, const Token &at, std::string message) {
    errors.push_back({at.line, at.column, std::move(message)});
}

std::vector<Statement> group_statements(const std::vector<SourceLine> &lines,
                                        std::vector<Diagnostic> &errors) {
    std::vector<Statement> out;
    for (const SourceLine &l : lines) {
        if (l.indented) {
            // There is no last statement to add to yet, so the line is reported and dropped, and
            // grouping goes on.
            if (out.empty())
                report(errors, l.tokens[0],
                       "an indented line continues a statement, but none is open");
            else
                out.back().body.push_back(l);
            continue;
        }
        Statement s;
        // A line must hold at least one token, since its first becomes the head.
        s.head = l.tokens[0];
        s.args.assign(l.tokens.begin() + 1, l.tokens.end());
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<Token> all_words(const Statement &s, std::size_t skip) {
    // The skip is capped at the argument count: skipping 3 of 2 arguments leaves just the body's
    // words.
    std::vector<Token> w(s.args.begin() + static_cast<long>(std::min(skip, s.args.size())),
                         s.args.end());
    for (const SourceLine &l : s.body)
        w.insert(w.end(), l.tokens.begin(), l.tokens.end());
    return w;
}

} // namespace qtx::tools
