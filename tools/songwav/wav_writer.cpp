/*
 * Writes a fixed 44-byte header and then the samples, every number going through put16 so that the
 * low byte comes first on any host.
 */
#include "wav_writer.h"

#include <fstream>

namespace qtx::tools {

namespace {

void put16(std::ostream &out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void put32(std::ostream &out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

bool write_wav(const std::string &path, int rate, const std::vector<std::int16_t> &samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
    // then the samples. 1000 samples give 2036.
    put32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<std::uint32_t>(rate));
    put32(out, static_cast<std::uint32_t>(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, data_bytes);
    for (std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    // Flushing first lets a write still held in the buffer fail in time to be returned.
    return static_cast<bool>(out.flush());
}

} // namespace qtx::tools
