#include "expected_screens.h"

#include "apply.h"
#include "backend.h"
#include "headless.h"
#include "relinfo.h"

namespace expected {
namespace {

std::vector<vga::Image> after(int (*program_main)(int, char **), const Bytes &keys, int closes) {
    headless::reset();
    headless::keys_at(0, keys);
    // Long after the program has taken the keys (the banner, the fades).
    for (int i = 1; i <= closes; ++i)
        headless::close_at(100000LL * i);
    headless::run(program_main);
    con::Screen s = headless::screen();
    con::reset_core(); // gives standard output back to the test
    std::vector<vga::Image> phases;
    for (bool text : {true, false})
        for (bool cursor : {true, false})
            phases.push_back(vga::picture(s, {text, cursor}));
    return phases;
}

} // namespace

std::vector<vga::Image> apply(const Bytes &keys, int closes) {
    return after(apply_main, keys, closes);
}

std::vector<vga::Image> relinfo(const Bytes &keys) {
    return after(relinfo_main, keys, 0);
}

} // namespace expected
