// What closing the program's window does. A close the user asks for ends the
// program with status 0 at once, unless the program is in the middle of
// something typed that it would rather finish first.
#pragma once

namespace con {

enum class OnClose {
    kEnd,       // end at once (menus, pictures)
    kEndTyping, // keys wait no longer: getch gives Enter, ending each field as typed
    kAskFirst,  // the program asks its own question; it ends after the answer,
                // and a second close ends it at once
};

void on_close(OnClose what);

// True once the user asked to close the display.
bool close_asked();

// Called by a display the user closed.
void user_closed_display();

namespace close_request {
// For getch: true when it should give Enter instead of waiting for a key; ends
// the program when a close is due.
bool ends_the_wait();
void reset();
} // namespace close_request

} // namespace con
