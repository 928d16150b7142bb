#include "program_module.h"

#include <climits>
#include <dlfcn.h>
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
        if (access(path.c_str(), F_OK) != 0) continue;
        if (void *m = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return m;
        const char *e = dlerror();
        why = e ? e : path + ": cannot be loaded";
        return nullptr;
    }
    why = std::string("no ") + file + " beside the program or in " + folder +
          "/" QTX_MODULES_FROM_PROGRAMS;
    return nullptr;
}

} // namespace program_module
