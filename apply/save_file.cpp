#include "save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// The mode a newly created file gets, as fopen would give it.
mode_t fresh_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int write_all(int fd, const unsigned char *data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Makes the rename itself durable; the file is already in place, so a
// failure here is not reported.
void sync_directory_of(const std::string &name) {
    std::string::size_type slash = name.rfind('/');
    std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

int save_file(const char *name, const unsigned char *data, std::size_t size) {
    mode_t mode = fresh_file_mode();
    struct stat old;
    if (lstat(name, &old) == 0 && S_ISREG(old.st_mode)) {
        // Keep the old file's permissions, and respect a write-protected one.
        if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return errno;
        mode = old.st_mode & 07777;
    }

    std::string path(name);
    std::string::size_type slash = path.rfind('/');
    std::string temp = slash == std::string::npos
                           ? "." + path + ".XXXXXX"
                           : path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return errno;

    int error = 0;
    if (fchmod(fd, mode) != 0) error = errno;
    if (error == 0) error = write_all(fd, data, size);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temp.c_str(), name) != 0) error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return error;
    }
    sync_directory_of(path);
    return 0;
}
