// What a saved form file must hold.
#pragma once
#include <string>

// The 3444 bytes of a form saved from screen rows 1-23 (given as cells,
// character and attribute): the header, those rows, the footer; CR LF before
// every row and the characters alone.
std::string saved_form(const unsigned char *screen_rows);
