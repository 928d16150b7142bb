// What happens when a signal ends the program. Every signal that ends a
// process by default is caught: the registered actions run, newest first,
// then the same signal ends the program, so its exit status still tells it.
// SIGPIPE and SIGXFSZ are ignored instead: the write that met them fails with
// EPIPE or EFBIG, and the program handles that like any other write error.
#pragma once

namespace last_words {

// Runs inside a signal handler, on whichever thread took the signal: only
// async-signal-safe calls, and it must not depend on the interrupted code.
using Action = void (*)();

// Installs the handlers; later calls change nothing. A signal the program was
// started with ignored stays ignored (as under nohup).
void install();
// Installs the handlers if need be and adds `action`. False when full.
bool add(Action action);

} // namespace last_words
