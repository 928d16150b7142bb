/*
 * Tells whether the build recorded a usable ansilove path, and runs that program through the shell
 * with its output discarded, judging by exit status alone.
 */
#include "ansilove.h"

#include <cstdlib>

bool ansilove_found() {
    const std::string path = ANSILOVE;
    return !path.empty() && path.find("NOTFOUND") == std::string::npos;
}

bool run_ansilove(const std::string &options, const std::string &input, const std::string &png) {
    const std::string cmd = std::string(ANSILOVE) + " -q " + options + " -o '" + png + "' '" +
                            input + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}
