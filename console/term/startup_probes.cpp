/*
 * Learns the cursor's place, then prints one full block and asks again, taking the distance moved
 * as the glyph's width.
 */
#include "startup_probes.h"

#include "program_name.h"
#include "tty_io.h"

#include <string>

namespace term {
namespace {

std::string erase_probe(int row, int col) {
    // CSI X leaves the cursor where it is, here back at the block's first cell.
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H\x1b[2X";
}

} // namespace

StartPlace probe_start(TtyInput &in, int out_fd) {
    StartPlace p;
    TtyInput::Query q = in.query_cursor(out_fd, p.row, p.col);
    if (q == TtyInput::Query::kAnswered) {
        // Box and block glyphs must take one cell each, or every picture breaks.
        write_all(out_fd, "\xe2\x96\x88", 3);
        int row2 = 0, col2 = 0;
        q = in.query_cursor(out_fd, row2, col2);
        // From column 5 a narrow block leads to 6; a changed row gives no warning.
        if (q == TtyInput::Query::kAnswered && row2 == p.row && col2 != p.col + 1) {
            std::string msg = erase_probe(p.row, p.col) + "\r\n";
            msg += std::string(con::program_name()) +
                   ": this terminal shows block and line characters two cells wide; the\r\n"
                   "pictures will look broken. Set the terminal's ambiguous-width characters to\r\n"
                   "narrow (single width) to see them right.\r\n";
            write_all(2, msg.data(), msg.size());
            // The warning moved the cursor, so the start is asked for anew.
            q = in.query_cursor(out_fd, p.row, p.col);
        } else if (q != TtyInput::Query::kGone) {
            std::string erase = erase_probe(p.row, p.col);
            write_all(out_fd, erase.data(), erase.size());
            // Even without a second report the first place holds: the erase went back there.
            q = TtyInput::Query::kAnswered;
        }
    }
    p.gone = q == TtyInput::Query::kGone;
    p.answered = q == TtyInput::Query::kAnswered;
    return p;
}

} // namespace term
