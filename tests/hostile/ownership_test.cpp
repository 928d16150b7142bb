// Saving over another user's file as root (sudo apply in the user's
// directory): the file stays the user's, with its mode.
#include "save_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The uid, gid and mode are compared only when exists is true. For a missing form they are unused,
// and the new file must belong to the running process.
struct Case {
    const char *what;
    bool exists;
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

TEST(SaveOwnership, OwnerGroupAndModeOfTheOldFileStay) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to own files as another user";
    const Case cases[] = {
        {"a user's private form", true, 12345, 12345, 0600},
        {"another user's form open to all", true, 12346, 100, 0666},
        {"a group's form with the set-group-id bit", true, 12347, 12347, 02660},
        {"no form yet: the saver's", false, 0, 0, 0},
    };
    std::string tmpl = (std::filesystem::temp_directory_path() / "owner.XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so tmpl has to be a modifiable string.
    const std::string dir = mkdtemp(tmpl.data());
    const std::string name = dir + "/COURIER.QTX";
    const std::string form = "the new form\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round's form still has its owner and mode, and the last case needs no file
        // at all. Removing a missing file is no error here.
        std::filesystem::remove(name);
        if (c.exists) {
            std::ofstream(name) << "the old form";
            ASSERT_EQ(chown(name.c_str(), c.uid, c.gid), 0);
            // The mode comes after the owner because chown may clear the set-group-id bit. Unlike
            // a mode given at creation, chmod ignores the umask, so 0666 arrives whole.
            ASSERT_EQ(chmod(name.c_str(), c.mode), 0);
        }
        ASSERT_EQ(save_file(name.c_str(), reinterpret_cast<const unsigned char *>(form.data()),
                            form.size()),
                  0);
        struct stat st {};
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        std::ifstream in(name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), form);
        if (c.exists) {
            EXPECT_EQ(st.st_uid, c.uid);
            EXPECT_EQ(st.st_gid, c.gid);
            // The mask drops the file type and keeps the special bits: 0102660 becomes 02660.
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        } else {
            EXPECT_EQ(st.st_uid, geteuid());
            EXPECT_EQ(st.st_gid, getegid());
        }
        // A temporary file left beside the form would make this 2.
        int files = 0;
        for (const auto &e : std::filesystem::directory_iterator(dir))
            files += e.is_regular_file();
        EXPECT_EQ(files, 1);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
