// The songs kept in the repository: each module matches its score, follows
// the rules of the format, has the size the program's song table gives it,
// and sounds as background music should.
#include "module_check.h"
#include "module_layout.h"
#include "score_compiler.h"
#include "song_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TableEntry {
    const char *name;
    std::size_t patterns, size;
};

// The program's song table.
constexpr TableEntry song_table[] = {
    {"trakkk", 10, 13109},   {"trance", 10, 13109},  {"adthelib", 8, 10805}, {"wvbombe", 5, 7348},
    {"techno", 8, 10805},    {"example", 9, 11956},  {"reverb", 10, 13109},  {"live2", 15, 18869},
    {"illusion", 16, 20021}, {"rainbow", 17, 21173},
};

std::vector<std::string> scores() {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(SONGS_DIR))
        if (e.path().extension() == ".score") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_text(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::uint8_t> read_bytes(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Song : public ::testing::TestWithParam<std::string> {
  protected:
    fs::path dir = SONGS_DIR;
};

TEST_P(Song, CommittedModuleIsItsScoreCompiled) {
    const std::string name = GetParam();
    songc::CompiledSong song = songc::compile_score(read_text(dir / (name + ".score")));
    for (const auto &e : song.errors)
        ADD_FAILURE() << songc::format_diagnostic(name + ".score", e);
    ASSERT_TRUE(song.ok());
    EXPECT_EQ(song.name, name);
    ASSERT_TRUE(fs::exists(dir / (name + ".hsc"))) << "compile the score into " << name << ".hsc";
    EXPECT_TRUE(read_bytes(dir / (name + ".hsc")) == song.image)
        << name << ".hsc is out of date: run songc " << name << ".score -o " << name << ".hsc";
}

TEST_P(Song, FollowsTheFormatAndTheSongTable) {
    const std::string name = GetParam();
    const std::vector<std::uint8_t> module = read_bytes(dir / (name + ".hsc"));
    ASSERT_FALSE(module.empty());
    const auto entry = std::find_if(std::begin(song_table), std::end(song_table),
                                    [&](const TableEntry &e) { return e.name == name; });
    ASSERT_NE(entry, std::end(song_table)) << name << " is not in the song table";

    hsc::ModuleReport report = hsc::check_module(module.data(), module.size());
    for (const std::string &p : report.problems)
        ADD_FAILURE() << name << ": " << p;
    EXPECT_EQ(module.size(), entry->size);
    EXPECT_EQ(report.patterns, entry->patterns);
    // Trailing bytes: 00 FF, or FF alone where the table leaves one byte.
    const std::size_t trailing = module.size() - report.played_bytes;
    ASSERT_TRUE(trailing == 1 || trailing == 2);
    EXPECT_EQ(module.back(), 0xFF);
    if (trailing == 2) {
        EXPECT_EQ(module[module.size() - 2], 0x00);
    }
    // The channels start with slots 0-8: each must be an instrument that sounds.
    for (std::size_t slot = 0; slot < hsc::channels; ++slot)
        EXPECT_TRUE(std::any_of(module.begin() + static_cast<long>(slot * 12),
                                module.begin() + static_cast<long>(slot * 12 + 12),
                                [](std::uint8_t b) { return b != 0; }))
            << "slot " << slot << " is empty";
}

double rms(const std::int16_t *s, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

TEST_P(Song, SoundsAtOnceNeverClipsAndLoopsWithoutAGap) {
    const std::string name = GetParam();
    const std::vector<std::uint8_t> module = read_bytes(dir / (name + ".hsc"));
    ASSERT_FALSE(module.empty());
    constexpr int rate = 22050;
    hsc::SongRenderer player(rate);
    ASSERT_TRUE(player.play(module.data(), false));

    // One whole pass, then two seconds past the loop point.
    std::vector<std::int16_t> out;
    std::vector<std::int16_t> block(rate / 10);
    std::size_t loop_frame = 0;
    while (out.size() < static_cast<std::size_t>(rate) * 600) {
        player.render(block.data(), block.size());
        out.insert(out.end(), block.begin(), block.end());
        if (!loop_frame && player.state().ended_at) loop_frame = out.size();
        if (loop_frame && out.size() >= loop_frame + 2 * rate) break;
    }
    ASSERT_NE(loop_frame, 0u) << name << " never reaches the end of its order list";

    const double first_second = rms(out.data(), rate);
    EXPECT_GT(20 * std::log10(first_second / 32768), -40) << "silent first second";
    const double after_loop = rms(out.data() + loop_frame, 2 * rate);
    EXPECT_GT(20 * std::log10(after_loop / 32768), -40) << "silence after the loop";

    int peak = 0;
    for (std::int16_t s : out)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(20 * std::log10(peak / 32768.0), -1.0) << "peak " << peak << " is at full scale";
}

INSTANTIATE_TEST_SUITE_P(Committed, Song, ::testing::ValuesIn(scores()),
                         [](const auto &info) { return info.param; });

} // namespace
