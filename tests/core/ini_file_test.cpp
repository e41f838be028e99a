/*
 * Exercises IniFile against a real file in a fresh temporary folder per test. Load reads the file,
 * Value and the typed Read calls look keys up, WriteString and WriteInteger edit the in-memory
 * text that Text returns, and Save writes it back. The write cases compare whole texts, which pins
 * down that a write touches only the value or the lines it adds, and keeps line ends, a byte-order
 * mark and arbitrary bytes. Other tests check that the key index agrees with a fresh parse after
 * every write, that unreadable names are refused, and that Save leaves the old file whenever it
 * cannot finish.
 */
#include "file_bytes.h"
#include "fuzz_regression.h"
#include "write_fault.h"

#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace th {
namespace {

namespace fs = std::filesystem;

using filetest::NewFileText;

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A random number in the folder name keeps separate runs from sharing a folder.
        dir_ = fs::temp_directory_path() / ("th_ini_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner permissions are added back first so remove_all can enter the folder. The
        // error_code overloads keep teardown from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path File() const { return dir_ / "settings.ini"; }

    // Binary mode writes CR, LF and NUL bytes exactly. The temporary stream closes at the end of
    // the statement, so the file is complete before any Load.
    void Put(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }

    std::string Contents() const
    {
        std::ifstream in(File(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    IniFile Loaded(const std::string& text) const
    {
        Put(text);
        IniFile ini(File());
        // EXPECT rather than ASSERT because this helper returns a value; a failed load is recorded
        // and the object is still returned.
        EXPECT_TRUE(ini.Load());
        return ini;
    }

    // The text after writing one key.
    std::string AfterWrite(
        const std::string& text, const char* section, const char* key, const char* value) const
    {
        // The result is the in-memory text; nothing is saved to the file.
        IniFile ini = Loaded(text);
        EXPECT_TRUE(ini.WriteString(section, key, value));
        return ini.Text();
    }

    fs::path dir_;
};

TEST_F(IniFileTest, LooksKeysUpAsWindowsDoes)
{
    // The expectations below follow these rules. Section and key names ignore case and surrounding
    // spaces. A value is kept as written apart from the CR. The first duplicate key and the first
    // of two same-named sections win. Lines starting with ';' are skipped, text after ']' is
    // ignored, and keys before any section cannot be reached.
    const IniFile ini = Loaded("Orphan=1\n"
                               "[Comm]\n"
                               "; AutoPort=7\n"
                               "  Port = 3 \n"
                               "port=4\n"
                               "GraphSkip=\n"
                               "Name= two  words \r\n"
                               "[ DATA ]trailing\n"
                               "barometer=99.5\n"
                               "[comm]\n"
                               "FrameRate=12\n");
    EXPECT_EQ(ini.Value("COMM", "PORT"), " 3 "); // first of two, case ignored
    EXPECT_EQ(ini.Value("Comm", "Name"), " two  words "); // as is, without the CR
    EXPECT_EQ(ini.Value("Comm", "GraphSkip"), "");
    EXPECT_EQ(ini.Value("data", "Barometer"), "99.5");
    EXPECT_FALSE(ini.Value("Comm", "AutoPort")); // a comment
    EXPECT_FALSE(ini.Value("Comm", "FrameRate")); // only the first [Comm] counts
    EXPECT_FALSE(ini.Value("", "Orphan"));
    // The integer read tolerates the spaces around " 3 ". An empty value is a present key, so
    // ReadString returns "" while ReadInteger falls back to its default.
    EXPECT_EQ(ini.ReadInteger("Comm", "Port", -1), 3);
    EXPECT_EQ(ini.ReadInteger("Comm", "GraphSkip", 9), 9);
    EXPECT_EQ(ini.ReadString("Comm", "Missing", "fallback"), "fallback");
    EXPECT_EQ(ini.ReadString("Comm", "GraphSkip", "fallback"), "");
}

TEST_F(IniFileTest, ByteOrderMarkBeforeTheFirstSectionIsSkipped)
{
    IniFile ini = Loaded("\xEF\xBB\xBF[A]\nK=1\n");
    EXPECT_EQ(ini.Value("A", "K"), "1");
    ASSERT_TRUE(ini.WriteString("A", "N", "2"));
    // The new key goes after K, and the three mark bytes stay in front of the first header.
    EXPECT_EQ(ini.Text(), "\xEF\xBB\xBF[A]\nK=1\nN=2\n");
}

TEST_F(IniFileTest, TypedReadsFallBackOnBadText)
{
    // ReadBool reads through the integer parse: "-3" is true, "0" is false, and "abc" gives back
    // whichever default is passed. "2,5" is not a float, so ReadFloat returns its default.
    const IniFile ini = Loaded("[S]\nI=0x1F\nN=-3\nB=abc\nT=-3\nZ=0\nF=  2.5\nG=2,5\n");
    EXPECT_EQ(ini.ReadInteger("S", "I", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "N", 0), -3);
    EXPECT_TRUE(ini.ReadBool("S", "B", true));
    EXPECT_FALSE(ini.ReadBool("S", "B", false));
    EXPECT_TRUE(ini.ReadBool("S", "T", false));
    EXPECT_FALSE(ini.ReadBool("S", "Z", true));
    EXPECT_EQ(ini.ReadFloat("S", "F", 0.0f), 2.5f);
    EXPECT_EQ(ini.ReadFloat("S", "G", 7.0f), 7.0f);
}

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST_F(IniFileTest, WritesChangeOnlyWhatTheyMust)
{
    // Replacing a value drops everything after '=', including a trailing comment. A new key goes
    // after the section's last non-blank line. A new section gets a blank line before it unless
    // the text already ends with one. Line breaks inside a value become spaces.
    const WriteCase cases[] = {
        {"value replaced in place", "; top\n[Comm]\nPort = 3 ; old\nX=1\n", "comm", "PORT", "5",
            "; top\n[Comm]\nPort =5\nX=1\n"},
        {"CRLF kept", "[A]\r\nK=1\r\nL=2\r\n", "A", "K", "22", "[A]\r\nK=22\r\nL=2\r\n"},
        {"key added after the section's last line", "[A]\nK=1\n; note\n\n[B]\nM=2\n", "A", "N", "3",
            "[A]\nK=1\n; note\nN=3\n\n[B]\nM=2\n"},
        {"key added to a CRLF file", "[A]\r\nK=1\r\n\r\n[B]\r\n", "A", "N", "3",
            "[A]\r\nK=1\r\nN=3\r\n\r\n[B]\r\n"},
        {"key added to an empty section", "[A]\n\n[B]\n", "A", "N", "3", "[A]\nN=3\n\n[B]\n"},
        {"key added to the last line without newline", "[A]\nK=1", "A", "N", "3",
            "[A]\nK=1\nN=3\n"},
        {"key added after a header without newline", "[A]", "A", "N", "3", "[A]\nN=3\n"},
        {"section appended", "[A]\nK=1\n", "B", "N", "3", "[A]\nK=1\n\n[B]\nN=3\n"},
        {"section appended after blank line", "[A]\nK=1\n\n", "B", "N", "3",
            "[A]\nK=1\n\n[B]\nN=3\n"},
        {"section appended to a file without newline", "[A]\r\nK=1", "B", "N", "3",
            "[A]\r\nK=1\r\n\r\n[B]\r\nN=3\r\n"},
        {"new file", "", "B", "N", "3", "[B]\nN=3\n"},
        {"line breaks in a value stay on one line", "[A]\nK=1\n", "A", "K", "x\ny\rz",
            "[A]\nK=x y z\n"},
        {"value without newline at end", "[A]\nK=1", "A", "K", "2", "[A]\nK=2"},
    };
    // A text without a line end takes the system's.
    for (const auto& c : cases) {
        // A before-text with a line end fixes the line end used by the write. Texts without one,
        // such as "" or "[A]", are compared through NewFileText.
        const bool ended = c.before.find('\n') != std::string::npos;
        EXPECT_EQ(
            AfterWrite(c.before, c.section, c.key, c.value), ended ? c.after : NewFileText(c.after))
            << c.name;
    }
}

// Every write edits the text and the index of keys together: after each one, the index must
// find what a fresh reading of the same text finds.
TEST_F(IniFileTest, IndexStaysInStepWithTheTextAcrossWrites)
{
    // The text mixes CRLF line ends, a lower-case [b], a second [A] whose K must never be found,
    // and a final [C] line without a line end.
    IniFile ini = Loaded("; top\r\n[A]\r\nK=1\r\n\r\n[b]\r\nM = some value\r\n[A]\r\nK=later\r\n"
                         "[C]\r\nX=1");
    struct Step {
        const char* section;
        const char* key;
        const char* value;
    };
    const Step steps[] = {
        {"A", "K", "a much longer value than before"},
        {"B", "m", ""},
        {"A", "N", "new"},
        {"C", "Y", "2"}, // after a last line without a line end
        {"D", "Z", "appended"},
        {"a", "k", "x"},
        {"C", "X", "shorter"},
        {"D", "W", "w"},
        {"B", "New", "v"},
        {"B", "m", "filled"}, // an empty value rewritten in place
        {"B", "m", "again"},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(ini.WriteString(step.section, step.key, step.value));
        // Writes the in-memory text rather than calling Save, so the fresh IniFile parses exactly
        // that text.
        Put(ini.Text());
        IniFile fresh(File());
        ASSERT_TRUE(fresh.Load());
        for (const char* section : {"A", "B", "C", "D"}) {
            for (const char* key : {"K", "M", "N", "X", "Y", "Z", "W", "New"}) {
                EXPECT_EQ(ini.Value(section, key), fresh.Value(section, key))
                    << "after " << step.key << ": " << section << "/" << key;
            }
        }
    }
    // The step {"a", "k", "x"} matched the first [A] and its K regardless of case, so the rewrite
    // landed there.
    EXPECT_EQ(ini.Value("a", "K"), "x");
}

// Found by the fuzzer: an empty value at the end of the file, rewritten twice. The first write
// left the index pointing past the new value, so a read missed it and the second write kept it.
TEST_F(IniFileTest, EmptyValueRewrittenTwiceKeepsOnlyTheLastValue)
{
    // Reads the stored input bytes from fuzz/regressions beside the test data folder.
    const auto kept = FuzzRegression("ini_settings_fuzz", "empty-value-rewritten");
    IniFile ini = Loaded(std::string(kept.begin(), kept.end()));
    // Confirms the stored input, so the two writes below start from the case that failed.
    ASSERT_EQ(ini.Text(), "[Data]\nafrchartmax=");
    ASSERT_TRUE(ini.WriteString("Data", "AFRChartMax", "7"));
    EXPECT_EQ(ini.Value("Data", "AFRChartMax"), "7");
    ASSERT_TRUE(ini.WriteString("Data", "AFRChartMax", "88"));
    // The key keeps its lower-case spelling, only the value changes, and no line end is added.
    EXPECT_EQ(ini.Text(), "[Data]\nafrchartmax=88");
}

TEST_F(IniFileTest, RefusesNamesThatCouldNotBeReadBack)
{
    IniFile ini = Loaded("[A]\nK=1\n");
    // Each name here could not be found again by a read: an empty section, ']' or a line break in
    // a section, or '=', a leading ';' or a leading space in a key. The text must stay unchanged.
    EXPECT_FALSE(ini.WriteString("", "K", "1"));
    EXPECT_FALSE(ini.WriteString("A]", "K", "1"));
    EXPECT_FALSE(ini.WriteString("A", "K=", "1"));
    EXPECT_FALSE(ini.WriteString("A", ";K", "1"));
    EXPECT_FALSE(ini.WriteString("A", " K", "1"));
    EXPECT_FALSE(ini.WriteString("A\nB", "K", "1"));
    EXPECT_EQ(ini.Text(), "[A]\nK=1\n");
}

TEST_F(IniFileTest, GarbageAndNulBytesAreCarriedThrough)
{
    // Explicit lengths are needed because the literals hold NUL bytes that would otherwise end the
    // string.
    const std::string garbage("\x00\xff\x01[Q\x00=]\xfe\n", 10);
    const std::string longLine(300000, 'x');
    const std::string text
        = garbage + "[A]\n" + longLine + "\nK=1\n" + garbage + std::string("V=a\0b\n", 6);
    IniFile ini = Loaded(text);
    // The value keeps its embedded NUL, since all 3 bytes come back.
    EXPECT_EQ(ini.Value("A", "V"), std::string("a\0b", 3));
    ASSERT_TRUE(ini.WriteString("A", "K", "2"));
    ASSERT_TRUE(ini.Save());
    std::string expected = text;
    // The first "K=1" is the real key line, because neither the garbage nor the run of 'x'
    // contains it.
    expected.replace(expected.find("K=1"), 3, "K=2");
    EXPECT_EQ(Contents(), expected);
}

TEST_F(IniFileTest, SavingCreatesTheFileAndLeavesNoTemporary)
{
    IniFile ini(File());
    // Loading a file that does not exist succeeds with empty text.
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.Text(), "");
    ASSERT_TRUE(ini.WriteInteger("Comm", "Port", 3));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(Contents(), NewFileText("[Comm]\nPort=3\n"));
    // Exactly one entry remains in the folder, so any temporary file used while saving is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, FailedSaveKeepsTheOldFile)
{
    Put("[Comm]\nPort=3\n");
    IniFile ini(File());
    ASSERT_TRUE(ini.Load());
    ASSERT_TRUE(ini.WriteInteger("Comm", "Port", 4));
    // While this fault object is alive, Save must fail and the file on disk keeps its old text.
    const FailingMoveIntoPlace fault;
    EXPECT_FALSE(ini.Save());
    EXPECT_EQ(Contents(), "[Comm]\nPort=3\n");
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNeverOverwritten)
{
    Put(std::string(IniFile::kMaxBytes + 1, 'x'));
    IniFile tooLarge(File());
    EXPECT_FALSE(tooLarge.Load());
    EXPECT_FALSE(tooLarge.Value("A", "K"));
    // The write still succeeds in memory; only Save refuses, so an unread file is never replaced.
    EXPECT_TRUE(tooLarge.WriteInteger("A", "K", 1));
    EXPECT_FALSE(tooLarge.Save());
    EXPECT_EQ(Contents().size(), IniFile::kMaxBytes + 1);

    // Using the folder itself as the settings path must fail both ways and leave the folder in
    // place.
    IniFile directory(dir_);
    EXPECT_FALSE(directory.Load());
    EXPECT_FALSE(directory.Save());
    EXPECT_TRUE(fs::is_directory(dir_));
}

} // namespace
} // namespace th
