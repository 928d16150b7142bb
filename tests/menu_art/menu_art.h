// What the menu picture tests share: the picture view.
#pragma once
#include "picture_view.h"

namespace menu_art {

using pictures::Cell;
using pictures::cp437_bytes;
using pictures::PictureView;

} // namespace menu_art
