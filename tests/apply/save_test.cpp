// The save question, and what becomes of the file when writing it fails.
#include "console.h"
#include "harness.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

using namespace harness;

namespace {

// A courier form with one answer, then the save question.
int save_a_form() {
    // Rows 1-16 come from GEN and rows 17-23 from COURIER. Rows 24 and 25 stay free, and the save
    // question uses row 25.
    textmode(C80);
    puttext(1, 1, 80, 16, GEN);
    puttext(1, 17, 80, 23, COURIER);
    textcolor(11);
    gotoxy(17, 2);
    cprintf("SAVED");
    save_it("COURIER.QTX");
    return 0;
}

// What the saved file must hold for the screen save_a_form drew.
std::string expected_form() {
    std::vector<unsigned char> cells(rect_bytes(1, 1, 80, 23));
    std::memcpy(cells.data(), GEN, rect_bytes(1, 1, 80, 16));
    std::memcpy(cells.data() + con::cell_offset(80, 1, 17), COURIER, rect_bytes(1, 17, 80, 23));
    std::memcpy(&cells[con::cell_offset(80, 17, 2)],
                "S\x0B"
                "A\x0B"
                "V\x0B"
                "E\x0B"
                "D\x0B",
                10);
    return saved_form(cells.data());
}

// Expects the working directory to be prepared already, as save_a_form writes to a relative name.
void run_save(const Bytes &answer) {
    headless::reset();
    headless::keys_at(0, answer);
    harness::run(save_a_form);
}

// Finds the earliest frame whose row 25 begins with the text, so its at_ms is when the text first
// appeared. The pointer refers into headless::frames(), so use it before the next run.
const headless::Frame *frame_with_row25(const std::string &start) {
    for (const headless::Frame &f : headless::frames())
        if (headless::row_text(f.screen, 25).rfind(start, 0) == 0) return &f;
    return nullptr;
}

// Permissions do not bind root, so the cases about them switch to an ordinary
// user's effective ids for the save itself; `dir` becomes that user's own
// unless it is to stay another's.
class AsOrdinaryUser {
  public:
    static constexpr uid_t kNobody = 65534;
    explicit AsOrdinaryUser(const TempDir &dir, bool owns_dir = true) : was_root_(geteuid() == 0) {
        if (!was_root_) return;
        if (owns_dir) {
            EXPECT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
        }
        EXPECT_EQ(setegid(kNobody), 0);
        EXPECT_EQ(seteuid(kNobody), 0);
    }
    ~AsOrdinaryUser() {
        if (!was_root_) return;
        EXPECT_EQ(seteuid(0), 0);
        EXPECT_EQ(setegid(0), 0);
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

  private:
    bool was_root_;
};

// The mode a newly created file gets under the current umask: 022 gives 0644. A umask can only be
// read by setting one, so it is set to 0 for a moment and put back at once.
mode_t fresh_mode() {
    mode_t m = umask(0);
    umask(m);
    return 0666 & ~m;
}

TEST(SaveQuestion, OnlyYesOrNoAnswersAndNothingIsEchoed) {
    TempDir dir;
    headless::reset();
    // Six bytes, none of them an answer: a letter, Enter, Esc, the two bytes of F1, and another
    // letter.
    const Bytes junk = keys("q") + Bytes{13, 27, 0, 0x3B} + keys("x");
    // The bytes arrive at 10, 20, ... 60 ms, one at a time, so the program has to wait again after
    // each.
    for (size_t i = 0; i < junk.size(); ++i)
        headless::key_at(10 * static_cast<long long>(i + 1), junk[i]);
    harness::run(save_a_form);
    int waits = 0;
    for (const headless::Frame &f : headless::frames()) {
        if (f.why != headless::Shown::kKeyWait) continue;
        waits++;
        EXPECT_EQ(headless::row_text(f.screen, 25).rfind("SAVE APPLY F0RM (Y/N)? ", 0), 0u);
        // The question fills columns 1-23. Blanks from column 24 on, with the cursor still there,
        // show that a rejected byte was not echoed.
        for (int x = 24; x <= 80; ++x)
            EXPECT_EQ(f.screen.ch(x, 25), ' ');
        EXPECT_EQ(f.screen.cursor_x, 24);
        EXPECT_EQ(f.screen.cursor_y, 25);
        EXPECT_TRUE(shows(f.screen, 1, 25, 23, 25, SAVE_IT));
    }
    // One wait for each of the six rejected bytes, and a seventh that finds the script empty and
    // ends the run.
    EXPECT_EQ(waits, static_cast<int>(junk.size()) + 1);
    EXPECT_TRUE(dir.entries().empty());
}

TEST(SaveQuestion, YesWritesTheFormNoLeavesAnOldFileAlone) {
    for (const char *yes : {"y", "Y"}) {
        TempDir dir;
        run_save(keys(yes));
        std::string saved = read_file("COURIER.QTX");
        EXPECT_EQ(saved, expected_form()) << yes;
        struct stat st {};
        ASSERT_EQ(stat("COURIER.QTX", &st), 0);
        // The mask drops the file type bits and keeps permissions with the set-id and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, fresh_mode());
        // An exact list also proves that no temporary file was left beside the form.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
        const headless::Frame *yep = frame_with_row25("SAVE APPLY F0RM (Y/N)? YEP ");
        ASSERT_NE(yep, nullptr);
        EXPECT_EQ(yep->screen.attr(24, 25), 0x0B);
        // The clock is simulated, so the difference is exact: YEP stands for 500 ms and writing
        // adds nothing.
        EXPECT_EQ(headless::now() - yep->at_ms, 500);
    }
    for (const char *no : {"n", "N"}) {
        TempDir dir;
        write_file("COURIER.QTX", "an older form");
        run_save(keys(no));
        EXPECT_EQ(read_file("COURIER.QTX"), "an older form") << no;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
        const headless::Frame *nope = frame_with_row25("SAVE APPLY F0RM (Y/N)? N0PE ");
        ASSERT_NE(nope, nullptr);
        // A refusal stands twice as long as YEP does.
        EXPECT_EQ(headless::now() - nope->at_ms, 1000);
    }
}

TEST(SaveFile, ReplacesAnExistingFileWholeAndKeepsItsPermissions) {
    TempDir dir;
    // Longer than the 3444 bytes of a form, so overwriting without truncating would leave a tail
    // of 'o' and fail the comparison.
    write_file("COURIER.QTX", std::string(5000, 'o'));
    // Differs from the 0644 a new file gets under the common umask 022, so a mode that was not
    // carried over shows up.
    ASSERT_EQ(chmod("COURIER.QTX", 0640), 0);
    run_save(keys("y"));
    EXPECT_EQ(read_file("COURIER.QTX"), expected_form());
    struct stat st {};
    ASSERT_EQ(stat("COURIER.QTX", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
}

TEST(SaveFile, ASymbolicLinkIsReplacedItsTargetUntouched) {
    TempDir dir;
    write_file("target.txt", "not a form");
    ASSERT_EQ(symlink("target.txt", "COURIER.QTX"), 0);
    run_save(keys("y"));
    struct stat st {};
    // lstat looks at the name itself; stat would follow a link and report a regular file even if
    // the link had survived.
    ASSERT_EQ(lstat("COURIER.QTX", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_file("COURIER.QTX"), expected_form());
    EXPECT_EQ(read_file("target.txt"), "not a form");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"COURIER.QTX", "target.txt"}));
}

// A save killed where only the kernel could stop it (SIGKILL, a power cut)
// leaves its unfinished file; the next save there removes those the program
// itself left before it started, and nothing else.
struct Leftover {
    const char *name;
    bool stale; // older than the running program
    bool removed;
};

// An hour before the test started, as a file from an earlier run would be.
void make_old(const char *name) {
    timespec hour_ago[2];
    clock_gettime(CLOCK_REALTIME, &hour_ago[0]);
    hour_ago[0].tv_sec -= 3600;
    hour_ago[1] = hour_ago[0];
    ASSERT_EQ(utimensat(AT_FDCWD, name, hour_ago, AT_SYMLINK_NOFOLLOW), 0) << name;
}

TEST(SaveFile, RemovesOnlyItsOwnStaleUnfinishedFiles) {
    const Leftover leftovers[] = {
        {".COURIER.QTX.a1B2c3", true, true},
        {".COURIER.QTX.Zz9yY8", true, true},
        {".COURIER.QTX.n3w3r1", false, false}, // made after the program started
        {".COURIER.QTX.abc12", true, false},   // five letters
        {".COURIER.QTX.abc1234", true, false}, // seven
        {".COURIER.QTX.ab-c12", true, false},  // not a letter or digit
        {"COURIER.QTX.a1B2c3", true, false},   // not hidden
        {".COURIER.QTX~", true, false},
        {".COMPOSER.QTX.a1B2c3", true, false}, // another form's
        {".notes.txt.a1B2c3", true, false},
    };
    TempDir dir;
    std::vector<std::string> kept{"COURIER.QTX"};
    for (const Leftover &l : leftovers) {
        write_file(l.name, "half a form");
        if (l.stale) make_old(l.name);
        if (!l.removed) kept.push_back(l.name);
    }
    // Of the pattern, but no file of the program's.
    ASSERT_EQ(mkdir(".COURIER.QTX.d1r3ct", 0700), 0);
    ASSERT_EQ(symlink("COURIER.QTX", ".COURIER.QTX.l1nk3d"), 0);
    for (const char *name : {".COURIER.QTX.d1r3ct", ".COURIER.QTX.l1nk3d"}) {
        make_old(name);
        kept.push_back(name);
    }
    std::sort(kept.begin(), kept.end());

    run_save(keys("y"));
    EXPECT_EQ(read_file("COURIER.QTX"), expected_form());
    EXPECT_EQ(dir.entries(), kept);
}

TEST(SaveFile, KeepsAStrangersUnfinishedFile) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TempDir dir;
    write_file(".COURIER.QTX.s7rang", "someone else's");
    ASSERT_EQ(chown(".COURIER.QTX.s7rang", AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
    make_old(".COURIER.QTX.s7rang");
    run_save(keys("y"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{".COURIER.QTX.s7rang", "COURIER.QTX"}));
    EXPECT_EQ(read_file(".COURIER.QTX.s7rang"), "someone else's");
}

// The error the temporary file's fsync fails with, for what no test can make
// a disk do (a quota, a failing device); 0 lets fsync through. The program's
// own fsync is this one in this test's program.
int injected_fsync_error = 0;

} // namespace

extern "C" int fsync(int fd) {
    if (injected_fsync_error != 0) {
        errno = injected_fsync_error;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

// Why the test cannot mount a file system of its own, or "" once it is in a
// mount namespace where it can: as root, or as a user in a user namespace of
// its own where the kernel allows one. What it mounts there is its own.
std::string own_mounts_unavailable() {
    static const std::string why = [] {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (uid != 0) {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return "no user namespace for a disk of the test's own: " +
                       std::string(strerror(errno));
            write_file("/proc/self/setgroups", "deny");
            write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        } else if (unshare(CLONE_NEWNS) != 0) {
            return "no mount namespace: " + std::string(strerror(errno));
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "mounts cannot be made private: " + std::string(strerror(errno));
        return std::string();
    }();
    return why;
}

// A tmpfs of `options` over the folder, which becomes the current one again.
void mount_own_disk(const TempDir &dir, const char *options) {
    ASSERT_EQ(mount("tmpfs", dir.path().c_str(), "tmpfs", 0, options), 0) << strerror(errno);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

void unmount_own_disk(const TempDir &dir) {
    EXPECT_EQ(chdir("/"), 0);
    EXPECT_EQ(umount2(dir.path().c_str(), MNT_DETACH), 0) << strerror(errno);
    EXPECT_EQ(chdir(dir.path().c_str()), 0);
}

// Who saves: the test itself, or an ordinary user (when run as root: the
// cases about permissions, which do not bind root).
enum class Saver { kTest, kOrdinaryUser, kOrdinaryUserInASharedFolder };
enum class Needs { kNothing, kRoot, kOwnMounts };

// A failed save says why on row 25, keeps the old state and leaves no trace.
struct Failure {
    const char *what;
    Needs needs;
    Saver saver;
    std::function<void(const TempDir &)> arrange;
    const char *shown;
    bool older_form; // an older form is there, and stays as it was
    std::function<void(const TempDir &)> undo;
};

void write_older_form() {
    write_file("COURIER.QTX", "older");
}
void nothing(const TempDir &) {}
void inject_fsync_error(int error) {
    write_older_form();
    injected_fsync_error = error;
}
void stop_injecting(const TempDir &) {
    injected_fsync_error = 0;
}

TEST(SaveFile, EveryFailureIsToldInItsOwnWordsAndLosesNothing) {
    const Failure failures[] = {
        {"read-only directory", Needs::kNothing, Saver::kOrdinaryUser,
         [](const TempDir &) { ASSERT_EQ(chmod(".", 0555), 0); }, "N0 ACCESS", false,
         [](const TempDir &) { chmod(".", 0755); }},
        {"read-only directory holding an older form", Needs::kNothing, Saver::kOrdinaryUser,
         [](const TempDir &) {
             write_older_form();
             ASSERT_EQ(chmod(".", 0555), 0);
         },
         "N0 ACCESS", true, [](const TempDir &) { chmod(".", 0755); }},
        {"read-only file of that name", Needs::kNothing, Saver::kOrdinaryUser,
         [](const TempDir &) {
             write_older_form();
             ASSERT_EQ(chmod("COURIER.QTX", 0444), 0);
         },
         "N0 ACCESS", true, nothing},
        // EPERM: in a shared folder with the sticky bit only the owner may
        // replace a file, however writable the file is.
        {"another user's form in a shared folder", Needs::kRoot,
         Saver::kOrdinaryUserInASharedFolder,
         [](const TempDir &) {
             write_older_form();
             ASSERT_EQ(chmod("COURIER.QTX", 0666), 0);
             ASSERT_EQ(chmod(".", 01777), 0);
         },
         "N0 ACCESS", true, [](const TempDir &) { chmod(".", 0755); }},
        {"a directory of that name", Needs::kNothing, Saver::kTest,
         [](const TempDir &) {
             ASSERT_EQ(mkdir("COURIER.QTX", 0755), 0);
             write_file("COURIER.QTX/inside", "kept");
         },
         "NAME iS A DiRECT0RY", false,
         [](const TempDir &) { EXPECT_EQ(read_file("COURIER.QTX/inside"), "kept"); }},
        {"the file size limit met half way (EFBIG)", Needs::kNothing, Saver::kTest,
         [](const TempDir &) {
             write_older_form();
             signal(SIGXFSZ, SIG_IGN);
             rlimit small{1000, RLIM_INFINITY};
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
         },
         "DiSK FULL", true,
         [](const TempDir &) {
             rlimit none{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &none);
             signal(SIGXFSZ, SIG_DFL);
         }},
        {"a quota used up (EDQUOT)", Needs::kNothing, Saver::kTest,
         [](const TempDir &) { inject_fsync_error(EDQUOT); }, "DiSK FULL", true, stop_injecting},
        {"a failing disk (EIO)", Needs::kNothing, Saver::kTest,
         [](const TempDir &) { inject_fsync_error(EIO); }, "DiSK ERR0R", true, stop_injecting},
        {"any other error", Needs::kNothing, Saver::kTest,
         [](const TempDir &) { inject_fsync_error(EINVAL); }, "CAN'T WRiTE FiLE", true,
         stop_injecting},
        // One page: the older form takes it, the new one finds none.
        {"a really full disk (ENOSPC)", Needs::kOwnMounts, Saver::kTest,
         [](const TempDir &d) {
             mount_own_disk(d, "size=4k");
             write_older_form();
         },
         "DiSK FULL", true, unmount_own_disk},
        {"a disk mounted read-only (EROFS)", Needs::kOwnMounts, Saver::kTest,
         [](const TempDir &d) {
             mount_own_disk(d, "size=64k");
             write_older_form();
             ASSERT_EQ(mount(nullptr, d.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
                       0)
                 << strerror(errno);
         },
         "READ-0NLY DiSK", true, unmount_own_disk},
    };
    std::string skipped;
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.what);
        if (f.needs == Needs::kRoot && geteuid() != 0) {
            skipped += std::string("\n  ") + f.what + ": only root can give a file to another user";
            continue;
        }
        if (f.needs == Needs::kOwnMounts && !own_mounts_unavailable().empty()) {
            skipped += std::string("\n  ") + f.what + ": " + own_mounts_unavailable();
            continue;
        }
        TempDir dir;
        f.arrange(dir);
        if (f.saver == Saver::kTest) {
            run_save(keys("y"));
        } else {
            AsOrdinaryUser user(dir, f.saver == Saver::kOrdinaryUser);
            run_save(keys("y"));
        }
        if (f.older_form) {
            EXPECT_EQ(read_file("COURIER.QTX"), "older");
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
        } else {
            EXPECT_EQ(dir.entries().size(), f.saver == Saver::kTest ? 1u : 0u);
        }
        f.undo(dir);

        const std::string message = "\xC2\xB7[SAVE FAiLED: " + std::string(f.shown) + "]\xC2\xB7";
        const headless::Frame *told = nullptr;
        for (const headless::Frame &fr : headless::frames())
            if (headless::row_text(fr.screen, 25).find(message) != std::string::npos) told = &fr;
        ASSERT_NE(told, nullptr);
        const con::Screen &s = told->screen;
        EXPECT_EQ(headless::row_text(s, 25).rfind("SAVE APPLY F0RM (Y/N)? YEP ", 0), 0u);
        EXPECT_EQ(s.ch(28, 25), 0xFA);
        EXPECT_EQ(s.attr(28, 25), 0x08);
        EXPECT_EQ(s.attr(29, 25), 0x08);
        EXPECT_EQ(s.attr(30, 25), 0x03);
        EXPECT_EQ(told->why, headless::Shown::kDelay);
        // YEP for 500 ms, then the message for 3000 ms.
        EXPECT_EQ(told->at_ms, 500);
        EXPECT_EQ(headless::now(), 3500);
    }
    if (!skipped.empty()) GTEST_SKIP() << "cases that could not be arranged here:" << skipped;
}

} // namespace
