// Any text as a song score: the compiler answers with a module or with
// errors placed in the text, and a module's listing prints. Built with
// QTX_STRICT_SCORES, a score that compiles must give a module that the
// module checker passes, of the pattern count the compiler says; a score
// that does not compile is tried again without the lines its errors point
// at, with the size its patterns need.
#include "module_check.h"
#include "module_layout.h"
#include "module_listing.h"
#include "score_compiler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char *what, const std::string &detail = {}) {
    std::fprintf(stderr, "%s %s\n", what, detail.c_str());
    std::abort();
}

// Compiles `text`: true when it gave a module, else the lines its errors
// point at in `wrong`.
bool compile_and_check(std::string_view text, std::size_t &patterns, std::set<int> &wrong) {
    const qtx::tools::CompiledSong song = qtx::tools::compile_score(text);
    patterns = song.patterns;
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const qtx::tools::Diagnostic &d : song.errors) {
        if (d.line < 1 || d.line > lines || d.column < 1 || d.message.empty())
            fail("an error placed outside the text:", qtx::tools::format_diagnostic("score", d));
        wrong.insert(d.line);
    }
    if (!song.ok()) return false;
    (void)qtx::tools::module_listing(song.image, song.pattern_names);
#ifdef QTX_STRICT_SCORES
    const hsc::ModuleReport report = hsc::check_module(song.image.data(), song.image.size());
    if (!report.problems.empty()) fail("a compiled module fails its check:", report.problems[0]);
    if (report.patterns != song.patterns || song.pattern_names.size() != song.patterns)
        fail("the module holds another number of patterns than compiled");
#endif
    return true;
}

#ifdef QTX_STRICT_SCORES
// The score without the lines in `wrong` and its size line, with the size
// its patterns need, and a song line where it has none.
std::string repaired(const std::string &text, const std::set<int> &wrong, std::size_t patterns) {
    std::istringstream in(text);
    std::string out, line;
    bool named = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (wrong.count(number) || line.rfind("size", 0) == 0) continue;
        named = named || line.rfind("song ", 0) == 0;
        out += line + "\n";
    }
    if (!named) out = "song fuzz\n" + out;
    return out + "size " + std::to_string(hsc::played_bytes(patterns) + 2) + "\n";
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::size_t patterns = 0;
    std::set<int> wrong;
    if (compile_and_check(text, patterns, wrong)) return 0;
#ifdef QTX_STRICT_SCORES
    // A few rounds of dropping what is wrong, so that the check meets many
    // modules and not only the few that random changes leave valid.
    for (int round = 0; round < 4 && patterns > 0 && patterns < hsc::kMaxPatterns; ++round) {
        text = repaired(text, wrong, patterns);
        wrong.clear();
        if (compile_and_check(text, patterns, wrong)) break;
    }
#endif
    return 0;
}
