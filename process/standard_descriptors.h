// Descriptors 0, 1 and 2 must be open: a program started with one closed
// would otherwise give that number to the next file it opens (a display
// connection, a saved form) and then write messages or read keys there.
#pragma once

namespace standard_descriptors {

// Opens /dev/null onto each of 0, 1 and 2 that is closed.
void open_closed_ones();

} // namespace standard_descriptors
