// The common frame of a tool's main: what it throws is reported as
// "tool: message" with exit status 1.
#pragma once
#include <cstdio>
#include <exception>

namespace qtx::tools {

template <class Run> int tool_main(const char *name, Run run) {
    try {
        return run();
    } catch (const std::exception &e) {
        fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
}

} // namespace qtx::tools
