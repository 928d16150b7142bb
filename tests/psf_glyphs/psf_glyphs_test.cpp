// The glyph table writer: PSF 1 and 2, Unicode tables, patches, bad input;
// and the committed tables, made again from the console fonts.
#include "cp437.h"
#include "psf_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

// Runs a shell command with its error output discarded and gives its exit status, or -1 if it did
// not end by exiting, so a killed shell matches no expected status.
int status_of(const std::string &cmd) {
    int st = std::system((cmd + " 2>/dev/null").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A file that cannot be opened gives an empty string, not an error, so callers that compare two
// files must rule out empty ones.
std::string slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every glyph of the fixtures is its own: its code in the top row, the
// font's tag in the others.
Bytes glyph(int height, int code, unsigned char tag) {
    // One byte is one row of eight pixels. Code 0x41 with tag 0x5A and height 8 gives 41 followed
    // by seven 5A, so a wrong glyph and a wrong font can be told apart. The height must be at
    // least 1.
    Bytes g(static_cast<size_t>(height), tag);
    g[0] = static_cast<unsigned char>(code);
    return g;
}

Bytes psf1(int height, unsigned char tag) {
    // The PSF 1 header is two magic bytes, a mode and the glyph height. Mode 0 means 256 glyphs
    // and no Unicode table, so a font of height 8 is 4 + 256 * 8 = 2052 bytes.
    Bytes d{0x36, 0x04, 0x00, static_cast<unsigned char>(height)};
    for (int c = 0; c < 256; ++c) {
        Bytes g = glyph(height, c, tag);
        d.insert(d.end(), g.begin(), g.end());
    }
    return d;
}

// Low byte first, as PSF 2 stores its header: 0x864AB572 becomes 72 B5 4A 86.
void put32(Bytes &d, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        d.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The glyphs in reverse code page order behind a UTF-8 table: glyph i shows
// code 255 - i. `missing` is left out of the table.
Bytes psf2_reversed(int height, int missing = -1) {
    const auto h = static_cast<uint32_t>(height);
    Bytes d;
    // The header words are magic, version, header size, flags, glyph count, bytes per glyph,
    // height and width. Flag 1 announces the Unicode table, and at 8 pixels wide a glyph takes as
    // many bytes as it has rows.
    for (uint32_t v : {0x864AB572u, 0u, 32u, 1u, 256u, h, h, 8u})
        put32(d, v);
    for (int i = 0; i < 256; ++i) {
        Bytes g = glyph(height, 255 - i, 0x5A);
        d.insert(d.end(), g.begin(), g.end());
    }
    for (int i = 0; i < 256; ++i) {
        std::string utf8;
        // The default of -1 equals no code, so nothing is left out. A missing code still gets its
        // 0xFF below, because entries belong to glyphs by position and a dropped terminator would
        // shift all that follow.
        if (255 - i != missing) cp437::append_utf8(utf8, static_cast<unsigned char>(255 - i));
        d.insert(d.end(), utf8.begin(), utf8.end());
        d.push_back(0xFF);
    }
    return d;
}

class PsfGlyphs : public ::testing::Test {
  protected:
    // One folder a test and a process: ctest runs them side by side, and other
    // suites may run beside this one.
    fs::path dir = fs::temp_directory_path() /
                   ("psf_glyphs_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "_" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the bytes plain or gzipped into the test's folder and returns the full path, ready
    // for a command line. Either way the file is closed before the return.
    std::string file(const std::string &name, const Bytes &d, bool gzipped = false) {
        std::string path = (dir / name).string();
        if (gzipped) {
            gzFile f = gzopen(path.c_str(), "wb");
            gzwrite(f, d.data(), static_cast<unsigned>(d.size()));
            gzclose(f);
        } else {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char *>(d.data()), static_cast<long>(d.size()));
        }
        return path;
    }
    std::string out() const { return (dir / "table.cpp").string(); }

    static int run(const std::string &args) {
        return status_of(std::string(PSF_GLYPHS) + " " + args);
    }

    // The written table's row bytes, code by code, and its text.
    Bytes rows(std::string *text = nullptr) const {
        // Takes one byte from each line that has a 0b literal and no comment: 0b01011010 adds
        // 0x5A. With no output file the result is empty.
        std::stringstream ss(slurp(out()));
        if (text) *text = ss.str();
        Bytes b;
        std::string line;
        while (std::getline(ss, line)) {
            size_t at = line.find("0b");
            if (at != std::string::npos && line.find("//") == std::string::npos)
                b.push_back(
                    static_cast<unsigned char>(std::stoi(line.substr(at + 2, 8), nullptr, 2)));
        }
        return b;
    }
};

// Builds the expected rows in code order, as rows() reads them: 256 glyphs of height 8 make 2048
// bytes.
Bytes table(const std::function<Bytes(int)> &glyph_of) {
    Bytes b;
    for (int c = 0; c < 256; ++c) {
        Bytes g = glyph_of(c);
        b.insert(b.end(), g.begin(), g.end());
    }
    return b;
}

TEST_F(PsfGlyphs, TakesCodePageOrderOrTheUnicodeTableAndPatches) {
    const std::string plain = file("plain.psf", psf1(8, 0x11));
    const std::string reversed = file("reversed.psfu.gz", psf2_reversed(8), true);
    struct Case {
        std::string args;
        std::function<Bytes(int)> glyph_of;
    } cases[] = {
        {"--font " + plain, [](int c) { return glyph(8, c, 0x11); }},
        // Through the table each code finds its own glyph; NUL is looked up
        // as a space.
        {"--font " + reversed, [](int c) { return glyph(8, c == 0 ? ' ' : c, 0x5A); }},
        // By position code c gets glyph c, which shows 255 - c.
        {"--font " + reversed + " --code-order", [](int c) { return glyph(8, 255 - c, 0x5A); }},
        {"--font " + plain + " --patch 0x9B=" + reversed + ":0x10",
         [](int c) { return c == 0x9B ? glyph(8, 255 - 0x10, 0x5A) : glyph(8, c, 0x11); }},
    };
    // Every case writes the same output file, and the text checked after the loop is what the last
    // one left, so the patch case must stay last. Its glyph 0x10 is taken by position, although
    // that font has a table, and so shows 255 - 16 = 239.
    for (const auto &c : cases) {
        ASSERT_EQ(run("--name T --height 8 " + c.args + " --out " + out()), 0) << c.args;
        EXPECT_EQ(rows(), table(c.glyph_of)) << c.args;
    }
    std::string text;
    rows(&text);
    EXPECT_NE(
        text.find("From the font plain.psf, but for:\n//   0x9B: glyph 0x10 of reversed.psfu.gz"),
        std::string::npos)
        << text.substr(0, 400);
    // Fonts are given by full path, but the table may name them by file name alone.
    EXPECT_EQ(text.find(dir.string()), std::string::npos) << "names no folder of this machine";
}

TEST_F(PsfGlyphs, RefusesWhatItCannotUse) {
    const std::string plain = file("plain.psf", psf1(8, 0x11));
    // The header still promises 256 glyphs of 8 rows, 2052 bytes in all, but only 1000 remain.
    Bytes cut = psf1(8, 0x11);
    cut.resize(1000);
    const std::string truncated = file("cut.psf", cut);
    const std::string text = file("text.psf", {'h', 'e', 'l', 'l', 'o'});
    const std::string without_a = file("without_a.psfu", psf2_reversed(8, 'A'));
    const std::string tail = " --out " + out();
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"", 2},
        {"--name T --height 8 --font" + tail, 2}, // the font's name missing
        {"--name T --height 8 --font " + plain + " --colour red" + tail, 2},
        {"--name T --height 8 --font " + text + tail, 1},
        {"--name T --height 8 --font " + truncated + tail, 1},
        {"--name T --height 8 --font " + (dir / "none.psf").string() + tail, 1},
        {"--name T --height 16 --font " + plain + tail, 1},
        {"--name T --height 8 --font " + without_a + tail, 1},
        {"--name T --height 8 --font " + plain + " --patch 0x9B=" + plain + tail, 1},
        {"--name T --height 8 --font " + plain + " --patch 0x100=" + plain + ":1" + tail, 1},
        {"--name T --height 8 --font " + plain + " --patch 0x9B=" + plain + ":256" + tail, 1},
        {"--name T --height 8 --font " + plain + " --patch 0x9B=" + plain + ":x" + tail, 1},
        {"--name T --height 8 --font " + plain + " --out " + (dir / "no/such/dir.cpp").string(), 1},
    };
    // Status 2 stands for a command line that cannot be understood, 1 for fonts, patches or output
    // paths that cannot be used. No refusal may leave a table at the usual output path.
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.args;
        EXPECT_FALSE(fs::exists(out())) << c.args;
    }
}

