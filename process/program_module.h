// Parts of the program kept in modules of their own, so that a run that never
// needs them never loads them or the libraries they link.
#pragma once

#include <string>

namespace program_module {

// Loads `file` from the program's own folder (a build tree) or else from the
// installed private library folder beside it; never through the library
// search path or the environment. nullptr with the reason in `why` when
// neither holds a loadable module.
void *load(const char *file, std::string &why);

// The entry `name` of a loaded module, of the type the caller names.
template <typename Entry> Entry entry(void *module, const char *name);

} // namespace program_module

#include <dlfcn.h>

template <typename Entry> Entry program_module::entry(void *module, const char *name) {
    return reinterpret_cast<Entry>(dlsym(module, name));
}
