/*
 * Turns the text form of cell images into CellImage values whose bytes alternate character and
 * attribute. The text is split into numbered lines and one cursor, pos_, moves forward over them:
 * run() picks the legend or image reader by a statement's first word, and that reader leaves the
 * cursor on the first line it did not use. Colour symbols are resolved while an image is being
 * read, so they must be in the legend by then, and a 'like' layer can copy only from an image
 * completed earlier in the same text. The first parse error throws, and no images are returned.
 */
#include "cell_image_source.h"
#include "cp437.h"

#include <fstream>
#include <map>
#include <sstream>

namespace qtx::tools {

namespace {

struct Line {
    int number;
    std::string text;
};

// Dropping '\r' lets files with CR LF line ends parse the same, since the file is read in binary
// mode and getline cuts only at '\n'.
std::string trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

class Parser {
  public:
    Parser(const std::string &text, const std::string &file) : file_(file) {
        std::istringstream in(text);
        std::string l;
        int n = 0;
        while (std::getline(in, l))
            lines_.push_back(Line{++n, l});
    }

    // Text without any statement gives an empty list, not an error.
    std::vector<CellImage> run() {
        while (at_statement()) {
            const Line &l = lines_[pos_];
            std::string t = trim(l.text);
            std::istringstream words(t);
            std::string word;
            words >> word;
            if (word == "legend") {
                ++pos_;
                read_legend();
            } else if (word == "image") {
                read_image(l, words);
            } else {
                fail(l.number, 1, "expected 'image' or 'legend', found '" + word + "'");
            }
        }
        return images_;
    }

  private:
    // Moves past blank lines and comments; false at the end of the text.
    bool at_statement() {
        while (pos_ < lines_.size()) {
            std::string t = trim(lines_[pos_].text);
            // The test is on the trimmed text, so an indented '#' line is a comment too. It also
            // means '#' cannot serve as a legend symbol, because its entry would be skipped here.
            if (!t.empty() && t[0] != '#') return true;
            ++pos_;
        }
        return false;
    }

    [[noreturn]] void fail(int line, int column, const std::string &msg) const {
        throw SourceError(file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                          msg);
    }

    // Legend entries: a symbol, then the attribute byte in hex, then a comment.
    void read_legend() {
        // A new legend replaces the previous one instead of adding to it. Images already read keep
        // their colours, as they hold attribute bytes and not symbols.
        legend_.clear();
        while (at_statement()) {
            const Line &l = lines_[pos_];
            std::string t = trim(l.text);
            // The cursor stays on this line, so run() reads it as the next statement.
            if (t.rfind("image", 0) == 0 || t == "legend") return;
            size_t col = l.text.find_first_not_of(" \t") + 1;
            std::istringstream words(t);
            std::string sym, hex;
            words >> sym >> hex;
            if (sym.size() != 1 || static_cast<unsigned char>(sym[0]) < 0x21 ||
                static_cast<unsigned char>(sym[0]) > 0x7E)
                fail(l.number, static_cast<int>(col),
                     "a legend symbol is one printable ASCII character, found '" + sym + "'");
            // The end pointer shows whether the whole word was hex: "1F" gives 31, "1G" stops at
            // the 'G' and is refused, and "100" is 256 and out of range.
            char *end = nullptr;
            long v = std::strtol(hex.c_str(), &end, 16);
            if (hex.empty() || *end != '\0' || v < 0 || v > 255)
                fail(l.number, static_cast<int>(col) + 2,
                     "attribute must be a hex byte, found '" + hex + "'");
            // A symbol listed twice keeps its last value.
            legend_[sym[0]] = static_cast<uint8_t>(v);
            ++pos_;
        }
    }

    // The pointer goes into images_, so it must not be kept across a push_back there.
    const CellImage *find(const std::string &name) const {
        for (const auto &i : images_)
            if (i.name == name) return &i;
        return nullptr;
    }

