// ANSI art export with its SAUCE record, and the exchange tool.
#include "ansi_export.h"
#include "ansilove.h"
#include "png_pixels.h"
#include "test_files.h"
#include "vga_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace qtx::tools;

// The pattern repeats cell by cell, row after row: a single pair fills the picture evenly, and
// three pairs in a 3x2 image give two equal rows. It must not be empty, as its size is the
// divisor. Each cell becomes two bytes, character first, then attribute.
CellImage image(int w, int h, const std::vector<std::pair<uint8_t, uint8_t>> &pattern) {
    CellImage img;
    img.name = "T";
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i) {
        auto [ch, attr] = pattern[static_cast<size_t>(i) % pattern.size()];
        img.bytes.push_back(ch);
        img.bytes.push_back(attr);
    }
    return img;
}

// Each byte goes through uint8_t first, since a plain char may be signed: the low byte of 161,
// 0xA1, would otherwise extend to a negative number and spoil the result.
uint16_t le16(const std::string &s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1])
                                                                   << 8);
}

TEST(Sauce, RecordHoldsSizeTypeFlagsAndFont) {
    CellImage img = image(80, 161, {{'x', 7}});
    SauceInfo info;
    info.title = "RELEASE INFO";
    info.author = "SPiNDRiFT";
    info.group = "Qu0RTEX";
    info.date = "19970325";
    std::string s = sauce_record(img, info, 12345);
    // One end-of-file byte plus the 128-byte record. Dropping that byte below lets the offsets
    // count from the record's own start.
    ASSERT_EQ(s.size(), 129u);
    EXPECT_EQ(s[0], '\x1a'); // end of the art for DOS readers
    std::string r = s.substr(1);
    EXPECT_EQ(r.substr(0, 7), "SAUCE00");
    EXPECT_EQ(r.substr(7, 35), "RELEASE INFO" + std::string(23, ' '));
    EXPECT_EQ(r.substr(42, 20), "SPiNDRiFT" + std::string(11, ' '));
    EXPECT_EQ(r.substr(62, 20), "Qu0RTEX" + std::string(13, ' '));
    EXPECT_EQ(r.substr(82, 8), "19970325");
    // The length is 32 bits wide, stored low word first: 12345 is 0x3039 in the word at 90 and 0
    // in the word at 92.
    EXPECT_EQ(le16(r, 90) | le16(r, 92) << 16, 12345);
    EXPECT_EQ(r[94], 1); // character data
    EXPECT_EQ(r[95], 1); // ANSi
    EXPECT_EQ(le16(r, 96), 80);
    EXPECT_EQ(le16(r, 98), 161);
    EXPECT_EQ(le16(r, 100), 0);
    EXPECT_EQ(r[104], 0);    // no comments
    EXPECT_EQ(r[105], 0x02); // blink (no iCE), 8-pixel letter spacing
    EXPECT_EQ(r.substr(106, 7), "IBM VGA");
    // The font name is padded with zeros up to byte 128, unlike the title, author and group, which
    // are padded with spaces.
    EXPECT_EQ(r.substr(113), std::string(15, '\0'));

    info.ice_colours = true;
    info.title = std::string(50, 'T'); // cut to the field
    s = sauce_record(img, info, 1).substr(1);
    EXPECT_EQ(s.size(), 128u);
    // The earlier 0x02 with bit 0 added for iCE colours; the letter spacing bits stay as they
    // were.
    EXPECT_EQ(s[105], 0x03);
    EXPECT_EQ(s.substr(7, 35), std::string(35, 'T'));
}

