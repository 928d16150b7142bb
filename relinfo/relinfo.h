// The release-information viewer, as the tests run it.
#pragma once

// The whole viewer, given main's arguments: the fixed frame, the scrolled
// text until Esc, the closing lines. Returns 0.
int relinfo_main(int argc, char **argv);