    void read_image(const Line &head, std::istringstream &words) {
        CellImage img;
        std::string size;
        words >> img.name >> size;
        size_t x = size.find('x');
        if (img.name.empty() || x == std::string::npos)
            fail(head.number, 1, "expected 'image NAME WIDTHxHEIGHT'");
        // For "80x25" x is 2, giving 80 and 25. Text that does not start with a number becomes 0
        // and is refused by the range check below.
        img.width = std::atoi(size.substr(0, x).c_str());
        img.height = std::atoi(size.substr(x + 1).c_str());
        if (img.width < 1 || img.width > 80 || img.height < 1 || img.height > 400)
            fail(head.number, 1, "bad size '" + size + "'");
        if (find(img.name)) fail(head.number, 1, "image " + img.name + " defined twice");
        ++pos_;
        img.bytes.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 2, 0);

        std::vector<uint8_t> glyphs, attrs;
        bool have_glyphs = false, have_colours = false;
        // The two blocks may come in either order, but each only once: a second 'glyphs' before
        // 'colours' lands in the error branch. The flags are tested first, so the cursor does not
        // move on once both blocks are read.
        while (!(have_glyphs && have_colours) && at_statement()) {
            const Line &l = lines_[pos_];
            std::string t = trim(l.text);
            std::istringstream w(t);
            std::string kw, arg1, arg2;
            w >> kw >> arg1 >> arg2;
            if (kw == "glyphs" && !have_glyphs) {
                ++pos_;
                if (arg1 == "like")
                    glyphs = layer_of(l, arg2, img, 0);
                else
                    glyphs = read_glyph_rows(img);
                have_glyphs = true;
            } else if (kw == "colours" && !have_colours) {
                ++pos_;
                // Three forms: 'colours like NAME' copies a layer, 'colours 7' fills every cell
                // with the attribute of symbol 7 (only the first character of the word counts),
                // and a bare 'colours' is followed by rows.
                if (arg1 == "like")
                    attrs = layer_of(l, arg2, img, 1);
                else if (!arg1.empty())
                    attrs.assign(
                        static_cast<size_t>(img.width) * static_cast<size_t>(img.height),
                        attribute(arg1[0], l.number, static_cast<int>(l.text.find(arg1) + 1)));
                else
                    attrs = read_colour_rows(img);
                have_colours = true;
            } else {
                fail(l.number, 1, "image " + img.name + ": expected 'glyphs' and 'colours' blocks");
            }
        }
        if (!have_glyphs || !have_colours)
            fail(head.number, 1, "image " + img.name + " lacks its glyphs or colours");
        // Both layers hold exactly width x height entries whichever way they were read, so one
        // index serves both. Cell 1 goes to bytes 2 and 3.
        for (size_t i = 0; i < glyphs.size(); ++i) {
            img.bytes[i * 2] = glyphs[i];
            img.bytes[i * 2 + 1] = attrs[i];
        }
        // Added only when complete, so an image cannot name itself in a 'like'.
        images_.push_back(std::move(img));
    }

    // Copies every second byte of an earlier image, starting at `which`: 0 takes the characters, 1
    // the attributes. The sizes must be equal, not just the cell counts, so 40x2 cannot borrow
    // from 80x1.
    std::vector<uint8_t> layer_of(const Line &l, const std::string &name, const CellImage &img,
                                  int which) {
        const CellImage *other = find(name);
        if (!other) fail(l.number, 1, "no earlier image named '" + name + "'");
        if (other->width != img.width || other->height != img.height)
            fail(l.number, 1, "image " + name + " has another size");
        std::vector<uint8_t> out;
        for (size_t i = static_cast<size_t>(which); i < other->bytes.size(); i += 2)
            out.push_back(other->bytes[i]);
        return out;
    }

    uint8_t attribute(char sym, int line, int col) const {
        auto it = legend_.find(sym);
        if (it == legend_.end())
            fail(line, col, std::string("colour symbol '") + sym + "' is not in the legend");
        return it->second;
    }

