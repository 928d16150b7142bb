// The composers' renderer, run as they run it.
#include "test_songs.h"

#include "song_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    // The raw wait status from pclose, not an exit code: 0 means a normal exit with code 0, and
    // anything else counts as a failure.
    int status;
    std::string output;
};

// A path as one shell word. Built by appending: GCC 12 warns (-Wrestrict,
// wrongly) on a short literal added to a temporary string.
std::string quoted(const fs::path &p) {
    std::string s = "'";
    s += p.string();
    s += '\'';
    return s;
}

ToolRun songwav(const std::string &arguments) {
    // Folding stderr into stdout lets the tests search error messages and the report in one
    // string, and print both when an expectation fails.
    const std::string command = "'" SONGWAV "' " + arguments + " 2>&1";
    ToolRun r{0, ""};
    FILE *p = popen(command.c_str(), "r");
    // fgets hands over at most 255 characters at a time, so a longer line arrives in pieces that
    // the appending joins again.
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        r.output += buf;
    r.status = pclose(p);
    return r;
}

// Reads a WAV whose samples start right after a 44-byte header. A missing, short or non-RIFF file
// gives an empty vector and leaves `rate` untouched, so callers start it at 0 and check it.
std::vector<std::int16_t> wav_samples(const fs::path &path, int &rate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF") return {};
    // The rate is little-endian from byte 24. Three of its four bytes are enough for rates up to
    // 16777215. The casts keep a byte of 0x80 or more from being sign-extended over the others.
    rate = static_cast<std::uint8_t>(bytes[24]) | static_cast<std::uint8_t>(bytes[25]) << 8 |
           static_cast<std::uint8_t>(bytes[26]) << 16;
    std::vector<std::int16_t> s((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[44 + 2 * i]) |
                                         static_cast<std::uint8_t>(bytes[45 + 2 * i]) << 8);
    return s;
}

// `from` and `to` are seconds. The span must not be empty and must end within the samples, since
// nothing here checks the index; the caller asserts the length first.
double rms(const std::vector<std::int16_t> &s, double from, double to, int rate) {
    double sum = 0;
    const auto a = static_cast<std::size_t>(from * rate), b = static_cast<std::size_t>(to * rate);
    for (std::size_t i = a; i < b; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / (b - a));
}

class Songwav : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory, which TearDown deletes whole.
        dir = fs::temp_directory_path() / ("songwav_" + std::to_string(getpid()));
        fs::create_directories(dir);
        const auto module = test_songs::held_tone();
        std::ofstream(dir / "tone.hsc", std::ios::binary)
            .write(reinterpret_cast<const char *>(module.data()),
                   static_cast<std::streamsize>(module.size()));
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(Songwav, RendersFadesAndStopsWhereAskedAndReportsLevels) {
    const fs::path wav = dir / "tone.wav";
    ToolRun r = songwav("--seconds 6 --fade-at 1 --stop-at 3 " + quoted(dir / "tone.hsc") + " " +
                        quoted(wav));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("peak "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("RMS "), std::string::npos) << r.output;

    int rate = 0;
    auto s = wav_samples(wav, rate);
    ASSERT_EQ(rate, hsc::kProgramRate);
    // One sample per frame, so six seconds give exactly six times the rate. The level checks below
    // index up to that end.
    ASSERT_EQ(s.size(), 6u * rate);
    // The reference level is taken before the fade starts at 1 s and after the note's first half
    // second.
    const double full = rms(s, 0.5, 1.0, rate);
    EXPECT_GT(full, 1000);
    // 1.5 s into the fade: 27 or 28 of the 63 steps taken.
    EXPECT_NEAR(rms(s, 2.45, 2.55, rate) / full, 35.5 / 63, 0.03);
    // Exact zero, not merely quiet: from the stop at 3 s to the end every sample must be 0.
    EXPECT_EQ(rms(s, 3.0, 6.0, rate), 0);
}

