// Writing a whole file so that it is either replaced completely or not at all.
//
// The save, chosen at link time: a program links exactly one of these.
//   apply/save_file.cpp (apply_save_file, linked by apply_lib): apply on the
//     desktop and every test that runs it; the ownership tests link it alone.
//   web/save_download.cpp: apply's web page, where the file is offered as a
//     download instead.
//   tests/web/save_double.cpp: the expected results of the web page (linked
//     before apply_lib, so that the library's own stays out).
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
