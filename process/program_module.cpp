#include "program_module.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace program_module {

namespace {

// The folder of the running executable, from the kernel, not from argv[0].
std::string program_folder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string p(path, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// A program copied into a shared folder (/tmp) must not run code that someone
// else put beside it: the module belongs to the program's owner or to root,
// and no one else may write to it.
bool trusted(const struct stat &module, std::string &why, const std::string &path) {
    struct stat program;
    if (stat("/proc/self/exe", &program) != 0) {
        why = "cannot read the program's own owner";
        return false;
    }
    if (!S_ISREG(module.st_mode)) {
        why = path + " is not a file";
        return false;
    }
    if ((module.st_uid != program.st_uid && module.st_uid != 0) ||
        (module.st_mode & (S_IWGRP | S_IWOTH))) {
        why = path + " is not loaded: it belongs to someone else or others may write to it";
        return false;
    }
    return true;
}

} // namespace

void *load(const char *file, std::string &why) {
    const std::string folder = program_folder();
    if (folder.empty()) {
        why = "cannot find the program's own folder";
        return nullptr;
    }
    why.clear();
    for (const std::string &dir : {folder, folder + "/" QTX_MODULES_FROM_PROGRAMS}) {
        const std::string path = dir + "/" + file;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) continue;
            why = path + ": " + strerror(errno);
            return nullptr;
        }
        // What was checked is what is loaded: the open file, not the name again.
        struct stat st;
        void *m = nullptr;
        if (fstat(fd, &st) == 0 && trusted(st, why, path)) {
            const std::string opened = "/proc/self/fd/" + std::to_string(fd);
            m = dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!m) {
                const char *e = dlerror();
                why = path + ": " + (e ? e : "cannot be loaded");
            }
        }
        close(fd);
        return m;
    }
    why = std::string("no ") + file + " beside the program or in " + folder +
          "/" QTX_MODULES_FROM_PROGRAMS;
    return nullptr;
}

} // namespace program_module
