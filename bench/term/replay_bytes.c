/* The floor for a program's frames: a C program that writes recorded frames
 * to its terminal, the first at once and then one for each key read, and
 * does nothing else.
 *   replay_bytes FRAMES   (each frame: its length as 4 bytes, then its bytes) */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

static int write_all(const char *p, size_t n) {
    while (n > 0) {
        ssize_t w = write(1, p, n);
        if (w <= 0) return 0;
        p += w;
        n -= (size_t)w;
    }
    return 1;
}

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    FILE *f = fopen(argv[1], "rb");
    if (!f) return 1;
    static char bytes[16 << 20];
    static size_t start[1 << 16], length[1 << 16];
    size_t frames = 0, used = 0;
    uint32_t len;
    while (frames < sizeof start / sizeof start[0] && fread(&len, sizeof len, 1, f) == 1) {
        if (len > sizeof bytes - used || fread(bytes + used, 1, len, f) != len) return 1;
        start[frames] = used;
        length[frames++] = len;
        used += len;
    }
    fclose(f);
    struct termios t;
    if (tcgetattr(0, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(0, TCSANOW, &t);
    }
    char key[64];
    for (size_t i = 0; i < frames; ++i) {
        if (i > 0 && read(0, key, sizeof key) <= 0) return 0;
        if (!write_all(bytes + start[i], length[i])) return 1;
    }
    pause();
    return 0;
}
