#include "frame_writer.h"

#include "ansi_colours.h"
#include "cp437.h"
#include "vga_palette.h"

#include <cstddef>
#include <cstring>

namespace term {

namespace {

constexpr const char *kSyncBegin = "\x1b[?2026h";
constexpr const char *kSyncEnd = "\x1b[?2026l";
// Frames smaller than this are written in one go anyway; the wrapper would cost more.
constexpr size_t kSyncThreshold = 400;
// About what a scroll costs in bytes: setting the region, the scroll, the
// reset, and the cursor moves it forces. A scroll must save more than that.
constexpr int kScrollCost = 24;
// Beyond any gain: the scroll that must happen.
constexpr int kMustScroll = 10000;
// Blank runs this long are erased (CSI K to the end of the row, else CSI n X)
// instead of written: shorter runs cost fewer bytes as spaces.
constexpr int kShortestEraseToEnd = 5;
constexpr int kShortestErase = 10;

using con::blank_glyph;

int fg_of(int a) {
    return con::foreground_of(static_cast<uint8_t>(a));
}
int bg_of(int a) {
    return con::background_of(static_cast<uint8_t>(a));
}
bool blink_of(int a) {
    return con::blinks(static_cast<uint8_t>(a));
}

void number(std::string &s, int n) {
    s += std::to_string(n);
}

std::string csi(int n, char final_byte) {
    std::string s = "\x1b[";
    if (n != 1) number(s, n);
    s += final_byte;
    return s;
}

int palette_index(int vga) {
    static const struct Table {
        int index[16];
        Table() {
            for (int i = 0; i < 16; ++i)
                index[i] = nearest_256(vga::kPalette[i]);
        }
    } table;
    return table.index[vga];
}

// CSI row;col H, with the defaults (1) left out.
void append_cursor_position(std::string &out, int x, int y) {
    out += "\x1b[";
    if (y != 1 || x != 1) number(out, y);
    if (x != 1) {
        out += ';';
        number(out, x);
    }
    out += 'H';
}

size_t digits(int n) {
    size_t d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return d;
}

// What a cell shows, as one number: two cells have the same exactly when one
// shows as the other (a blank shows its background alone).
inline uint32_t show_key(uint8_t ch, uint8_t attr) {
    return blank_glyph(ch) ? 0x10000u | static_cast<uint32_t>(bg_of(attr))
                           : (static_cast<uint32_t>(ch) << 8) | attr;
}

inline uint64_t mix(uint64_t h, uint32_t key) {
    return (h ^ key) * 0x100000001B3ull;
}

// A row's cells as they show, hashed in four lanes that do not wait on each
// other; `used` tells whether any shows a glyph or a background other than
// black. `stride` bytes from one cell to the next, the attribute after the
// character.
template <size_t stride> uint64_t row_hash(const uint8_t *cells, bool *used = nullptr) {
    uint64_t lane[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 0x9E3779B97F4A7C15ull,
                        0xC2B2AE3D27D4EB4Full};
    uint32_t shown = 0;
    for (int x = 0; x < con::kCols; x += 4)
        for (int l = 0; l < 4; ++l) {
            const uint8_t *c = cells + static_cast<size_t>(x + l) * stride;
            uint32_t key = show_key(c[0], c[1]);
            shown |= key ^ 0x10000u; // zero only for a blank on black
            lane[l] = mix(lane[l], key);
        }
    if (used) *used = shown != 0;
    return mix(lane[0] ^ (lane[1] << 17 | lane[1] >> 47) ^ (lane[2] << 31 | lane[2] >> 33),
               static_cast<uint32_t>(lane[3] ^ lane[3] >> 32));
}

constexpr size_t kRowBytes = con::row_bytes(con::kCols);

size_t cursor_position_size(int x, int y) {
    size_t n = 3;
    if (y != 1 || x != 1) n += digits(y);
    if (x != 1) n += 1 + digits(x);
    return n;
}

} // namespace

int nearest_256(uint32_t rgb) {
    static const int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
    int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF),
        b = static_cast<int>(rgb & 0xFF);
    int best = 16;
    long best_d = -1;
    for (int i = 16; i < 256; ++i) {
        int cr, cg, cb;
        if (i < 232) {
            cr = kCubeLevels[(i - 16) / 36];
            cg = kCubeLevels[((i - 16) / 6) % 6];
            cb = kCubeLevels[(i - 16) % 6];
        } else {
            cr = cg = cb = 8 + 10 * (i - 232);
        }
        long d = long(cr - r) * (cr - r) + long(cg - g) * (cg - g) + long(cb - b) * (cb - b);
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

void FrameWriter::set_terminal_size(int rows, int cols) {
    term_rows_ = rows;
    term_cols_ = cols;
}

void FrameWriter::adopt(const con::Screen &s, int cursor_row, int cursor_col) {
    for (int y = 1; y <= con::kMaxRows; ++y)
        for (int x = 1; x <= con::kCols; ++x)
            at(x, y) = Cell{s.ch(x, y), s.attr(x, y), kForeign};
    refresh_rows();
    wipes_ = s.wipes;
    need_clear_ = false;
    cx_ = cursor_col;
    cy_ = cursor_row;
}

void FrameWriter::invalidate() {
    need_clear_ = true;
    sgr_ = -1;
    cx_ = cy_ = 0;
    cursor_shown_ = -1;
    cursor_shape_ = -1;
}

bool FrameWriter::shows(const Cell &m, uint8_t ch, uint8_t attr) const {
    switch (m.state) {
    case kUnknown:
        return false;
    case kForeign:
        return m.ch == ch && m.attr == attr;
    default:
        // Most cells are as drawn; two blanks differ only by their background.
        if (m.ch == ch && m.attr == attr) return true;
        return blank_glyph(ch) && blank_glyph(m.ch) && bg_of(m.attr) == bg_of(attr);
    }
}

// SGR parameters that set colour `c` as the foreground (38, 30-37, 90-97) or
// the background (48, 40-47).
std::string FrameWriter::colour_param(int c, bool background) const {
    std::string s;
    switch (caps_.depth) {
    case ColourDepth::kTrueColour:
        s = background ? "48;2;" : "38;2;";
        number(s, vga::red_of(vga::kPalette[c]));
        s += ';';
        number(s, vga::green_of(vga::kPalette[c]));
        s += ';';
        number(s, vga::blue_of(vga::kPalette[c]));
        break;
    case ColourDepth::kPalette256:
        s = background ? "48;5;" : "38;5;";
        number(s, palette_index(c));
        break;
    case ColourDepth::kAnsi16:
        if (background)
            number(s, 40 + con::kAnsiOfPc[c & 7]);
        else
            number(s, (c < 8 ? 30 : 90) + con::kAnsiOfPc[c & 7]);
        break;
    }
    return s;
}

// Sets the pen; for a blank only the background matters.
void FrameWriter::set_attr(uint8_t attr, bool blank_only) {
    if (sgr_ < 0) {
        out_ +=
            "\x1b[0;" + colour_param(fg_of(attr), false) + ";" + colour_param(bg_of(attr), true);
        if (blink_of(attr)) out_ += ";5";
        out_ += 'm';
        sgr_ = attr;
        return;
    }
    int target = blank_only ? ((sgr_ & 0x8F) | (attr & 0x70)) : attr;
    if (target == sgr_) return;
    std::string p;
    auto add = [&p](const std::string &part) {
        if (!p.empty()) p += ';';
        p += part;
    };
    if (fg_of(target) != fg_of(sgr_)) add(colour_param(fg_of(target), false));
    if (bg_of(target) != bg_of(sgr_)) add(colour_param(bg_of(target), true));
    if (blink_of(target) != blink_of(sgr_)) add(blink_of(target) ? "5" : "25");
    out_ += "\x1b[" + p + "m";
    sgr_ = target;
}

void FrameWriter::put_cell(uint8_t ch, uint8_t attr) {
    set_attr(attr, blank_glyph(ch));
    cp437::append_utf8(out_, ch);
    at(cx_, cy_) = Cell{ch, static_cast<uint8_t>(sgr_), kKnown};
    if (++cx_ > term_cols_) cx_ = cy_ = 0; // pending wrap: position differs between terminals
}

void FrameWriter::cursor_to(int x, int y) {
    append_cursor_position(out_, x, y);
    cx_ = x;
    cy_ = y;
}

void FrameWriter::move_to(int tx, int ty, const con::Screen *s) {
    if (cx_ == tx && cy_ == ty) return;
    // The absolute move unless another is shorter.
    size_t best_size = cursor_position_size(tx, ty);
    std::string best;
    bool absolute = true;
    if (cx_ > 0 && cy_ > 0) {
        auto vertical = [](int dy) -> std::string {
            if (dy == 0) return "";
            if (dy > 0 && dy <= 4) return std::string(static_cast<size_t>(dy), '\n');
            if (dy > 0) return csi(dy, 'B');
            if (dy == -1) return "\x1bM";
            return csi(-dy, 'A');
        };
        auto horizontal = [](int dx) -> std::string {
            if (dx == 0) return "";
            if (dx > 0) return csi(dx, 'C');
            if (dx >= -3) return std::string(static_cast<size_t>(-dx), '\b');
            return csi(-dx, 'D');
        };
        auto consider = [&](std::string way) {
            if (way.size() >= best_size) return;
            best = std::move(way);
            best_size = best.size();
            absolute = false;
        };
        std::string v = vertical(ty - cy_);
        consider(v + horizontal(tx - cx_));
        consider("\r" + v + horizontal(tx - 1));
        // Writing the cells in between again can be shorter than a move.
        if (s && ty == cy_ && tx > cx_ && tx - cx_ <= 8 && sgr_ >= 0) {
            std::string through;
            bool ok = true;
            for (int x = cx_; x < tx && ok; ++x) {
                const Cell &m = at(x, ty);
                uint8_t ch = s->ch(x, ty), attr = s->attr(x, ty);
                ok = m.state == kKnown && shows(m, ch, attr) &&
                     (blank_glyph(ch) ? bg_of(attr) == bg_of(sgr_) : attr == sgr_);
                if (ok) cp437::append_utf8(through, ch);
            }
            if (ok) consider(std::move(through));
        }
    }
    if (absolute) return cursor_to(tx, ty);
    out_ += best;
    cx_ = tx;
    cy_ = ty;
}

void FrameWriter::clear_all(const con::Screen &s) {
    int count[8] = {};
    for (int y = 1; y <= s.rows; ++y)
        for (int x = 1; x <= con::kCols; ++x)
            count[bg_of(s.attr(x, y))]++;
    int bg = 0;
    for (int i = 1; i < 8; ++i)
        if (count[i] > count[bg]) bg = i;
    set_attr(static_cast<uint8_t>(con::kNormalAttr | (bg << 4)), true);
    out_ += "\x1b[2J";
    for (Cell &c : model_)
        c = Cell{' ', static_cast<uint8_t>(sgr_), kKnown};
    refresh_rows();
    wipes_ = s.wipes;
    need_clear_ = false;
}

bool FrameWriter::row_shows(const con::Screen &s, int new_y, int old_y) const {
    for (int x = 1; x <= con::kCols; ++x)
        if (!shows(at(x, old_y), s.ch(x, new_y), s.attr(x, new_y))) return false;
    return true;
}

bool FrameWriter::any_foreign(int top, int bottom) const {
    for (int y = top; y <= bottom; ++y)
        if (rows_[y].foreign) return true;
    return false;
}

const FrameWriter::Row &FrameWriter::screen_row(const con::Screen &s, int y) {
    Row &r = screen_rows_[y];
    uint64_t bit = uint64_t{1} << y;
    if (!(screen_rows_known_ & bit)) {
        r.hash = row_hash<con::kCellBytes>(&s.cells[con::cell_offset(con::kCols, 1, y)], &r.used);
        r.exact = true;
        screen_rows_known_ |= bit;
    }
    return r;
}

bool FrameWriter::unchanged(const con::Screen &s, int y) const {
    size_t at_row = con::cell_offset(con::kCols, 1, y);
    return rows_[y].clean && memcmp(&s.cells[at_row], &drawn_[at_row], kRowBytes) == 0;
}

void FrameWriter::refresh_row(int y) {
    Row &r = rows_[y];
    static_assert(sizeof(Cell) == 3 && offsetof(Cell, attr) == 1, "hashed as bytes");
    r.hash = row_hash<sizeof(Cell)>(&at(1, y).ch);
    bool exact = true, foreign = false, used = false;
    for (int x = 1; x <= con::kCols; ++x) {
        const Cell &c = at(x, y);
        exact = exact && c.state == kKnown;
        foreign = foreign || c.state == kForeign;
        // What the terminal showed before is not the program's to leave behind.
        used = used || (c.state == kKnown && (!blank_glyph(c.ch) || bg_of(c.attr) != 0));
    }
    r.exact = exact;
    r.foreign = foreign;
    r.used = used;
}

void FrameWriter::refresh_rows() {
    for (int y = 1; y <= con::kMaxRows; ++y) {
        // Rows alike, as after a clear, are worked out once.
        if (y > 1 && memcmp(&at(1, y), &at(1, y - 1), sizeof(Cell) * con::kCols) == 0)
            rows_[y] = rows_[y - 1];
        else
            refresh_row(y);
        rows_[y].clean = false;
    }
}

namespace {

bool row_blank(const con::Screen &s, int y) {
    for (int x = 1; x <= con::kCols; ++x)
        if (!blank_glyph(s.ch(x, y))) return false;
    return true;
}

} // namespace

FrameWriter::Scroll FrameWriter::best_scroll(const con::Screen &s) {
    const int R = s.rows;
    int dirty[con::kMaxRows + 2] = {};      // cells of each row the terminal shows wrong
    uint64_t fresh[con::kMaxRows + 2] = {}; // the rows of `s`, hashed as the model's are
    int dirty_rows = 0;
    for (int y = 1; y <= R; ++y) {
        if (unchanged(s, y)) {
            fresh[y] = rows_[y].hash;
            continue;
        }
        for (int x = 1; x <= con::kCols; ++x)
            dirty[y] += !shows(at(x, y), s.ch(x, y), s.attr(x, y));
        dirty_rows += dirty[y] > 0;
        fresh[y] = screen_row(s, y).hash;
    }
    Scroll best;
    if (dirty_rows < 1) return best;
    // A row the model holds whole is the new row when their hashes agree; a
    // wrong match could cost bytes, never a wrong cell, since every cell is
    // drawn from `s` afterwards.
    auto shows_row = [&](int new_y, int old_y) {
        return fresh[new_y] == rows_[old_y].hash &&
               (rows_[old_y].exact || row_shows(s, new_y, old_y));
    };

    int best_gain = 0;
    for (int dir = 1; dir >= -1; dir -= 2) {
        for (int k = 1; k < R; ++k) {
            // New rows a..b show the old rows a+k..b+k (up) or a-k..b-k (down).
            int first = dir > 0 ? 1 : 1 + k, last = dir > 0 ? R - k : R;
            // Only runs holding a changed row can pay for a scroll.
            for (int y = first, covered = 0; y <= last; ++y) {
                if (y <= covered || dirty[y] == 0 || !shows_row(y, y + dir * k)) continue;
                int a = y, b = y;
                while (a - 1 >= first && shows_row(a - 1, a - 1 + dir * k))
                    --a;
                while (b + 1 <= last && shows_row(b + 1, b + 1 + dir * k))
                    ++b;
                covered = b;
                int gain = -kScrollCost;
                for (int r = a; r <= b; ++r)
                    gain += dirty[r];
                // Rows that enter the region come in blank and must be drawn.
                int top = dir > 0 ? a : a - k, bottom = dir > 0 ? b + k : b;
                int enter_first = dir > 0 ? b + 1 : a - k, enter_last = dir > 0 ? b + k : a - 1;
                for (int r = enter_first; r <= enter_last; ++r)
                    gain -= con::kCols - dirty[r];
                // Console output scrolling the whole screen must also move what
                // the terminal showed before, which cannot be drawn again.
                bool moved = false;
                for (int r = a; r <= b && !moved; ++r)
                    moved = dirty[r] > 0;
                if (dir > 0 && top == 1 && bottom == R && moved && row_blank(s, R) &&
                    any_foreign(1, R))
                    gain += kMustScroll;
                if (gain > best_gain) {
                    best_gain = gain;
                    best = Scroll{dir * k, top, bottom};
                }
            }
        }
    }
    return best;
}

void FrameWriter::apply_scroll(const Scroll &sc) {
    if (sc.by == 0) return;
    int k = sc.by > 0 ? sc.by : -sc.by;
    out_ += "\x1b[" + std::to_string(sc.top) + ";" + std::to_string(sc.bottom) + "r";
    if (caps_.scroll_up_down) {
        out_ += csi(k, sc.by > 0 ? 'S' : 'T');
    } else if (sc.by > 0) {
        cursor_to(1, sc.bottom);
        out_.append(static_cast<size_t>(k), '\n');
    } else {
        cursor_to(1, sc.top);
        for (int i = 0; i < k; ++i)
            out_ += "\x1bM";
    }
    out_ += "\x1b[r"; // also puts the cursor home
    cx_ = cy_ = 1;

    // The rows' cells, what they hold and what they were drawn from move
    // together; the rows that come in are unknown.
    auto move_row = [this](int to, int from) {
        memcpy(&at(1, to), &at(1, from), sizeof(Cell) * con::kCols);
        rows_[to] = rows_[from];
        memcpy(&drawn_[con::cell_offset(con::kCols, 1, to)],
               &drawn_[con::cell_offset(con::kCols, 1, from)], kRowBytes);
    };
    auto forget_row = [this](int y) {
        for (int x = 1; x <= con::kCols; ++x)
            at(x, y) = Cell{};
        refresh_row(y);
        rows_[y].clean = false;
    };
    if (sc.by > 0) {
        for (int y = sc.top; y + k <= sc.bottom; ++y)
            move_row(y, y + k);
        for (int y = sc.bottom - k + 1; y <= sc.bottom; ++y)
            forget_row(y);
    } else {
        for (int y = sc.bottom; y - k >= sc.top; --y)
            move_row(y, y - k);
        for (int y = sc.top; y < sc.top + k; ++y)
            forget_row(y);
    }
}

// What the terminal showed before stays only until the program draws on its
// row: from the first cell it changes on, the row is the program's.
void FrameWriter::take_over_changed_rows(const con::Screen &s) {
    for (int y = 1; y <= s.rows; ++y) {
        if (!rows_[y].foreign) continue;
        int x = 1;
        while (x <= con::kCols && shows(at(x, y), s.ch(x, y), s.attr(x, y)))
            ++x;
        for (; x <= con::kCols; ++x)
            if (at(x, y).state == kForeign) at(x, y).state = kUnknown;
    }
}

void FrameWriter::draw_row(const con::Screen &s, int y) {
    for (int x = 1; x <= con::kCols;) {
        uint8_t ch = s.ch(x, y), attr = s.attr(x, y);
        if (shows(at(x, y), ch, attr)) {
            ++x;
            continue;
        }
        // A run of blanks on one background is cheaper to erase than to write,
        // but what the terminal showed before is not erased where it may stay.
        int n = 0;
        if (blank_glyph(ch)) {
            while (x + n <= con::kCols) {
                const Cell &m = at(x + n, y);
                uint8_t c = s.ch(x + n, y), a = s.attr(x + n, y);
                if (!blank_glyph(c) || bg_of(a) != bg_of(attr)) break;
                if (m.state == kForeign && shows(m, c, a)) break;
                ++n;
            }
        }
        bool to_end = x + n - 1 == con::kCols;
        if (n >= (to_end ? kShortestEraseToEnd : kShortestErase)) {
            move_to(x, y, &s);
            set_attr(attr, true);
            if (to_end && term_cols_ == con::kCols)
                out_ += "\x1b[K";
            else
                out_ += "\x1b[" + std::to_string(n) + "X";
            for (int i = 0; i < n; ++i)
                at(x + i, y) = Cell{' ', static_cast<uint8_t>(sgr_), kKnown};
            x += n;
            continue;
        }
        move_to(x, y, &s);
        put_cell(ch, attr);
        ++x;
    }
}

void FrameWriter::finish_cursor(const con::Screen &s) {
    if (s.cursor_type == con::kCursorHidden) return;
    move_to(s.cursor_x, s.cursor_y, nullptr);
    if (caps_.cursor_shape && cursor_shape_ != s.cursor_type) {
        out_ += s.cursor_type == con::kCursorSolid ? "\x1b[1 q" : "\x1b[3 q";
        cursor_shape_ = s.cursor_type;
        shape_changed_ = true;
    }
    if (cursor_shown_ != 1) {
        out_ += "\x1b[?25h";
        cursor_shown_ = 1;
    }
}

const std::string &FrameWriter::frame(const con::Screen &s) {
    // Room for the synchronized output's start, taken out again if unused.
    out_.assign(kSyncBegin);
    screen_rows_known_ = 0;
    pc_cursor_row_ = s.cursor_y;
    pc_cursor_col_ = s.cursor_x;
    if (s.cursor_type == con::kCursorHidden && cursor_shown_ != 0) {
        out_ += "\x1b[?25l";
        cursor_shown_ = 0;
    }
    if (need_clear_ || s.wipes != wipes_) {
        clear_all(s);
    } else {
        apply_scroll(best_scroll(s));
        take_over_changed_rows(s);
    }
    for (int y = 1; y <= s.rows; ++y) {
        if (unchanged(s, y)) continue; // every cell already shows
        bool foreign = rows_[y].foreign;
        draw_row(s, y);
        // Every cell now shows the screen's; some may still be the terminal's own.
        if (foreign)
            refresh_row(y);
        else
            rows_[y] = screen_row(s, y);
        rows_[y].clean = true;
        size_t at_row = con::cell_offset(con::kCols, 1, y);
        memcpy(&drawn_[at_row], &s.cells[at_row], kRowBytes);
    }
    finish_cursor(s);
    const size_t begin = strlen(kSyncBegin);
    if (caps_.synchronized_output && out_.size() - begin >= kSyncThreshold)
        out_ += kSyncEnd;
    else
        out_.erase(0, begin);
    return out_;
}

std::string FrameWriter::too_small_notice(int need_rows) {
    std::string n = "\x1b[0m\x1b[2J\x1b[H\x1b[?25l";
    n += "This program needs a terminal\r\nof at least 80 x " + std::to_string(need_rows) +
         " characters;\r\nthis one is " + std::to_string(term_cols_) + " x " +
         std::to_string(term_rows_) + ".\r\nPlease make it larger.";
    invalidate();
    cursor_shown_ = 0;
    return n;
}

namespace {
std::string restore_prefix(bool shape_changed) {
    std::string s = "\x1b[0m\x1b[r\x1b[?25h";
    if (shape_changed) s += "\x1b[0 q";
    return s;
}
} // namespace

std::string FrameWriter::emergency_restore() const {
    // The row below the lowest row that shows something; rows the terminal
    // lacks show nothing, though a clear gave them a background.
    int last = 0;
    for (int y = 1; y <= con::kMaxRows && y <= term_rows_; ++y)
        if (rows_[y].used) last = y;
    std::string s = restore_prefix(shape_changed_);
    if (caps_.synchronized_output) s += kSyncEnd; // a frame may have been cut short
    // The prompt starts where the program's cursor is, on a line of its own
    // (DOS too begins a new line when the cursor is not at the left edge).
    int cursor_line = pc_cursor_row_ + (pc_cursor_col_ > 1 ? 1 : 0);
    int target = last + 1;
    if (cursor_line > target) target = cursor_line;
    if (target <= term_rows_) {
        s += "\x1b[" + std::to_string(target) + "H";
    } else {
        s += "\x1b[" + std::to_string(term_rows_) + "H\r\n";
    }
    return s;
}

std::string FrameWriter::farewell(const con::Screen &s) {
    pc_cursor_row_ = s.cursor_y; // the prompt goes no higher than the console's cursor
    pc_cursor_col_ = s.cursor_x;
    return emergency_restore();
}

} // namespace term
