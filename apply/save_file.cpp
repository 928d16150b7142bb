#include "save_file.h"

#include "last_words.h"

#include <dirent.h>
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

const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 6;

// The folder of `path` ("." when it names none) and its last part.
std::string folder_of(const std::string &path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}
std::string base_of(const std::string &path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME.xxxxxx" beside `path`, with six random letters and digits.
std::string fresh_name_beside(const std::string &path) {
    unsigned char random[kRandomLetters] = {};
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
    std::string dir = path.rfind('/') == std::string::npos ? "" : folder_of(path);
    return dir + "." + base_of(path) + suffix;
}

// Whether `entry` is a name fresh_name_beside gives for a file called `base`.
bool is_fresh_name_of(const char *entry, const std::string &base) {
    const std::size_t length = std::strlen(entry);
    if (length != base.size() + 2 + kRandomLetters || entry[0] != '.' ||
        base.compare(0, base.size(), entry + 1, base.size()) != 0 || entry[base.size() + 1] != '.')
        return false;
    for (const char *c = entry + base.size() + 2; *c; ++c)
        if (!std::strchr(kLetters, *c)) return false;
    return true;
}

// When this run started: an unfinished file from before then belongs to a
// save that was killed where no handler runs (SIGKILL, a power cut). On the
// coarse clock that file times are taken from, so that a file made just
// after the start never counts as older.
const timespec program_start = [] {
    timespec t{};
    clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return t;
}();

bool before_program_start(const timespec &t) {
    return t.tv_sec < program_start.tv_sec ||
           (t.tv_sec == program_start.tv_sec && t.tv_nsec < program_start.tv_nsec);
}

// Removes what such saves of `path` left beside it: regular files of the
// fresh name's pattern, the saver's own, older than this run. A file of
// another's, a newer one (another program saving now) or anything else stays.
void remove_stale_unfinished(const std::string &path) {
    DIR *dir = opendir(folder_of(path).c_str());
    if (!dir) return;
    const std::string base = base_of(path);
    while (const dirent *e = readdir(dir)) {
        if (!is_fresh_name_of(e->d_name, base)) continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && before_program_start(st.st_mtim))
            unlinkat(dirfd(dir), e->d_name, 0);
    }
    closedir(dir);
}

// Makes the rename itself durable; the file is already in place, so a
// failure here is not reported.
void sync_directory_of(const std::string &name) {
    int fd = open(folder_of(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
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
    remove_stale_unfinished(path);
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
