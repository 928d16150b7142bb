// A module file that is not a whole module of ours is refused before the
// loader maps it, and a refused sound module is said once, off the picture.
#include "program_module.h"
#include "pty_vterm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string module_bytes() {
    return test_files::read_file(SOUND_MODULE);
}

// Owner-only write whatever the umask, as the build writes its modules.
void write_private(const std::string &path, const std::string &bytes) {
    test_files::write_file(path, bytes);
    chmod(path.c_str(), 0644);
}

// How each kind of file is planted under the module's name.
struct Planted {
    const char *what;
    std::function<void(const std::string &path)> plant;
    const char *reason; // what the refusal says; empty: loaded
};

const Planted kPlanted[] = {
    {"a whole copy", [](const std::string &p) { write_private(p, module_bytes()); }, ""},
    {"a copy others may write to",
     [](const std::string &p) {
         write_private(p, module_bytes());
         chmod(p.c_str(), 0666);
     },
     "others may write to it"},
    {"a copy cut short",
     [](const std::string &p) { write_private(p, module_bytes().substr(0, 4096)); },
     "not a whole module"},
    {"only its headers",
     [](const std::string &p) { write_private(p, module_bytes().substr(0, 64)); },
     "not a whole module"},
    {"an empty file", [](const std::string &p) { write_private(p, ""); }, "not a whole module"},
    {"a text file", [](const std::string &p) { write_private(p, "#!/bin/sh\necho hi\n"); },
     "not a whole module"},
    {"a FIFO", [](const std::string &p) { mkfifo(p.c_str(), 0600); }, "not a file"},
    {"a folder", [](const std::string &p) { fs::create_directory(p); }, "not a file"},
};

TEST(ModuleFiles, OnlyAWholeModuleOfOursIsFit) {
    for (const Planted &c : kPlanted) {
        SCOPED_TRACE(c.what);
        test_files::TempDir dir;
        const std::string path = dir.path() + "/qtx-sound.so";
        c.plant(path);
        // As the loader opens it: a FIFO must not wait for a writer.
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        const std::string why = program_module::unfit(fd, path);
        close(fd);
        if (*c.reason) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        } else {
            EXPECT_EQ(why, "");
        }
        if (!why.empty()) {
            EXPECT_EQ(why.find(path), 0u) << "the reason names the file: " << why;
        }
    }
}

// apply copied beside a planted sound module: the music is absent, and the
// reason is written once, after the terminal is given back, never silently
// and never over the picture; a missing module stays quiet.
TEST(ModuleFiles, ARefusedSoundModuleIsSaidOnceAfterTheTerminalIsGivenBack) {
    // One of each check; the table above holds the rest.
    for (const char *what : {"a copy others may write to", "a copy cut short", "a FIFO"}) {
        const Planted &c =
            *std::find_if(std::begin(kPlanted), std::end(kPlanted),
                          [&](const Planted &p) { return p.what == std::string(what); });
        SCOPED_TRACE(c.what);
        test_files::TempDir dir;
        const std::string program = dir.path() + "/apply";
        fs::copy_file(APPLY_BINARY, program);
        c.plant(dir.path() + "/qtx-sound.so");

        pty_vterm::Terminal t(50, 80);
        pty_vterm::Options o = pty_vterm::program_options(dir.path());
        o.stderr_path.clear(); // the terminal, as for a user
        ASSERT_TRUE(t.spawn({program}, o));
        ASSERT_TRUE(t.wait_for_text("[ENTERING THE Qu0RTEX REKRUiT-MASTA]", 8000))
            << t.screen_text();
        t.send("x");
        ASSERT_TRUE(t.wait_for_text("APPLY", 8000)) << t.screen_text();
        t.send("\x1b");
        ASSERT_TRUE(t.wait_exit(20000));
        EXPECT_EQ(t.exit_code(), 0);

        const std::string out = t.output();
        const std::string said = "apply: no music: " + dir.path() + "/qtx-sound.so";
        const size_t at = out.find(said);
        ASSERT_NE(at, std::string::npos) << "not said";
        EXPECT_EQ(out.find(said, at + 1), std::string::npos) << "said more than once";
        EXPECT_NE(out.find(c.reason, at), std::string::npos);
        EXPECT_EQ(out.find('\x1b', at), std::string::npos)
            << "the picture was drawn after the notice, or the notice came before the terminal "
               "was given back";
    }
    test_files::TempDir dir;
    const std::string program = dir.path() + "/apply";
    fs::copy_file(APPLY_BINARY, program);
    pty_vterm::Terminal t(50, 80);
    pty_vterm::Options o = pty_vterm::program_options(dir.path());
    o.stderr_path.clear();
    ASSERT_TRUE(t.spawn({program}, o));
    ASSERT_TRUE(t.wait_for_text("[ENTERING THE Qu0RTEX REKRUiT-MASTA]", 8000));
    t.send("x");
    ASSERT_TRUE(t.wait_for_text("APPLY", 8000));
    t.send("\x1b");
    ASSERT_TRUE(t.wait_exit(20000));
    EXPECT_EQ(t.output().find("no music"), std::string::npos) << "a missing module is no fault";
}

} // namespace
