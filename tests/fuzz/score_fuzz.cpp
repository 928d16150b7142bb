// Any text as a song score: the compiler answers with a module or with
// errors placed in the text, and a module's listing prints. Built with
// QTX_STRICT_SCORES, a score that compiles must give a module that the
// module checker passes, of the size and pattern count the compiler says.
#include "module_check.h"
#include "module_listing.h"
#include "score_compiler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char *what, const std::string &detail = {}) {
    std::fprintf(stderr, "%s %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const qtx::tools::CompiledSong song = qtx::tools::compile_score(text);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const qtx::tools::Diagnostic &d : song.errors) {
        if (d.line < 1 || d.line > lines || d.column < 1 || d.message.empty())
            fail("an error placed outside the text:", qtx::tools::format_diagnostic("score", d));
    }
    if (!song.ok()) return 0;
    (void)qtx::tools::module_listing(song.image, song.pattern_names);
#ifdef QTX_STRICT_SCORES
    const hsc::ModuleReport report = hsc::check_module(song.image.data(), song.image.size());
    if (!report.problems.empty()) fail("a compiled module fails its check:", report.problems[0]);
    if (report.patterns != song.patterns || song.pattern_names.size() != song.patterns)
        fail("the module holds another number of patterns than compiled");
#endif
    return 0;
}
