// Saving as the web page does it, for the expected results: the file as it
// is offered for download, or the failure a download that could not start
// reports.
#include "save_file.h"

#include <cerrno>
#include <cstdio>

bool saving_fails = false;

int save_file(const char *name, const unsigned char *data, std::size_t size) {
    if (saving_fails) return ECANCELED;
    FILE *f = fopen(name, "wb");
    if (!f) return errno;
    bool ok = fwrite(data, 1, size, f) == size;
    if (fclose(f) != 0) ok = false;
    return ok ? 0 : EIO;
}
