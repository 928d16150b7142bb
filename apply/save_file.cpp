#include "save_file.h"

#include "last_words.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The fresh file of a save in progress, for a signal handler to remove: the
// name is in place before the file exists and stays until it was renamed.
char unfinished_name[PATH_MAX];
std::atomic<bool> unfinished{false};

void remove_unfinished_file() {
    if (unfinished.load()) unlink(unfinished_name);
}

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

// ".NAME.xxxxxx" beside `path`, with six random letters and digits.
std::string fresh_name_beside(const std::string &path) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761UL ^
                            static_cast<unsigned long>(time(nullptr)) ^
                            reinterpret_cast<unsigned long>(&random);
        for (unsigned char &r : random) {
            mix = mix * 6364136223846793005UL + 1442695040888963407UL;
            r = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string suffix = ".";
    for (unsigned char r : random)
        suffix += kLetters[r % (sizeof kLetters - 1)];
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return "." + path + suffix;
    return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + suffix;
}

// Creates the fresh file under a name a signal handler already knows.
int create_unfinished(const std::string &path, int &fd) {
    static const bool registered = last_words::add(remove_unfinished_file);
    (void)registered;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = fresh_name_beside(path);
        if (temp.size() >= sizeof unfinished_name) return ENAMETOOLONG;
        memcpy(unfinished_name, temp.c_str(), temp.size() + 1);
        unfinished = true;
        fd = open(unfinished_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return 0;
        unfinished = false;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// The old file's owner and group stay where the saver may give them away
// (root, or a group the saver belongs to); otherwise the saver's.
void keep_owner(int fd, const struct stat &old) {
    if (old.st_uid == geteuid() && old.st_gid == getegid()) return;
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && old.st_gid != getegid())
        (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

} // namespace

int save_file(const char *name, const unsigned char *data, std::size_t size) {
    mode_t mode = fresh_file_mode();
    struct stat old;
    bool replacing = lstat(name, &old) == 0 && S_ISREG(old.st_mode);
    if (replacing) {
        // Keep the old file's permissions, and respect a write-protected one.
        if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return errno;
        mode = old.st_mode & 07777;
    }

    std::string path(name);
    int fd = -1;
    int error = create_unfinished(path, fd);
    if (error != 0) return error;

    if (replacing) keep_owner(fd, old);
    // After the owner: a change of owner clears the set-id bits.
    if (fchmod(fd, mode) != 0) error = errno;
    if (error == 0) error = write_all(fd, data, size);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(unfinished_name, name) != 0) error = errno;
    if (error != 0) unlink(unfinished_name);
    unfinished = false;
    if (error != 0) return error;
    sync_directory_of(path);
    return 0;
}
