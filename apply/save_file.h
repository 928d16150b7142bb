// Writing a whole file so that it is either replaced completely or not at all.
#pragma once
#include <cstddef>

// Writes `size` bytes as the file `name` (relative to the current directory),
// replacing a file of that name. The bytes go to a fresh file beside it that
// takes the name only once all of them are on disk, so a full disk, a crash, a
// signal that ends the program or a read-only directory never leaves a cut-off
// file or loses the old one. A symbolic link of that name is itself replaced,
// never followed; an existing file that may not be written is left alone. A
// replaced file keeps its mode, and its owner and group where the saver may
// set them. Returns 0, or the errno value of the first thing that failed;
// nothing new is left behind then. The fresh files that saves of `name` in
// earlier runs left when they were killed outright (the saver's own, of the
// fresh name's pattern) are removed first.
int save_file(const char *name, const unsigned char *data, std::size_t size);
