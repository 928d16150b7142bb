// A broken connection to the X display. Xlib's own handler ends the program
// from inside the call that found it broken, and the program's exit handlers
// would then draw on the dead connection, where SDL 2.26 waits for ever.
#pragma once

namespace con {

// From now on a broken X connection runs `lost` (which must not touch the
// display), tells the user on standard error, and ends the program with
// status 1 through exit, so that what else the exit handlers restore is
// restored.
void end_on_x_display_loss(const char *program_name, void (*lost)());

} // namespace con
