// Parts of the program kept in modules of their own, so that a run that never
// needs them never loads them or the libraries they link.
#pragma once

#include <string>

namespace program_module {

// Loads `file` from the program's own folder (a build tree) or else from the
// installed private library folder beside it; never through the library
// search path or the environment, and only a file of the program's owner or
// root that no one else may write to. nullptr with the reason in `why` when
// neither folder holds a module it may load.
void *load(const char *file, std::string &why);

// The entry `name` of a loaded module, of the type the caller names.
template <typename Entry> Entry entry(void *module, const char *name);

} // namespace program_module

#include <dlfcn.h>

template <typename Entry> Entry program_module::entry(void *module, const char *name) {
    return reinterpret_cast<Entry>(dlsym(module, name));
}
