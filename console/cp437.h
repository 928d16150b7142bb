// Code page 437, the PC's character set, and its Unicode glyphs.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace cp437 {

// NOLINTNEXTLINE(bugprone-dynamic-static-initializers): declared only; cp437.cpp's is constant
extern const char32_t kToUnicode[256];

// The code page byte that shows `c`, or -1 when the code page has no such glyph.
int from_unicode(char32_t c);

void append_utf8(std::string &out, unsigned char byte);
void append_code_point(std::string &out, char32_t c);

// Decodes one UTF-8 character at `pos` and advances past it; false (pos kept)
// on a malformed or truncated sequence.
bool decode_utf8(const std::string &s, size_t &pos, char32_t &out);

// The code page bytes of a text written in its glyphs; throws
// std::invalid_argument on broken UTF-8 or a glyph the code page lacks.
std::vector<unsigned char> bytes_of(const std::string &utf8);

} // namespace cp437
