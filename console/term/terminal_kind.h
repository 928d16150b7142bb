// Whether the terminal named by TERM can show a full-screen picture at all.
#pragma once
#include <string>

// Not in namespace term: the terminal database's header has a `struct term`.
namespace terminal_kind {

// Empty when it can; otherwise why not, as one line for the user.
std::string unfit_reason(const char *term);

} // namespace terminal_kind
