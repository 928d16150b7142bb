// Turns the bytes a terminal sends for key presses into the PC's key bytes:
// a character code, or 0 followed by the key's scan code. Pure: fed bytes
// with their arrival time, so it can be tested without a terminal.
#pragma once
#include "pc_keys.h"
#include "terminal_replies.h"

#include <cstddef>
#include <string>
#include <vector>

namespace term {

// xterm's modifier parameter, 1 + (1 Shift, 2 Alt, 4 Control), which the
// keyboard protocols with character codes send too.
pckeys::Mods xterm_mods(long param);

// Appends the bytes of a key a terminal reports by its character code
// (modifyOtherKeys, CSI u): 13, 9, 27 and 8 or 127 are Enter, Tab, Esc and
// Backspace; any other code is the key that types that character.
void code_key(long code, pckeys::Mods mods, std::vector<unsigned char> &out);

class KeyDecoder {
  public:
    // Lone Esc: decided when nothing follows it within this time.
    static constexpr long long kEscTimeoutMs = 50;
    // An escape sequence left unfinished this long is dropped.
    static constexpr long long kSequenceTimeoutMs = 400;

    // Decodes bytes that arrived at `now_ms`, appending key bytes to `out`.
    void feed(const unsigned char *data, size_t len, long long now_ms,
              std::vector<unsigned char> &out);
    // Resolves what the timeouts have decided by `now_ms` (a lone Esc).
    void expire(long long now_ms, std::vector<unsigned char> &out);
    // When expire() should next be called; -1 when nothing is pending.
    long long deadline() const;

    // While set, "CSI row ; column R" is taken as a cursor position report,
    // not as a modified F3.
    void expect_cursor_report(bool on) { expect_report_ = on; }
    // The oldest report not yet taken (row, column 1-based); false if none.
    bool take_cursor_report(int &row, int &col) { return replies_.take_cursor(row, col); }
    // The terminal's answers to the start-up's questions.
    TerminalReplies &replies() { return replies_; }

  private:
    // kString: the body of an OSC, DCS, SOS, PM or APC string, up to its end;
    // kStringStart: its introducer alone so far, which may be Alt with a key.
    enum class State {
        kGround,
        kEsc,
        kCsi,
        kSs3,
        kStringStart,
        kString,
        kStringEsc,
        kMouse,
        kLinuxFn,
        kUtf8
    };
    void byte(unsigned char b, long long now, std::vector<unsigned char> &out);
    void ground(unsigned char b, long long now, std::vector<unsigned char> &out);
    void after_esc(unsigned char b, long long now, std::vector<unsigned char> &out);
    bool mouse_byte(unsigned char b);
    void finish_csi(unsigned char final_byte, std::vector<unsigned char> &out);
    void finish_ss3(unsigned char final_byte, std::vector<unsigned char> &out);
    void start_sequence(State s, long long now);

    State state_ = State::kGround;
    long long started_ms_ = 0;
    std::string params_; // parameter and intermediate bytes of the sequence
    char32_t utf8_code_ = 0;
    int utf8_left_ = 0;
    int utf8_len_ = 0;
    unsigned char string_intro_ = 0;  // the byte after Esc that opened a string
    int mouse_left_ = 0;              // characters of an X10 mouse report still to come
    bool mouse_continuation_ = false; // inside a UTF-8 encoded coordinate
    bool expect_report_ = false;
    TerminalReplies replies_;
};

} // namespace term
