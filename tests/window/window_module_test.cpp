// The window and the sound device come as modules loaded on first use: a run
// in a terminal maps neither SDL nor the window, music brings the sound
// module, and an installed program finds its modules under its own prefix.
#include "pty_vterm.h"
#include "test_files.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string maps_of(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool maps(const std::string &maps, const std::string &what) {
    return maps.find(what) != std::string::npos;
}

TEST(WindowModules, ATerminalRunLoadsSdlOnlyForTheMusic) {
    {
        pty_vterm::Terminal t(25, 80);
        ASSERT_TRUE(t.spawn({RELINFO_BINARY}, pty_vterm::program_options()));
        ASSERT_TRUE(t.wait_quiet(300, xsession::kLimitMs));
        const std::string m = maps_of(t.pid());
        ASSERT_TRUE(maps(m, "relinfo")) << "no maps read";
        EXPECT_FALSE(maps(m, "libSDL2")) << m;
        EXPECT_FALSE(maps(m, "qtx-window.so"));
    }
    pty_vterm::Terminal t(50, 80);
    ASSERT_TRUE(t.spawn({APPLY_BINARY}, pty_vterm::program_options()));
    // The opening picture, then its song.
    ASSERT_TRUE(
        t.wait_until([&] { return maps(maps_of(t.pid()), "qtx-sound.so"); }, xsession::kLimitMs));
    const std::string m = maps_of(t.pid());
    EXPECT_TRUE(maps(m, "libSDL2")) << m;
    EXPECT_FALSE(maps(m, "qtx-window.so"));
}

// Installed under a prefix of its own, the program opens its window from the
// module in the private library folder, and says so when that is missing.
TEST(WindowModules, AnInstalledProgramFindsItsWindow) {
    xsession::XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    test_files::TempDir prefix;
    const std::string install = std::string(CMAKE_COMMAND) + " --install " + BUILD_DIR +
                                " --prefix " + prefix.path() + " >/dev/null";
    ASSERT_EQ(system(install.c_str()), 0);
    const std::string program = prefix.path() + "/" PROGRAMS_DIR "/relinfo";
    const std::string module = prefix.path() + "/" MODULES_DIR "/qtx-window.so";
    ASSERT_EQ(access(module.c_str(), R_OK), 0) << module;
    {
        xsession::Program p;
        ASSERT_TRUE(p.start({program}, x.name()));
        EXPECT_TRUE(xsession::wait_for_mapping(p.pid, module, xsession::kLimitMs));
        EXPECT_TRUE(xsession::wait_for_window(x.name(), p.pid, xsession::kLimitMs)) << "no window";
    }
    // A module others may write to is not run, nor a missing one looked for
    // anywhere else.
    const std::string run = "env DISPLAY=" + x.name() + " " + program + " </dev/null 2>&1";
    auto refused = [&](const std::string &reason) {
        FILE *out = popen(run.c_str(), "r");
        ASSERT_NE(out, nullptr);
        char buf[512] = {};
        size_t n = fread(buf, 1, sizeof buf - 1, out);
        int status = pclose(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(std::string(buf, n).find(reason), std::string::npos) << buf;
    };
    ASSERT_EQ(chmod(module.c_str(), 0666), 0);
    refused("others may write to it");
    ASSERT_EQ(unlink(module.c_str()), 0);
    refused("no window: no qtx-window.so");
}

} // namespace
