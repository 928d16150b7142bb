// Any bytes from the terminal, as the start-up probes meet them and then as
// keys: the first byte says how many go to the probes. The probes end on
// what they are given (answers, keys, or the terminal gone) without waiting
// for more, and every key delivered is a PC key's bytes.
#include "pc_keys.h"
#include "startup_probes.h"
#include "tty_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Well within a pipe's buffer, so the bytes are all there before the read.
constexpr std::size_t kMaxInput = 16384;

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A descriptor that reads `size` bytes and then the end of input.
int input_of(const std::uint8_t *data, std::size_t size) {
    int fds[2];
    if (pipe(fds) != 0) fail("no pipe");
    if (size > 0 && write(fds[1], data, size) != static_cast<ssize_t>(size))
        fail("short write to the pipe");
    close(fds[1]);
    return fds[0];
}

void check_keys(const std::vector<unsigned char> &keys) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (keys[k] != 0) continue;
        if (k + 1 >= keys.size() || !pckeys::is_known_scan_code(keys[k + 1]))
            fail("not a PC key's bytes");
        ++k;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) return 0;
    size = std::min(size, kMaxInput);
    const std::size_t to_probes = std::min<std::size_t>(size - 1, std::size_t{data[0]} * 8);
    static const int screen = open("/dev/null", O_WRONLY | O_CLOEXEC);

    term::TtyInput in;
    const int probe_fd = input_of(data + 1, to_probes);
    in.open(probe_fd);
    const term::StartPlace place = term::probe_start(in, screen);
    close(probe_fd);
    // The input ends, so the probes had their answers, or the attributes'
    // answer that ends them, or saw the input end: never a wait.
    if (!place.answered && !place.attributes && !place.gone)
        fail("the probes waited on a terminal that had closed");

    std::vector<unsigned char> keys = in.take_early_keys();
    const int keys_fd = input_of(data + 1 + to_probes, size - 1 - to_probes);
    in.open(keys_fd);
    in.drop_late_reports();
    // The probes read on the real clock; the keys follow on it.
    while (in.read(term::monotonic_ms(), keys)) {
    }
    close(keys_fd);
    in.expire(term::monotonic_ms() + 1000000, keys);
    if (in.deadline() != -1) fail("a key still held after every timeout");
    check_keys(keys);
    return 0;
}
