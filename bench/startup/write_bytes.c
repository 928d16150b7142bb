/* The floor for a program's first picture: a C program that writes given
 * bytes to its terminal in one go and then waits, as a viewer would. */
#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv) {
    static char bytes[1 << 20];
    if (argc < 2) return 2;
    FILE *f = fopen(argv[1], "rb");
    if (!f) return 1;
    size_t n = fread(bytes, 1, sizeof bytes, f);
    fclose(f);
    for (size_t done = 0; done < n;) {
        ssize_t w = write(1, bytes + done, n - done);
        if (w <= 0) return 1;
        done += (size_t)w;
    }
    pause();
    return 0;
}
