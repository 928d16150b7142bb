/*
 * Asks for the cursor's place on both sides of a printed block glyph and compares the two answers
 * to learn the glyph's width. Reports are taken oldest first, so the order of the questions tells
 * which is which.
 */
#include "startup_probes.h"

#include "program_name.h"
#include "tty_io.h"

#include <string>

namespace term {
namespace {

constexpr const char *kWhereIsTheCursor = "\x1b[6n";
// A block glyph between two cursor queries: it must take one cell, or every
// picture breaks.
constexpr const char *kBlock = "\xe2\x96\x88";
constexpr const char *kKeyboardFlags = "\x1b[?u";

std::string erase_probe(int row, int col) {
    // Erasing characters does not move the cursor, so it ends at the probe's starting cell.
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H\x1b[2X";
}

} // namespace

StartPlace probe_start(TtyInput &in, int out_fd) {
    StartPlace p;
    TerminalReplies &r = in.replies();
    r.clear();
    const std::string questions =
        std::string(kWhereIsTheCursor) + kBlock + kWhereIsTheCursor + kKeyboardFlags;
    const TtyInput::Query asked = in.ask(out_fd, questions, 2);
    if (asked == TtyInput::Query::kGone) {
        p.gone = true;
        return p;
    }
    p.attributes = asked == TtyInput::Query::kAnswered;
    // Zero flags still count as an answer.
    p.keyboard_protocol = r.keyboard_flags() >= 0;
    // Without the first answer the glyph stands where it fell: the picture
    // then starts from a clear screen.
    p.answered = r.take_cursor(p.row, p.col);
    int row2 = 0, col2 = 0;
    // From row 5, column 10, a second report of 5, 12 means wide; 5, 11 means one cell.
    bool wide = p.answered && r.take_cursor(row2, col2) && row2 == p.row && col2 == p.col + 2;
    if (p.answered && wide) {
        std::string msg = erase_probe(p.row, p.col) + "\r\n";
        msg += std::string(con::program_name()) +
               ": this terminal shows block and line characters two cells wide; the\r\n"
               "pictures will look broken. Set the terminal's ambiguous-width characters to\r\n"
               "narrow (single width) to see them right.\r\n";
        write_all(2, msg.data(), msg.size());
        r.clear();
        // The warning moved the cursor down, so the first position no longer holds and the
        // picture's start is asked for anew.
        TtyInput::Query q = in.ask(out_fd, kWhereIsTheCursor, 1);
        p.gone = q == TtyInput::Query::kGone;
        p.answered = !p.gone && r.take_cursor(p.row, p.col);
    } else if (p.answered) {
        std::string erase = erase_probe(p.row, p.col);
        write_all(out_fd, erase.data(), erase.size());
    }
    r.clear();
    return p;
}

} // namespace term
