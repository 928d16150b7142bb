// Turns the PC screen into the fewest terminal bytes: it keeps a model of what
// the terminal shows and writes only the difference, with the cheapest cursor
// moves, one colour sequence per change and a scroll where rows moved.
#pragma once
#include "screen.h"
#include "terminal_caps.h"

#include <cstdint>
#include <string>

namespace term {

// Nearest colour of the xterm 256-colour cube and grey ramp (16-255).
int nearest_256(uint32_t rgb);

class FrameWriter {
  public:
    explicit FrameWriter(Capabilities caps = Capabilities{}) : caps_(caps) {}

    void set_terminal_size(int rows, int cols);
    // The terminal shows content of its own: cells equal to `s` stay as they
    // are until the program changes them. The terminal cursor is at (row, col).
    void adopt(const con::Screen &s, int cursor_row, int cursor_col);
    // Nothing on the terminal is known: the next frame clears and draws all.
    void invalidate();

    // The bytes that make the terminal show `s`, valid until the next call.
    const std::string &frame(const con::Screen &s);
    // A notice for a terminal too small for the mode; forgets the picture.
    std::string too_small_notice(int need_rows);
    // Leaves the picture visible and the cursor on a fresh line below it.
    std::string farewell(const con::Screen &s);
    // What a signal handler writes if it must restore in a hurry.
    std::string emergency_restore() const;

    const Capabilities &caps() const { return caps_; }

  private:
    enum : uint8_t { kUnknown, kKnown, kForeign };
    struct Cell {
        uint8_t ch = ' ', attr = con::kNormalAttr, state = kUnknown;
    };
    Cell &at(int x, int y) { return model_[con::cell_index(con::kCols, x, y)]; }
    const Cell &at(int x, int y) const { return model_[con::cell_index(con::kCols, x, y)]; }
    bool shows(const Cell &m, uint8_t ch, uint8_t attr) const;
    void clear_all(const con::Screen &s);
    // Rows `top`..`bottom` move up by `by` rows (down when negative); 0: none.
    struct Scroll {
        int by = 0, top = 0, bottom = 0;
    };
    // The scroll that saves the most bytes in turning what the terminal shows
    // into `s`, if any saves more than it costs.
    Scroll best_scroll(const con::Screen &s);
    void apply_scroll(const Scroll &sc);
    bool row_shows(const con::Screen &s, int new_y, int old_y) const;
    bool any_foreign(int top, int bottom) const;
    void take_over_changed_rows(const con::Screen &s);
    // Row `y` of the terminal shows row `y` of `s` as it was last drawn.
    bool unchanged(const con::Screen &s, int y) const;
    struct Row;
    // What row `y` of `s` holds, worked out once a frame.
    const Row &screen_row(const con::Screen &s, int y);
    // Works out what row `y` of the model holds, after its cells changed.
    void refresh_row(int y);
    void refresh_rows();
    void draw_row(const con::Screen &s, int y);
    void move_to(int x, int y, const con::Screen *s);
    void set_attr(uint8_t attr, bool blank_only);
    void put_cell(uint8_t ch, uint8_t attr);
    void cursor_to(int x, int y); // absolute
    std::string colour_param(int c, bool background) const;
    void finish_cursor(const con::Screen &s);

    Capabilities caps_;
    int term_rows_ = 25, term_cols_ = 80;
    Cell model_[con::kCols * con::kMaxRows];
    // What each row of the model holds, kept up to date with it, so that a
    // frame looks cell by cell only at the rows that changed.
    struct Row {
        uint64_t hash = 0;    // of its cells as they show (two blanks on one background alike)
        bool exact = false;   // every cell known: an equal hash is a row that shows the same
        bool foreign = false; // holds what the terminal showed before
        bool used = false;    // shows a glyph, or a background other than black
        bool clean = false;   // shows the row of `drawn_`, from which it was drawn
    };
    Row rows_[con::kMaxRows + 1]; // 1-based
    Row screen_rows_[con::kMaxRows + 1];
    uint64_t screen_rows_known_ = 0; // bit y: screen_rows_[y] is this frame's
    uint8_t drawn_[con::kCols * con::kMaxRows * con::kCellBytes] = {};
    unsigned wipes_ = 0;
    bool need_clear_ = true;
    int sgr_ = -1;        // attribute the terminal's pen has, -1 unknown
    int cx_ = 0, cy_ = 0; // terminal cursor, 0 unknown
    int cursor_shown_ = -1, cursor_shape_ = -1;
    bool shape_changed_ = false;
    int pc_cursor_row_ = 1;
    int pc_cursor_col_ = 1;
    std::string out_;
};

} // namespace term