TEST_F(PsfGlyphs, AFontOfFewerThan256GlyphsIsRefusedByName) {
    Bytes d;
    // Flags 0 and a count of 100: there is no Unicode table, and the last glyph is 99, so 0x9B,
    // which is 155, lies past the end. Parsing must accept such a font; the refusal comes when the
    // glyph is asked for.
    for (uint32_t v : {0x864AB572u, 0u, 32u, 0u, 100u, 8u, 8u, 8u})
        put32(d, v);
    d.resize(d.size() + size_t{100} * 8, 0x3C);
    const qtx::tools::Font font = qtx::tools::parse_psf(d, "small.psf");
    try {
        qtx::tools::glyph_for(font, 0x9B, false, "small.psf");
        FAIL() << "no glyph 0x9B in a font of 100";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()).rfind("small.psf: ", 0), 0u) << e.what();
    }
}

// The tables in the tree are the ones the fonts they name give, glyph for
// glyph and word for word.
TEST_F(PsfGlyphs, CommittedTablesAreWhatTheConsoleFontsGive) {
    // Either folder will do, and one font stands for the whole set. Without it the test is
    // skipped, not failed.
    bool fonts = false;
    for (const char *d : {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts"})
        fonts |= fs::exists(fs::path(d) / "cp865-8x16.psf.gz");
    if (!fonts)
        GTEST_SKIP() << "no console fonts (Debian's console-data): the tables are not remade";
    // The tables are remade in the test's own folder, so the ones in the tree are only read.
    ASSERT_EQ(status_of(std::string(REGENERATE_GLYPHS) + " " + PSF_GLYPHS + " " + dir.string()), 0);
    for (const char *table : {"glyphs_8x16.cpp", "glyphs_8x8.cpp"}) {
        const std::string committed = slurp(fs::path(GLYPH_TABLES) / table);
        // Without this, two files that could not be read would both be empty and pass as equal.
        ASSERT_FALSE(committed.empty()) << table;
        // Comparing inside EXPECT_TRUE keeps a mismatch to the table's name; EXPECT_EQ would print
        // both texts.
        EXPECT_TRUE(slurp(dir / table) == committed)
            << table << " differs from what the fonts give";
    }
}

} // namespace
