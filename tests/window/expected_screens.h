// What the window must show: the programs run on the headless display with
// the same key bytes, their last screen drawn as the VGA does in every blink
// phase (the window may be caught in any of them).
#pragma once
#include "vga_picture.h"

#include <vector>

namespace expected {

using Bytes = std::vector<unsigned char>;

// The screen apply waits on after `keys`, the user having closed the window
// after them `closes` times.
std::vector<vga::Image> apply(const Bytes &keys, int closes = 0);
std::vector<vga::Image> relinfo(const Bytes &keys);

} // namespace expected