    // A row is the text between the first and the last '|' of its line.
    std::string row_body(const Line &l, const CellImage &img, size_t &start) {
        // Searching from both ends lets '|' itself stand inside a row: "|a|b|" has the body "a|b".
        // Text outside the bars, a trailing '\r' included, is ignored. `start` is the 0-based
        // offset of the body in the untrimmed line, which the callers need for error columns.
        size_t a = l.text.find('|');
        size_t b = l.text.rfind('|');
        if (a == std::string::npos || b == a)
            fail(l.number, 1, "image " + img.name + ": a row is written between two '|'");
        start = a + 1;
        return l.text.substr(a + 1, b - a - 1);
    }

    std::vector<uint8_t> read_glyph_rows(const CellImage &img) {
        std::vector<uint8_t> out;
        for (int r = 0; r < img.height; ++r) {
            if (pos_ >= lines_.size())
                fail(lines_.empty() ? 0 : lines_.back().number, 1,
                     "image " + img.name + ": missing glyph rows");
            // Rows are taken from consecutive lines without at_statement(), so a blank line
            // between them is an error and not skipped.
            const Line &l = lines_[pos_++];
            size_t start;
            std::string body = row_body(l, img, start);
            size_t p = 0;
            int cells = 0;
            while (p < body.size()) {
                char32_t c;
                size_t before = p;
                // Decoding moves p past one code point, and each code point is one cell, however
                // many bytes it takes. That is why the width is checked against `cells` and not
                // body.size().
                if (!cp437::decode_utf8(body, p, c))
                    fail(l.number, static_cast<int>(start + before + 1), "malformed UTF-8");
                // Kept as an int because a negative result marks a character that has no code page
                // 437 byte.
                int b = cp437::from_unicode(c);
                ++cells;
                if (b < 0) {
                    std::string g;
                    cp437::append_code_point(g, c);
                    // This column counts characters, while the malformed UTF-8 error above counts
                    // bytes. With the opening '|' in column 1, the second cell is reported as
                    // column 3.
                    fail(l.number, cells + static_cast<int>(start),
                         "glyph '" + g + "' (U+" + hex4(c) + ") is not in code page 437");
                }
                out.push_back(static_cast<uint8_t>(b));
            }
            if (cells != img.width)
                fail(l.number, static_cast<int>(start) + 1,
                     "image " + img.name + ": row has " + std::to_string(cells) + " cells, not " +
                         std::to_string(img.width));
        }
        return out;
    }

    std::vector<uint8_t> read_colour_rows(const CellImage &img) {
        std::vector<uint8_t> out;
        for (int r = 0; r < img.height; ++r) {
            if (pos_ >= lines_.size())
                fail(lines_.back().number, 1, "image " + img.name + ": missing colour rows");
            const Line &l = lines_[pos_++];
            size_t start;
            std::string body = row_body(l, img, start);
            // Bytes can be counted here, unlike in glyph rows, because legend symbols are single
            // ASCII characters. A space is no legend symbol, so every cell needs a visible one.
            if (static_cast<int>(body.size()) != img.width)
                fail(l.number, static_cast<int>(start) + 1,
                     "image " + img.name + ": colour row has " + std::to_string(body.size()) +
                         " symbols, not " + std::to_string(img.width));
            for (size_t i = 0; i < body.size(); ++i)
                out.push_back(attribute(body[i], l.number, static_cast<int>(start + i + 1)));
        }
        return out;
    }

    // Pads to four digits but does not cut longer values: 0x41 gives "0041", 0x1F600 gives
    // "1F600".
    static std::string hex4(char32_t c) {
        char buf[16];
        snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
        return buf;
    }

    std::string file_;
    // Not changed after the constructor, so the Line references held while parsing stay valid.
    std::vector<Line> lines_;
    size_t pos_ = 0;
    std::map<char, uint8_t> legend_;
    std::vector<CellImage> images_;
};

} // namespace

std::vector<CellImage> parse_cell_images(const std::string &text, const std::string &file_name) {
    return Parser(text, file_name).run();
}

std::vector<CellImage> read_cell_image_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path + ": cannot open");
    std::ostringstream ss;
    // Takes the bytes unchanged, line ends included; an empty file yields no images.
    ss << in.rdbuf();
    return parse_cell_images(ss.str(), path);
}

} // namespace qtx::tools
