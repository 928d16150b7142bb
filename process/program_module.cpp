#include "program_module.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

bool read_at(int fd, void *to, size_t size, off_t at) {
    char *p = static_cast<char *>(to);
    while (size > 0) {
        ssize_t n = pread(fd, p, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

bool fits(uint64_t offset, uint64_t size, uint64_t file_size) {
    return offset <= file_size && size <= file_size - offset;
}

// The loader maps every loadable segment as the headers say: a segment past
// the end of the file (a partial copy) would fault on first touch, so such a
// file is refused before it is mapped.
bool whole_module(int fd, uint64_t file_size) {
    ElfW(Ehdr) h;
    if (!read_at(fd, &h, sizeof h, 0)) return false;
    if (memcmp(h.e_ident, ELFMAG, SELFMAG) != 0 ||
        h.e_ident[EI_CLASS] != (sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        h.e_type != ET_DYN || h.e_phentsize != sizeof(ElfW(Phdr)) || h.e_phnum == 0)
        return false;
    if (!fits(h.e_phoff, uint64_t{h.e_phnum} * sizeof(ElfW(Phdr)), file_size)) return false;
    std::vector<ElfW(Phdr)> segments(h.e_phnum);
    if (!read_at(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)),
                 static_cast<off_t>(h.e_phoff)))
        return false;
    bool loads = false;
    for (const ElfW(Phdr) & s : segments) {
        if (s.p_type != PT_LOAD && s.p_type != PT_DYNAMIC) continue;
        loads = loads || s.p_type == PT_LOAD;
        if (!fits(s.p_offset, s.p_filesz, file_size)) return false;
    }
    if (h.e_shnum != 0 && !fits(h.e_shoff, uint64_t{h.e_shnum} * h.e_shentsize, file_size))
        return false;
    return loads;
}

} // namespace

// A program copied into a shared folder (/tmp) must not run code that someone
// else put beside it: the module belongs to the program's owner or to root,
// and no one else may write to it.
std::string unfit(int fd, const std::string &path) {
    struct stat program, module;
    if (stat("/proc/self/exe", &program) != 0) return "cannot read the program's own owner";
    if (fstat(fd, &module) != 0) return path + ": " + strerror(errno);
    if (!S_ISREG(module.st_mode)) return path + " is not loaded: it is not a file";
    if ((module.st_uid != program.st_uid && module.st_uid != 0) ||
        (module.st_mode & (S_IWGRP | S_IWOTH)))
        return path + " is not loaded: it belongs to someone else or others may write to it";
    if (!whole_module(fd, static_cast<uint64_t>(module.st_size)))
        return path + " is not loaded: it is not a whole module (cut short or not one at all)";
    return {};
}

Loaded load(const char *file) {
    Loaded r;
    const std::string folder = program_folder();
    if (folder.empty()) {
        r.why = "cannot find the program's own folder";
        return r;
    }
    for (const std::string &dir : {folder, folder + "/" QTX_MODULES_FROM_PROGRAMS}) {
        const std::string path = dir + "/" + file;
        // Without blocking: a FIFO planted under the name would wait for a
        // writer for ever.
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            if (errno == ENOENT) continue;
            r.refused = true;
            r.why = path + ": " + strerror(errno);
            return r;
        }
        // What was checked is what is loaded: the open file, not the name again.
        r.why = unfit(fd, path);
        if (r.why.empty()) {
            const std::string opened = "/proc/self/fd/" + std::to_string(fd);
            r.module = dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!r.module) {
                const char *e = dlerror();
                r.why = path + ": " + (e ? e : "cannot be loaded");
            }
        }
        r.refused = !r.module;
        close(fd);
        return r;
    }
    r.why = std::string("no ") + file + " beside the program or in " + folder +
            "/" QTX_MODULES_FROM_PROGRAMS;
    return r;
}

} // namespace program_module
