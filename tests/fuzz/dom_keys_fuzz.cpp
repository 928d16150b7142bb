// Any key value with any modifiers, as a page's key events bring them: the
// bytes given are a PC key's (a non-zero code, or 0 and a known scan code), a
// typed character is never a control key, and whether the page keeps the key
// is decided for any value.
#include "dom_keys.h"
#include "pc_keys.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) return 0;
    con::DomModifiers mods;
    mods.shift = data[0] & 1;
    mods.ctrl = data[0] & 2;
    mods.alt = data[0] & 4;
    const std::string key(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::vector<unsigned char> bytes = con::pc_bytes_of_dom_key(key, mods);
    const bool valid = bytes.empty() || (bytes.size() == 1 && bytes[0] != 0) ||
                       (bytes.size() == 2 && bytes[0] == 0 && pckeys::is_known_scan_code(bytes[1]));
    if (!valid) {
        std::fprintf(stderr, "no PC key's bytes for key '%s' (%zu bytes)\n", key.c_str(),
                     bytes.size());
        std::abort();
    }
    // One character's value is the character typed: plain, it types its
    // glyph's byte or nothing, never Enter, Backspace or Esc (a typed ♪).
    std::size_t characters = 0;
    for (unsigned char b : key)
        characters += (b & 0xC0) != 0x80;
    if (characters == 1 && !mods.ctrl && !mods.alt && !bytes.empty() &&
        (bytes.size() != 1 || bytes[0] < 0x20 || bytes[0] == 0x7F)) {
        std::fprintf(stderr, "typed '%s' gave a control key's bytes\n", key.c_str());
        std::abort();
    }
    (void)con::page_keeps_dom_key(key, mods);
    return 0;
}
