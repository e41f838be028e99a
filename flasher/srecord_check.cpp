/*
 * Checks the text of an S-record update file and writes nothing anywhere. CheckSRecords splits the
 * text into lines and hands each to a Checker, whose line and record methods validate one record
 * and tally it into a Report; data records are only noted with their line number. The whole-file
 * checks wait for finish, which merges the noted address ranges, flags overlaps, adds the
 * missing-data and missing-terminator findings and orders every finding by line. A Checker serves
 * one file, since finish moves its report out, and DescribeReport with DescribeProblem turns the
 * Report into text.
 */
#include "srecord_check.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace th::srec {

namespace {

// A data record's place, kept to find overlaps once every record is read.
struct Placed {
    AddressRange range;
    // The 1-based line of the record, reported if this range shares bytes with another.
    int line = 0;
};

// Address bytes per record type; 0 marks a type that does not exist.
constexpr std::array<int, 10> kAddressBytes = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

// S1, S2 and S3 carry data, with 2-, 3- and 4-byte addresses.
bool IsData(int type)
{
    return type >= 1 && type <= 3;
}
// S7, S8 and S9 end the file; record has already refused any type above 9, so no upper bound is
// needed here.
bool IsTerminator(int type)
{
    return type >= 7;
}

// Returns -1 for any character that is not a hex digit, which callers treat as failure; both cases
// of A to F are accepted.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// An odd number of characters cannot form whole bytes, so it fails before any is decoded; an empty
// view gives an empty vector, which record refuses as BadHex.
std::optional<std::vector<std::uint8_t>> HexBytes(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

// Folds n bytes, most significant first: 12 34 with n = 2 gives 0x1234; n is at most 4, so the
// value fits 32 bits.
std::uint32_t BigEndian(const std::uint8_t* bytes, int n)
{
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Builds one file's report across calls to line, made in file order, then one call to finish;
// findings are appended as they are met and sorted only at the end.
class Checker {
public:
    void line(std::string_view text, int number);
    Report finish();

private:
    void fail(int number, Problem problem) { report_.findings.push_back({number, problem}); }
    std::optional<Problem> record(std::string_view text, int number);
    void place(int type, const std::vector<std::uint8_t>& bytes, int number);
    void checkOverlaps();

    Report report_;
    // Data ranges in file order, sorted and merged only by checkOverlaps.
    std::vector<Placed> placed_;
    // Once nonzero, every later nonblank line becomes a RecordAfterTerminator finding, so at most
    // one terminator is ever counted.
    int terminators_ = 0;
};

void Checker::line(std::string_view text, int number)
{
    // Trailing CR, space and tab are dropped, so CRLF line endings and padding still parse;
    // leading characters are left as they are.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // Blank lines are skipped, but the caller still numbers them.
    if (text.empty())
        return;
    if (terminators_ > 0) {
        fail(number, Problem::RecordAfterTerminator);
        return;
    }
    if (auto problem = record(text, number))
        fail(number, *problem);
}

std::optional<Problem> Checker::record(std::string_view text, int number)
{
    if (text.size() < 2 || text[0] != 'S')
        return Problem::NotARecord;
    const int type = HexDigit(text[1]);
    if (type < 0 || type > 9 || kAddressBytes[type] == 0)
        return Problem::UnknownType;
    // After the type come hex pairs: count byte, address, data, checksum; an empty rest means no
    // count byte.
    const auto bytes = HexBytes(text.substr(2));
    if (!bytes || bytes->empty())
        return Problem::BadHex;
    const int count = (*bytes)[0];
    const int addressBytes = kAddressBytes[type];
    // The count covers address, data and checksum, so it must be one less than the bytes decoded
    // and leave room for the address plus a checksum: an S1 with count 3 has 2 address bytes, no
    // data and the checksum.
    if (count + 1 != static_cast<int>(bytes->size()) || count < addressBytes + 1)
        return Problem::BadLength;
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < bytes->size(); ++i)
        sum += (*bytes)[i];
    // The checksum is the ones' complement of the low byte of the sum of count, address and data:
    // for S1030000FC the sum is 3 and ~3 is 0xFC.
    if (static_cast<std::uint8_t>(~sum) != bytes->back())
        return Problem::BadChecksum;
    // Tallied as soon as the record is well formed, before the type-specific checks, so a data
    // record that wraps or a count record that disagrees is still counted.
    ++report_.recordsByType[type];
    const std::uint8_t* data = bytes->data() + 1 + addressBytes;
    const int dataLength = count - addressBytes - 1;
    const std::uint32_t address = BigEndian(bytes->data() + 1, addressBytes);
    if (type == 0)
        report_.header.assign(data, data + dataLength);
    else if (IsData(type))
        place(type, *bytes, number);
    else if ((type == 5 || type == 6)
        && address != static_cast<std::uint32_t>(report_.dataRecords()))
        return Problem::CountMismatch;
    else if (IsTerminator(type)) {
        ++terminators_;
        // The terminator's address field becomes the start address.
        report_.startAddress = address;
    }
    return std::nullopt;
}

void Checker::place(int type, const std::vector<std::uint8_t>& bytes, int number)
{
    const int addressBytes = kAddressBytes[type];
    // The record already passed record, so the count byte fits the line; 64-bit sums let an S3
    // range ending at 2^32 be compared without overflow.
    const std::uint64_t first = BigEndian(bytes.data() + 1, addressBytes);
    const std::uint64_t length = bytes[0] - addressBytes - 1;
    const std::uint64_t space = std::uint64_t{1} << (8 * addressBytes);
    // Ending exactly at the top is allowed: an S1 at 0xFFFC with 4 bytes ends at 0x10000 and
    // passes, one at 0xFFFE with 4 bytes ends at 0x10002 and fails.
    if (first + length > space) {
        fail(number, Problem::AddressWraps);
        return;
    }
    report_.dataBytes += length;
    // A zero-length data record adds no range, so it can neither overlap nor appear in the
    // report's ranges.
    if (length > 0)
        placed_.push_back({{first, first + length}, number});
}

void Checker::checkOverlaps()
{
    // A stable sort by start keeps file order among records starting at the same address.
    std::stable_sort(placed_.begin(), placed_.end(),
        [](const Placed& a, const Placed& b) { return a.range.first < b.range.first; });
    std::vector<int> overlapping;
    for (const Placed& p : placed_) {
        auto& ranges = report_.ranges;
        // A start below the merged end shares bytes with a range sorted before it; the line
        // flagged is the record with the higher start, or the later one on a tie, which need not
        // be later in the file.
        if (!ranges.empty() && p.range.first < ranges.back().end)
            overlapping.push_back(p.line);
        // Touching ranges merge with no finding: [0,16) then [16,32) give [0,32), while [8,24)
        // after [0,16) is an overlap and merges to [0,24).
        if (!ranges.empty() && p.range.first <= ranges.back().end)
            ranges.back().end = std::max(ranges.back().end, p.range.end);
        else
            ranges.push_back(p.range);
    }
    std::sort(overlapping.begin(), overlapping.end());
    for (int line : overlapping)
        fail(line, Problem::Overlap);
}

Report Checker::finish()
{
    checkOverlaps();
    if (report_.dataRecords() == 0)
        fail(0, Problem::NoData);
    if (terminators_ == 0)
        fail(0, Problem::NoTerminator);
    std::stable_sort(report_.findings.begin(), report_.findings.end(),
        [](const Finding& a, const Finding& b) { return a.line < b.line; });
    // The report is moved out, so finish is called once per Checker.
    return std::move(report_);
}

std::string Hex(std::uint64_t value)
{
    // Holds 0x, up to sixteen hex digits and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

Report CheckSRecords(std::string_view text)
{
    Checker checker;
    int number = 0;
    while (!text.empty()) {
        // find gives npos on a last line without a newline, and min turns that into the rest of
        // the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        // Numbers are 1-based and count blank lines, so they match the file's own line count.
        checker.line(text.substr(0, end), ++number);
        // A final newline leaves the text empty, so the loop ends without a further line.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return checker.finish();
}

std::string_view DescribeProblem(Problem problem)
{
    switch (problem) {
    case Problem::NotARecord:
        return "not an S-record";
    case Problem::UnknownType:
        return "unknown record type";
    case Problem::BadHex:
        return "characters that are not hexadecimal byte pairs";
    case Problem::BadLength:
        return "byte count does not match the line (truncated or too long)";
    case Problem::BadChecksum:
        return "checksum does not match";
    case Problem::AddressWraps:
        return "data runs past the end of the address space";
    case Problem::Overlap:
        return "data overlaps bytes of another record";
    case Problem::CountMismatch:
        return "record count does not match the data records before it";
    case Problem::RecordAfterTerminator:
        return "record after the terminating record";
    case Problem::NoTerminator:
        return "no terminating record (S7, S8 or S9)";
    case Problem::NoData:
        return "no data records";
    }
    // Reached only for a value outside the enumerators.
    return "unknown problem";
}

std::string DescribeReport(const Report& report)
{
    std::string text;
    if (!report.header.empty())
        text += "Header: " + report.header + "\n";
    text += "Data records: " + std::to_string(report.dataRecords()) + ", "
        + std::to_string(report.dataBytes) + " bytes\n";
    // Ranges print with their last address inclusive: [0x100, 0x110) shows as 0x100 - 0x10F (16
    // bytes).
    for (const AddressRange& range : report.ranges)
        text += "  " + Hex(range.first) + " - " + Hex(range.end - 1) + " ("
            + std::to_string(range.end - range.first) + " bytes)\n";
    // Shown only when a terminator was counted; otherwise startAddress keeps its default of 0.
    if (report.recordsByType[7] + report.recordsByType[8] + report.recordsByType[9] > 0)
        text += "Start address: " + Hex(report.startAddress) + "\n";
    for (const Finding& finding : report.findings) {
        text += finding.line > 0 ? "Line " + std::to_string(finding.line) + ": " : "File: ";
        text += std::string(DescribeProblem(finding.problem)) + "\n";
    }
    text += report.ok() ? "The file is a well-formed S-record file.\n"
                        : "The file is NOT a usable S-record file.\n";
    return text;
}

} // namespace th::srec
