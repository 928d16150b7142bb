#include "score_compiler.h"

#include "score.h"
#include "score_declarations.h"
#include "score_lexer.h"
#include "score_module.h"
#include "score_patterns.h"
#include "score_statements.h"

#include <algorithm>

namespace qtx::tools {

namespace {

// Sorted by place, faults at one place in the order found; a phrase used in
// many places reports its fault once. Inserted one by one: std::stable_sort
// of libstdc++ 12 warns (deprecated) with clang 19.
std::vector<Diagnostic> by_place(std::vector<Diagnostic> errors) {
    auto before = [](const Diagnostic &a, const Diagnostic &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    std::vector<Diagnostic> e;
    for (Diagnostic &d : errors)
        e.insert(std::upper_bound(e.begin(), e.end(), d, before), std::move(d));
    e.erase(std::unique(e.begin(), e.end(),
                        [](const Diagnostic &a, const Diagnostic &b) {
                            return a.line == b.line && a.column == b.column &&
                                   a.message == b.message;
                        }),
            e.end());
    return e;
}

} // namespace

CompiledSong compile_score(std::string_view text) {
    CompiledSong song;
    std::vector<Diagnostic> &errors = song.errors;
    const std::vector<Statement> statements = group_statements(split_lines(text), errors);
    Score score;
    // Names first, so that phrases, instruments and patterns may come in any order.
    for (const Statement &s : statements)
        declare(s, score, errors);
    // Every phrase is checked once on its own, used or not.
    for (const auto &[name, phrase] : score.phrases)
        Expander(score.phrases, score.slots, errors)
            .expand({Token{name, phrase.where.line, phrase.where.column}});
    for (const Statement &s : statements)
        if (s.head.text == "pattern") define_pattern(s, score, errors);
    for (const Statement &s : statements)
        if (s.head.text == "order") define_order(s, score, errors);
    assemble_module(score, song);
    song.errors = by_place(std::move(song.errors));
    return song;
}

std::string format_diagnostic(const std::string &file, const Diagnostic &d) {
    return file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message;
}

} // namespace qtx::tools
