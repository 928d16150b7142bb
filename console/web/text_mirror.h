// The screen as text for the page's screen-reader copy: each cell's Unicode
// glyph and attribute, and the cursor, sent whenever one of them changed.
#pragma once
#include "screen.h"

namespace con {

class TextMirror {
  public:
    void show(const Screen &s);

  private:
    bool same_as_sent(const Screen &s) const;
    Screen sent_;
    bool any_sent_ = false;
};

} // namespace con
