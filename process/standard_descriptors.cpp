#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace standard_descriptors {

void open_closed_ones() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // open() gives the lowest free number: this one, as the lower ones are open.
        int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got >= 0 && got != fd) {
            dup2(got, fd);
            close(got);
        }
    }
}

} // namespace standard_descriptors
