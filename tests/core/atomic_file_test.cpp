/*
 * Tests WriteFileAtomically from a fixture that gives each test an empty folder of its own, named
 * after the process and the test. Every write passes three pieces, "<", the text and ">", so each
 * file's content shows the pieces joined in order. The tests check that a replace touches no other
 * file, that a failed final move keeps the old content and leaves no temporary, and that NoReplace
 * refuses a name that exists or appears during the write. They also check that permissions are
 * kept, that impossible targets give the matching error, and that long names and symbolic links
 * work.
 */
#include "file_bytes.h"
#include "write_fault.h"

#include "base/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace th {
namespace {

namespace fs = std::filesystem;

using filetest::ReadText;

class AtomicFileTest : public ::testing::Test {
protected:
    AtomicFileTest()
        : dir_(fs::temp_directory_path()
            / ("th_atomic_" + std::to_string(::getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Clears whatever an earlier run with the same process id and test name left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~AtomicFileTest() override { fs::remove_all(dir_); }

    static void Put(const fs::path& path, const std::string& text)
    {
        // Writes the text bare, without brackets, so a file's content tells whether the code under
        // test wrote it.
        std::ofstream(path, std::ios::binary) << text;
    }
    static WriteResult Write(
        const fs::path& path, const std::string& text, WriteMode mode = WriteMode::Replace)
    {
        return WriteFileAtomically(path, {TextBytes("<"), TextBytes(text), TextBytes(">")}, mode);
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndTouchesNoOther)
{
    const fs::path target = dir_ / "name.dat";
    Put(target, "old and longer than the new one");
    // A file with a name a temporary might take; the write must neither overwrite nor remove it.
    Put(dir_ / "name.dat.tmp", "the user's own file");
    const WriteResult result = Write(target, "new");
    ASSERT_TRUE(result.ok) << result.Message();
    EXPECT_EQ(ReadText(target), "<new>");
    EXPECT_EQ(ReadText(dir_ / "name.dat.tmp"), "the user's own file");
    EXPECT_EQ(Names(), (std::set<std::string>{"name.dat", "name.dat.tmp"}));

    // Even empty text creates the file, holding just the two brackets.
    ASSERT_TRUE(Write(dir_ / "fresh.dat", "").ok);
    EXPECT_EQ(ReadText(dir_ / "fresh.dat"), "<>");
}

TEST_F(AtomicFileTest, FailureBetweenWriteAndRenameLeavesTheOldFileWhole)
{
    const fs::path target = dir_ / "name.dat";
    Put(target, "old");
    {
        // While this object lives, writes fail with io_error, even to a target that does not exist
        // yet, as the checks below show.
        const FailingMoveIntoPlace fault;
        const WriteResult result = Write(target, "new");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, std::errc::io_error);
        // The message is "Could not write ", the path, then the text of the error.
        EXPECT_EQ(result.Message(), "Could not write " + target.string() + ": Input/output error");
        EXPECT_FALSE(Write(dir_ / "other.dat", "new").ok);
    }
    EXPECT_EQ(ReadText(target), "old");
    // Neither a temporary nor other.dat is left behind.
    EXPECT_EQ(Names(), std::set<std::string>{"name.dat"}) << "the temporary is removed";
}

TEST_F(AtomicFileTest, NoReplaceNeverTakesAnExistingName)
{
    const fs::path target = dir_ / "q.000.dat";
    ASSERT_TRUE(Write(target, "first", WriteMode::NoReplace).ok);
    EXPECT_EQ(ReadText(target), "<first>");
    // A second NoReplace write reports file_exists and keeps the first content.
    EXPECT_EQ(Write(target, "second", WriteMode::NoReplace).error, std::errc::file_exists);
    EXPECT_EQ(ReadText(target), "<first>");

    const fs::path raced = dir_ / "q.001.dat";
    {
        // While this object lives, another file takes the target name during the write, holding
        // "theirs"; NoReplace must report file_exists rather than overwrite it.
        const TargetAppearsOnce race;
        EXPECT_EQ(Write(raced, "mine", WriteMode::NoReplace).error, std::errc::file_exists);
    }
    EXPECT_EQ(ReadText(raced), "theirs");
    EXPECT_EQ(Names(), (std::set<std::string>{"q.000.dat", "q.001.dat"}));
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions)
{
    const fs::path target = dir_ / "name.dat";
    Put(target, "old");
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, mode);
    // Some file systems ignore permission bits, which would leave nothing to check.
    if (fs::status(target).permissions() != mode)
        GTEST_SKIP() << "this file system keeps no permission bits";
    ASSERT_TRUE(Write(target, "new").ok);
    EXPECT_EQ(fs::status(target).permissions(), mode);
}

TEST_F(AtomicFileTest, ImpossibleTargetsAreReported)
{
    Put(dir_ / "plain", "a file, not a folder");
    struct Case {
        fs::path target;
        std::errc error;
    };
    // A path through a plain file, one through a missing folder, the folder itself, and the folder
    // reached through ".".
    const Case cases[] = {
        {dir_ / "plain" / "name.dat", std::errc::not_a_directory},
        {dir_ / "missing" / "name.dat", std::errc::no_such_file_or_directory},
        {dir_, std::errc::is_a_directory},
        {dir_ / ".", std::errc::is_a_directory},
    };
    for (const auto& c : cases) {
        const WriteResult result = Write(c.target, "x");
        EXPECT_FALSE(result.ok) << c.target;
        EXPECT_EQ(result.error, c.error) << c.target;
        // The reason is the standard message text of the expected error.
        EXPECT_EQ(result.reason, std::make_error_code(c.error).message());
    }
    // The failed write through the plain file leaves that file as it was.
    EXPECT_EQ(ReadText(dir_ / "plain"), "a file, not a folder");
}

TEST_F(AtomicFileTest, LongNamesAndLinks)
{
    // The temporary's name is cut to fit; the target keeps the longest name allowed.
    const fs::path longest = dir_ / std::string(255, 'n');
    ASSERT_TRUE(Write(longest, "long").ok);
    EXPECT_EQ(ReadText(longest), "<long>");

    fs::create_directory(dir_ / "real");
    Put(dir_ / "real" / "log.dat", "old");
    std::error_code linked;
    // Takes an error code so a system without symbolic links skips the test instead of throwing.
    fs::create_symlink(dir_ / "real" / "log.dat", dir_ / "link.dat", linked);
    if (linked)
        GTEST_SKIP() << "no symbolic links here: " << linked.message();
    ASSERT_TRUE(Write(dir_ / "link.dat", "new").ok);
    // The link stays a link, and the file it points to gets the new content.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.dat"));
    EXPECT_EQ(ReadText(dir_ / "real" / "log.dat"), "<new>");
}

} // namespace
} // namespace th
