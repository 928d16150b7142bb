// Parts of the program kept in modules of their own, so that a run that never
// needs them never loads them or the libraries they link.
#pragma once

#include <string>

namespace program_module {

struct Loaded {
    void *module = nullptr;
    // A file was there but was not loaded (not ours, writable by others, not
    // a whole module): a fault worth a word, where a missing file is not.
    bool refused = false;
    std::string why; // set when module is nullptr
};

// Loads `file` from the program's own folder (a build tree) or else from the
// installed private library folder beside it; never through the library
// search path or the environment, and only a regular file of the program's
// owner or root that no one else may write to, whole as its headers say.
Loaded load(const char *file);

// Why the module opened as `fd` (named `path` in the reason) may not be
// loaded; empty when it may.
std::string unfit(int fd, const std::string &path);

// The entry `name` of a loaded module, of the type the caller names.
template <typename Entry> Entry entry(void *module, const char *name);

} // namespace program_module

#include <dlfcn.h>

template <typename Entry> Entry program_module::entry(void *module, const char *name) {
    return reinterpret_cast<Entry>(dlsym(module, name));
}
