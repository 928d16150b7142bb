// Picture sources: the compiler's errors and the way back from raw cells.
#include "bin_import.h"
#include "cell_image_source.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace qtx::tools;

const char *LEGEND = "legend\n  . 07\n  c 0B\n";

// Columns count characters, not bytes, and the opening bar is column 1: in |ab€| the third cell is
// column 4. A row of the wrong length is reported at column 2, its first cell.
TEST(PictureSource, ErrorsNameFileLineAndColumn) {
    struct Case {
        const char *what;
        std::string body; // after the legend (lines 1-3)
        std::string where;
    } cases[] = {
        {"glyph outside the code page", "image A 3x1\nglyphs\n|ab€|\ncolours .\n", "t.img:6:4:"},
        {"glyph row too short", "image A 3x2\nglyphs\n|abc|\n|ab|\ncolours .\n", "t.img:7:2:"},
        {"glyph row too long", "image A 3x1\nglyphs\n|abcd|\ncolours .\n", "t.img:6:2:"},
        {"colour row ragged", "image A 3x1\nglyphs\n|abc|\ncolours\n|..|\n", "t.img:8:2:"},
        {"colour symbol not in the legend", "image A 3x1\nglyphs\n|abc|\ncolours\n|.x.|\n",
         "t.img:8:3:"},
        {"fill symbol not in the legend", "image A 3x1\nglyphs\n|abc|\ncolours z\n", "t.img:7:9:"},
        {"bad size", "image A 81x1\nglyphs\n|a|\ncolours .\n", "t.img:4:1:"},
        {"layer from an image of another size",
         "image A 3x1\nglyphs\n|abc|\ncolours .\nimage B 2x1\nglyphs like A\ncolours .\n",
         "t.img:9:1:"},
        {"missing rows", "image A 3x2\nglyphs\n|abc|\n", "t.img:6:1:"},
    };
    for (const auto &c : cases) {
        try {
            parse_cell_images(LEGEND + c.body, "t.img");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SourceError &e) {
            // Searching backwards from position 0 can only match at the very start, so this is a
            // prefix test: the place must come first, and the wording after it is free.
            EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << c.what << ": " << e.what();
        }
    }
}

TEST(PictureSource, CompilerRefusesABadSourceWithItsPlace) {
    const test_files::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    std::string src = (dir / "bad.img").string();
    std::ofstream(src) << LEGEND << "image A 2x1\nglyphs\n|a☺|\ncolours\n|.q|\n";
    std::string err = (dir / "err.txt").string();
    std::string cmd = std::string(IMGC) + " --header " + (dir / "x.h").string() + " --source " +
                      (dir / "x.cpp").string() + " " + src + " 2>" + err;
    int st = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1);
    std::ifstream in(err);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind(src + ":8:3:", 0), 0u) << line;
}

// 80 by 4 makes 320 cells, so bytes 0 to 63 come round again with other attributes: glyph 0 has
// attribute 1 in cell 0 and 139 in cell 256. The highest attribute, 69 * 3 + 1 = 208, still fits a
// byte.
CellImage every_glyph() {
    // All 256 bytes, 70 attributes including backgrounds and blink.
    CellImage img;
    img.name = "ALL";
    img.width = 80;
    img.height = 4;
    for (int i = 0; i < 320; ++i) {
        img.bytes.push_back(static_cast<uint8_t>(i & 0xFF));
        img.bytes.push_back(static_cast<uint8_t>((i % 70) * 3 + 1));
    }
    return img;
}

TEST(BinImport, SourceFromCellsCompilesToTheSameCells) {
    CellImage img = every_glyph();
    std::string text = picture_source_of(img);
    auto back = parse_cell_images(text, "ALL.img");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, "ALL");
    EXPECT_EQ(back[0].width, 80);
    EXPECT_EQ(back[0].height, 4);
    EXPECT_EQ(back[0].bytes, img.bytes);
    // The source is also what an editor shows: glyph rows in UTF-8.
    EXPECT_NE(text.find("|␀☺☻♥"), std::string::npos);

    // Attributes sit at the odd indexes, so i / 2 is the cell number. Cut to a byte, it takes all
    // 256 values over the 320 cells.
    CellImage crowded = img;
    for (size_t i = 1; i < crowded.bytes.size(); i += 2)
        crowded.bytes[i] = static_cast<uint8_t>(i / 2);
    EXPECT_THROW(picture_source_of(crowded), std::runtime_error)
        << "more attributes than legend symbols";
}

using test_files::read_file;

// The tools' round trip, picture source -> BIN -> source -> BIN, on the
// viewer's long body and on a picture with every glyph.
TEST(BinImport, ToolRoundTripKeepsEveryByte) {
    const test_files::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    std::ofstream(dir / "all.img") << picture_source_of(every_glyph());
    struct Case {
        std::string source, name;
    } cases[] = {{RELINFO_BODY_SOURCE, "BODY"}, {(dir / "all.img").string(), "ALL"}};
    const std::string tool = CELLCONV;
    for (const auto &c : cases) {
        auto a = dir / "a.BIN", src = dir / "b.img", b = dir / "b.BIN";
        auto run = [](const std::string &cmd) { return std::system(cmd.c_str()); };
        ASSERT_EQ(run(tool + " --name " + c.name + " '" + c.source + "' " + a.string()), 0)
            << c.name;
        // Only this step, from BIN back to source, is given a width.
        ASSERT_EQ(
            run(tool + " --width 80 --name " + c.name + " " + a.string() + " " + src.string()), 0);
        ASSERT_EQ(run(tool + " " + src.string() + " " + b.string()), 0);
        // Two empty results would compare equal, so the first must be shown to hold something.
        EXPECT_FALSE(read_file(a).empty());
        EXPECT_EQ(read_file(a), read_file(b)) << c.name;
    }
}

} // namespace
