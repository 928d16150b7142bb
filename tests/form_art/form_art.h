// What the form picture tests share: the picture view and the forms' colours.
#pragma once
#include "picture_view.h"

namespace form_art {

using pictures::as_utf8;
using pictures::Cell;
using pictures::cp437_bytes;
using pictures::PictureView;

constexpr unsigned char kDot = 0xFA;
constexpr unsigned char kDarkGrey = 0x08;
constexpr unsigned char kCyan = 0x03;
constexpr unsigned char kLightCyan = 0x0B;

} // namespace form_art