TEST_F(Songwav, PassesRenderTheFirstPassAndOneLoopAndMeasureThem) {
    // Three patterns of two ticks a row, going on at the second after the third.
    hsc::ModuleBuilder m;
    // The order entry 0x81 jumps back to position 1, so pattern 0 plays once and patterns 1 and 2
    // repeat.
    m.instrument(0, test_songs::kSine).order({0, 1, 2, 0x81});
    for (std::size_t p = 0; p < 3; ++p)
        m.cell(p, 0, 0, static_cast<std::uint8_t>(49 + p));
    const auto module = m.image();
    std::ofstream(dir / "three.hsc", std::ios::binary)
        .write(reinterpret_cast<const char *>(module.data()),
               static_cast<std::streamsize>(module.size()));
    const fs::path wav = dir / "three.wav";
    ToolRun r = songwav("--passes " + quoted(dir / "three.hsc") + " " + quoted(wav));
    ASSERT_EQ(r.status, 0) << r.output;

    // The player reads the chip some milliseconds ahead of what is heard.
    const double pattern = 128 * 65536 / 1193182.0;
    double first = 0, from = 0, loop = 0, lufs = 0, peak = 0;
    const auto at = r.output.find("first pass");
    ASSERT_NE(at, std::string::npos) << r.output;
    // sscanf returns how many numbers it converted, so 3 also proves that the wording between them
    // matches.
    ASSERT_EQ(std::sscanf(r.output.c_str() + at,
                          "first pass %lf s, the repeating part from %lf s lasts %lf s", &first,
                          &from, &loop),
              3)
        << r.output;
    EXPECT_NEAR(first, 3 * pattern, 0.02);
    EXPECT_NEAR(from, pattern, 0.02);
    EXPECT_NEAR(loop, 2 * pattern, 0.02);
    int rate = 0;
    EXPECT_NEAR(wav_samples(wav, rate).size() / static_cast<double>(rate), 5 * pattern, 0.03);

    // A steady sine: its loudness and true peak follow from its level.
    const auto meter = r.output.find("loudness");
    ASSERT_NE(meter, std::string::npos) << r.output;
    ASSERT_EQ(std::sscanf(r.output.c_str() + meter,
                          "loudness %lf LUFS integrated, true peak %lf dBTP", &lufs, &peak),
              2)
        << r.output;
    EXPECT_LT(peak, 0);
    // Only a plausible band is checked: the loudness must lie below the true peak, but by less
    // than 12.
    EXPECT_GT(lufs, peak - 12);
    EXPECT_LT(lufs, peak);
    EXPECT_EQ(r.output.find("dropout"), std::string::npos) << r.output;
}

TEST_F(Songwav, RefusesWhatItCannotPlay) {
    const std::string out = quoted(dir / "out.wav");
    EXPECT_NE(songwav("").status, 0);
    EXPECT_NE(songwav("--seconds x " + quoted(dir / "tone.hsc") + " " + out).status, 0);
    EXPECT_NE(songwav("--emulator opl9 " + quoted(dir / "tone.hsc") + " " + out).status, 0);
    // Rendering by passes and stopping at a given time exclude each other.
    EXPECT_NE(songwav("--passes --stop-at 3 " + quoted(dir / "tone.hsc") + " " + out).status, 0);

    // An order list that names a pattern the file does not hold.
    auto module = test_songs::held_tone();
    // The order list starts at byte 1536, so this makes its second entry name pattern 3, while the
    // module holds only pattern 0.
    module[1536 + 1] = 3;
    std::ofstream(dir / "short.hsc", std::ios::binary)
        .write(reinterpret_cast<const char *>(module.data()),
               static_cast<std::streamsize>(module.size()));
    ToolRun r = songwav(quoted(dir / "short.hsc") + " " + out);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("shorter than"), std::string::npos) << r.output;
    // The earlier refused calls that named an output used this same path, so this shows that they
    // left no file either.
    EXPECT_FALSE(fs::exists(dir / "out.wav"));
}

} // namespace
