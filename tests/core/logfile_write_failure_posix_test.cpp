#include "file_bytes.h"
#include "logfile_save_fixture.h"

#include "logfile/save_commands.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

// Write failures made with POSIX means: folder permissions and the file size limit.
namespace th {
namespace {

namespace fs = std::filesystem;

using filetest::ReadAll;
using filetest::WriteAll;
using logtest::Fixture;
using logtest::TempDir;

TEST(LogfileWriteFailure, ReadOnlyFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    Fixture f;
    f.frameCount = 2;
    const WriteResult result
        = SaveLog(dir / "a.dat", SaveFileType::Csv, {0, 2}, 0.0f, f.state, f.Sources());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "Permission denied");
}

// A disk that fills up mid-write, through the file size limit: the old file stays whole and
// no temporary file is left.
TEST(LogfileWriteFailure, FullDiskKeepsTheOldFile)
{
    TempDir dir;
    const auto path = dir / "full.dat";
    WriteAll(path, {1, 2, 3});
    Fixture f;
    f.frameCount = 1000;
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 20000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteResult result
        = SaveLog(path, SaveFileType::Dat, {0, 1000}, 0.0f, f.state, f.Sources());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "File too large");
    EXPECT_EQ(ReadAll(path), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(fs::exists(dir / "full.dat.tmp"));
}

} // namespace
} // namespace th