// Every expected string starts and ends with a reset, and attribute 0x07 needs no further code
// because the reset already gives it. Attribute 0x1E splits into background 1, blue, hence 44, and
// foreground 0xE, which is bold plus PC colour 6, hence 1 and 33. In 0x84 the top bit gives blink,
// 5, and colour 4 gives 31. A character of 0 counts as a blank, just as a space does.
TEST(Ansi, ColoursAndRowEnds) {
    struct Case {
        const char *what;
        CellImage img;
        RowBreaks breaks;
        std::string expect;
    } cases[] = {
        {"bright foreground is bold, PC colour order mapped to ANSI",
         image(2, 1, {{'A', 0x1E}, {'B', 0x1E}}), RowBreaks::kNewline,
         "\x1b[0m\x1b[0;1;33;44mAB\x1b[0m"},
        {"blink bit", image(1, 1, {{'A', 0x84}}), RowBreaks::kNewline,
         "\x1b[0m\x1b[0;5;31mA\x1b[0m"},
        {"short rows end in CR LF, trailing blanks on black dropped",
         image(3, 2, {{'A', 0x07}, {' ', 0x0F}, {0, 0x01}}), RowBreaks::kNewline,
         "\x1b[0mA\r\nA\x1b[0m"},
        {"a blank keeps the current colour when the background matches",
         image(3, 1, {{'A', 0x0C}, {' ', 0x03}, {'B', 0x0C}}), RowBreaks::kNewline,
         "\x1b[0m\x1b[0;1;31mA B\x1b[0m"},
        {"a blank with a background is written", image(2, 1, {{'A', 0x07}, {' ', 0x20}}),
         RowBreaks::kNewline, "\x1b[0mA\x1b[0;30;42m \x1b[0m"},
        {"cursor-positioned rows", image(1, 2, {{'A', 0x07}}), RowBreaks::kPosition,
         "\x1b[0m\x1b[1;1HA\x1b[2;1HA\x1b[0m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ansi_of(c.img, c.breaks), c.expect) << c.what;

    // A full 80-cell row wraps by itself: no CR LF after it.
    std::string full = ansi_of(image(80, 2, {{'#', 0x07}}), RowBreaks::kNewline);
    EXPECT_EQ(full, "\x1b[0m" + std::string(160, '#') + "\x1b[0m");
}

TEST(Ansi, BytesAnAnsiReaderWouldObeyAreReplaced) {
    CellImage img = image(9, 1,
                          {{0x07, 7},
                           {0x08, 7},
                           {0x09, 7},
                           {0x0A, 7},
                           {0x0D, 7},
                           {0x1A, 7},
                           {0x1B, 7},
                           {0x18, 7},
                           {0x01, 7}});
    // Starts at a value no count can have, so a counter that ansi_of leaves untouched fails the
    // check.
    int replaced = -1;
    std::string a = ansi_of(img, RowBreaks::kNewline, &replaced);
    EXPECT_EQ(replaced, 7);
    // Skips the four bytes of the opening reset, which itself holds an ESC and would fail the
    // search below. All cells have attribute 7, so the nine characters follow with no codes
    // between them.
    std::string body = a.substr(4, 9);
    for (char c : std::string("\x07\x08\x09\x0a\x0d\x1a\x1b"))
        EXPECT_EQ(body.find(c), std::string::npos);
    EXPECT_EQ(body.substr(7), "\x18\x01"); // other control glyphs pass as they are
}

using test_files::read_file;
using test_files::write_file;

// An independent ANSI reader: ansilove, told to follow the SAUCE record,
// must draw our export exactly as we draw the cells.
TEST(Ansi, AnsiloveShowsTheExportAsWeRenderTheCells) {
    if (!ansilove_found()) GTEST_SKIP() << "ansilove is not installed";
    const test_files::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    // 30 rows: the SAUCE record asks for the 8x8 font. Rows of varying length,
    // blinking cells, backgrounds.
    CellImage img;
    img.name = "MIX";
    img.width = 80;
    img.height = 30;
    unsigned seed = 7;
    for (int y = 0; y < img.height; ++y) {
        // Gives 0 cells in row 0, 37 in row 1, 74 in row 2 and 30 in row 3, so an empty row is
        // covered too. The rest of each row is blank on black, which the export leaves out.
        int used = (y * 37) % 81;
        for (int x = 0; x < 80; ++x) {
            // A fixed seed and wrapping unsigned arithmetic give the same picture on every run.
            // The lowest byte is not used, because the low bits of such a generator repeat after a
            // few steps.
            seed = seed * 1103515245 + 12345;
            uint8_t ch = static_cast<uint8_t>(seed >> 16), attr = static_cast<uint8_t>(seed >> 8);
            if (x >= used) ch = ' ', attr = 0x07;
            // Characters are replaced before either side sees them. Were it left to the export,
            // ansilove would draw the substitute while our picture still showed the original
            // glyph.
            img.bytes.push_back(ansi_safe_char(ch));
            img.bytes.push_back(attr);
        }
    }
    // The attribute's top bit means blink or a bright background, so the SAUCE flag and our
    // drawing style must change together.
    for (bool ice : {false, true}) {
        SauceInfo info;
        info.ice_colours = ice;
        info.font = "IBM VGA50";
        std::string art = ansi_of(img, RowBreaks::kNewline);
        std::string ans = (dir / "mix.ans").string(), png = (dir / "mix.png").string();
        write_file(ans, art + sauce_record(img, info, art.size()));
        ASSERT_TRUE(run_ansilove("-S", ans, png));
        const PngPixels theirs = read_png_pixels(png);
        // 80 columns of 8 dots by 30 rows of 8. An unreadable file gives 0 x 0 and stops here,
        // before any pixel is indexed.
        ASSERT_EQ(theirs.width, 640);
        ASSERT_EQ(theirs.height, 240);
        vga::CellStyle o{8, false, ice ? vga::Blink::kBrightBackground : vga::Blink::kVisible};
        vga::Image ours = vga::cells_image({img.bytes.data(), 80, 30}, o);
        int differ = 0;
        for (int y = 0; y < theirs.height; ++y)
            for (int x = 0; x < theirs.width; ++x)
                differ += theirs.at(x, y) != ours.pixel(x, y);
        EXPECT_EQ(differ, 0) << (ice ? "iCE colours" : "blink");
    }
}

// Returns the command's exit status, or -1 when it did not exit normally, which no expected status
// equals. The redirection keeps error text out of the test's output.
int run(const std::string &cmd) {
    int st = std::system((cmd + " 2>/dev/null").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(Cellconv, ConvertsBetweenTheFormsAndRefusesBadInput) {
    const test_files::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    auto p = [&](const char *f) { return (dir / f).string(); };
    write_file(p("two.img"),
               "legend\n  a 0E\n  b 1F\nimage ONE 3x1\nglyphs\n|░▒▓|\ncolours\n|aba|\n"
               "image TWO 2x2\nglyphs\n|☺☻|\n|♥♦|\ncolours b\n");
    const std::string tool = CELLCONV;
    EXPECT_EQ(run(tool + " --name TWO " + p("two.img") + " " + p("two.BIN")), 0);
    // Codes 1 to 4 are the four glyphs, and the single colour letter b, 0x1F in the legend,
    // applies to all cells.
    EXPECT_EQ(read_file(p("two.BIN")), std::string("\x01\x1f\x02\x1f\x03\x1f\x04\x1f", 8));
    EXPECT_EQ(run(tool + " --name ONE --date 19961001 --author SPiNDRiFT " + p("two.img") + " " +
                  p("one.ANS")),
              0);
    std::string ans = read_file(p("one.ANS"));
    ASSERT_GE(ans.size(), 129u);
    std::string sauce = ans.substr(ans.size() - 128);
    EXPECT_EQ(sauce.substr(0, 10), "SAUCE00ONE");
    EXPECT_EQ(sauce.substr(82, 8), "19961001");
    EXPECT_EQ(le16(sauce, 96), 3);
    EXPECT_EQ(le16(sauce, 98), 1);
    // What precedes the end-of-file byte and the record is the art. The low word is enough for a
    // picture this small.
    EXPECT_EQ(le16(sauce, 90), ans.size() - 129);

    EXPECT_EQ(run(tool + " " + p("two.img") + " " + p("x.BIN")), 1) << "two images and no name";
    EXPECT_EQ(run(tool + " --name THREE " + p("two.img") + " " + p("x.BIN")), 1);
    // A row of 80 cells takes 160 bytes, so one byte is left over.
    write_file(p("odd.BIN"), std::string(161, 'x'));
    EXPECT_EQ(run(tool + " --width 80 " + p("odd.BIN") + " " + p("x.img")), 1)
        << "no whole number of rows";
    // An output extension the tool does not know gives status 2, apart from the 1 for input it
    // refuses.
    EXPECT_EQ(run(tool + " " + p("two.img") + " " + p("x.txt")), 2);
    EXPECT_FALSE(std::filesystem::exists(p("x.img")));
}

} // namespace
