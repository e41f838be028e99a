// Logs cut short: the loader reads every whole record before the cut and says what was wrong;
// tallyhawk-log info says the same and repair writes the readable part as a proper log.
#include "file_bytes.h"
#include "log_tool_fixture.h"
#include "logfile/log_loader.h"
#include "logfile/log_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;

// Offset where the first record starts: the header followed by the calibration block.
constexpr std::size_t kBlockEnd = kLogHeaderSize + kCalBlockSize;

class LogDamage : public LogToolTest {
protected:
    // whole.dat is a proper log: a commented header with serial 4321 and the calibration flag set,
    // a block whose first byte is nonzero, and five records whose bytes mix offset and record
    // index, so a shifted or missing record shows.
    LogDamage()
        : LogToolTest("th_logdamage_")
    {
        LogHeader header = LogHeader::Initial();
        header.SetComment("five frames");
        header.SetSerial(4321);
        header.SetCalibrationFlag(true);
        std::vector<std::uint8_t> block(kCalBlockSize, 0);
        block[0] = 0x5A;
        std::vector<std::uint8_t> records(5 * kLogRecordSize);
        for (std::size_t i = 0; i < records.size(); ++i)
            records[i] = static_cast<std::uint8_t>(i * 7 + i / kLogRecordSize);
        EXPECT_TRUE(WriteLogFile(dir / "whole.dat", header, block, records).ok);
        whole = filetest::ReadAll(dir / "whole.dat");
    }

    // The first n bytes of whole.dat, a log cut at a chosen point.
    [[nodiscard]] std::vector<std::uint8_t> cut(std::size_t n) const
    {
        return {whole.begin(), whole.begin() + static_cast<long>(n)};
    }

    std::vector<std::uint8_t> whole;
};

TEST_F(LogDamage, CutLogsReadUpToTheCutAndRepairToProperLogs)
{
    // Each case cuts whole.dat inside a record, inside the header, inside the calibration block,
    // right after the block, or down to 60 bytes; records counts the whole records before the cut,
    // so kBlockEnd + 3 × 128 + 50 reads 3 and leaves 50 bytes out.
    const struct {
        const char* name;
        std::size_t size;
        std::size_t records;
        const char* says; // the load's whole message; empty for a whole log
        int infoExit;
        std::size_t repairedSize; // 0: refused
    } cases[] = {
        {"record.dat", kBlockEnd + 3 * 128 + 50, 3,
            "record.dat ends inside a frame record (50 of 128 bytes): 3 frames read, the "
            "incomplete record left out",
            0, kBlockEnd + 3 * 128},
        {"one.dat", kBlockEnd + 128 + 127, 1,
            "one.dat ends inside a frame record (127 of 128 bytes): 1 frame read, the "
            "incomplete record left out",
            0, kBlockEnd + 128},
        {"header.dat", 600, 0,
            "header.dat is shorter than a log header (600 of 1024 bytes): 0 frames read", 1,
            kLogHeaderSize},
        {"block.dat", kLogHeaderSize + 5000, 0,
            "block.dat ends inside its calibration block (5000 of 8192 bytes): calibration not "
            "loaded, 0 frames read",
            1, kLogHeaderSize},
        {"none.dat", kBlockEnd, 0, "", 0, kBlockEnd},
        {"stub.dat", 60, 0,
            "stub.dat is shorter than a log header (60 of 1024 bytes): 0 frames "
            "read",
            1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        filetest::WriteAll(path, cut(c.size));
        LogHeader header;
        // A store of kLogStoreBytes; its leading records must match the file's records from
        // kBlockEnd on.
        std::vector<std::uint8_t> store(kLogStoreBytes);
        const LoadResult loaded = LoadLogFile(path, header, store);
        EXPECT_EQ(loaded.recordCount, c.records);
        EXPECT_EQ(loaded.StatusText(), c.says);
        EXPECT_EQ(loaded.Damaged(), *c.says != '\0');
        const auto firstRecord = whole.begin() + static_cast<long>(kBlockEnd);
        EXPECT_TRUE(std::equal(
            firstRecord, firstRecord + static_cast<long>(c.records * 128), store.begin()));

        // info exits 0 for a whole log or one cut inside its records, 1 when the header or block
        // is cut, and for a refused file prints only an error.
        EXPECT_EQ(run({"info", path.string()}), c.infoExit) << err.str();
        if (c.repairedSize == 0) {
            EXPECT_NE(err.str().find("stub.dat is not a log"), std::string::npos) << err.str();
            EXPECT_EQ(out.str(), "");
        } else {
            EXPECT_NE(
                out.str().find("Records: " + std::to_string(c.records) + "\n"), std::string::npos)
                << out.str();
            EXPECT_EQ(out.str().find("Damage: " + std::string(c.says)) != std::string::npos,
                *c.says != '\0')
                << out.str();
        }

        // repair exits 1 and writes nothing for a refused file, otherwise 0.
        const fs::path repaired = dir / (std::string("fixed-") + c.name);
        EXPECT_EQ(run({"repair", path.string(), repaired.string()}), c.repairedSize == 0 ? 1 : 0)
            << err.str();
        if (c.repairedSize == 0) {
            EXPECT_FALSE(fs::exists(repaired));
            continue;
        }
        const std::vector<std::uint8_t> fixed = filetest::ReadAll(repaired);
        ASSERT_EQ(fixed.size(), c.repairedSize);
        // What was read stays byte for byte; a cut header is padded with zeros and a cut
        // calibration block leaves with its flag.
        const std::size_t kept = std::min(c.size, fixed.size());
        std::vector<std::uint8_t> expected = cut(kept);
        expected.resize(fixed.size(), 0);
        if (c.size < kBlockEnd)
            expected[log_byte::kCalibrationFlag] = 0;
        EXPECT_EQ(fixed, expected);
        // A repaired log must read back as undamaged.
        EXPECT_EQ(run({"info", repaired.string()}), 0) << err.str();
        EXPECT_EQ(out.str().find("Damage:"), std::string::npos) << out.str();
    }
}

TEST_F(LogDamage, WhatIsNotALogIsRefusedAsBefore)
{
    // A 900-byte cut with an analog flag of 7, and a nine-byte text file: both are refused by
    // info, repair and export, and repair writes no file.
    std::vector<std::uint8_t> oddFlags = cut(900);
    oddFlags[log_byte::kAnalogFlag] = 7;
    filetest::WriteAll(dir / "odd.dat", oddFlags);
    filetest::WriteAll(dir / "text.dat", {'n', 'o', 't', ' ', 'a', ' ', 'l', 'o', 'g'});
    for (const char* name : {"odd.dat", "text.dat"}) {
        const std::string path = (dir / name).string();
        EXPECT_EQ(run({"info", path}), 1) << name;
        EXPECT_NE(err.str().find(std::string(name) + " is not a log"), std::string::npos)
            << err.str();
        EXPECT_EQ(run({"repair", path, (dir / "out.dat").string()}), 1) << name;
        EXPECT_FALSE(fs::exists(dir / "out.dat"));
        EXPECT_EQ(run({"export", path, (dir / "out.csv").string()}), 1) << name;
    }
    // repair given no output path exits 2.
    EXPECT_EQ(run({"repair", (dir / "whole.dat").string()}), 2);
}

} // namespace
} // namespace th
