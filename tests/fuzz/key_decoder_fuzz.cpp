// Any bytes at any times: the decoder must deliver only valid key bytes
// (a non-zero byte, or 0 followed by a known scan code), never crash.
#include "key_decoder.h"
#include "pc_keys.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    term::KeyDecoder d;
    std::vector<unsigned char> out;
    long long now = 0;
    size_t i = 0;
    while (i < size) {
        // Each chunk: a control byte (time step, length), then its bytes.
        uint8_t c = data[i++];
        now += (c & 0x0F) * 7LL;
        size_t len = (c >> 4) + 1;
        if (len > size - i) len = size - i;
        if (c & 0x08) d.expect_cursor_report(true);
        d.feed(data + i, len, now, out);
        d.expect_cursor_report(false);
        int row, col;
        d.take_cursor_report(row, col);
        i += len;
        if (data[i - 1 < size ? i - 1 : 0] == 0xFF) d.expire(now + 60, out);
    }
    d.expire(now + 100000, out);
    if (d.deadline() != -1) abort();
    for (size_t k = 0; k < out.size(); ++k) {
        if (out[k] != 0) continue;
        if (k + 1 >= out.size() || !pckeys::is_known_scan_code(out[k + 1])) abort();
        ++k;
    }
    return 0;
}
