/*
 * Splits a text screen into an array of Unicode code points and one of attributes and hands both,
 * with the cursor, to the page. show() first compares the screen with the copy kept from its last
 * send and returns early when they agree; otherwise it fills the arrays, sends them and keeps the
 * new copy.
 */
#include "text_mirror.h"

#include "cp437.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstring>

namespace con {
namespace {

// Copies, not views: the page keeps the last screen to see what changed.
EM_JS(void, send_text,
      (const uint32_t *glyphs, const uint8_t *attrs, int cols, int rows, int cursor_x, int cursor_y,
       int cursor_type),
      {
          if (!Module.qtxText) return;
          const n = cols * rows;
          Module.qtxText(HEAPU32.slice(glyphs >> 2, (glyphs >> 2) + n),
                         HEAPU8.slice(attrs, attrs + n), cols, rows, cursor_x, cursor_y,
                         cursor_type);
      });

} // namespace

bool TextMirror::same_as_sent(const Screen &s) const {
    // The row counts are compared before the cells, so memcmp covers only rows both screens use.
    return any_sent_ && s.rows == sent_.rows && s.cursor_x == sent_.cursor_x &&
           s.cursor_y == sent_.cursor_y && s.cursor_type == sent_.cursor_type &&
           std::memcmp(s.cells, sent_.cells, static_cast<size_t>(kCols) * s.rows * kCellBytes) == 0;
}

void TextMirror::show(const Screen &s) {
    if (same_as_sent(s)) return;
    static uint32_t glyphs[kCols * kMaxRows];
    static uint8_t attrs[kCols * kMaxRows];
    for (int y = 1; y <= s.rows; ++y)
        for (int x = 1; x <= kCols; ++x) {
            // Screen coordinates count from 1: x 3, y 2 lands at kCols + 2.
            const int i = (y - 1) * kCols + (x - 1);
            glyphs[i] = static_cast<uint32_t>(cp437::kToUnicode[s.ch(x, y)]);
            attrs[i] = s.attr(x, y);
        }
    send_text(glyphs, attrs, kCols, s.rows, s.cursor_x, s.cursor_y, s.cursor_type);
    sent_ = s;
    any_sent_ = true;
}

} // namespace con
