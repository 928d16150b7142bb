// The terminal's descriptors and the writes to them.
#pragma once
#include <cstddef>

namespace term {

// Writes everything, waiting while a non-blocking descriptor is full (up to
// `timeout_ms` at a time; -1 waits as long as it takes). False if it failed.
// Async-signal-safe.
bool write_all(int fd, const char *p, size_t len, int timeout_ms = -1);

// Where the picture goes: standard output when it is a terminal, else the
// terminal the keys come from (`apply </dev/tty >file`). -1 if none is writable.
int output_descriptor();

// Where the keys come from: the terminal on standard input, opened anew so
// that its reads never block; standard input itself when it cannot be opened
// anew, and then a read may wait for a key.
int input_descriptor();

long long monotonic_ms();

} // namespace term
