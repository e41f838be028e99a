#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace th::srec {

// What can be wrong with an update file, record by record or as a whole.
enum class Problem {
    NotARecord, // the line does not start with 'S'
    UnknownType, // S4, or a type digit that is no digit
    BadHex, // a character that is no hexadecimal digit, or an odd number of them
    BadLength, // the count byte disagrees with the characters on the line
    BadChecksum,
    AddressWraps, // the data runs past the end of its record type's address space
    Overlap, // the data covers bytes an earlier record already covered
    CountMismatch, // an S5/S6 count that is not the number of data records before it
    RecordAfterTerminator, // a second terminating record included
    NoTerminator,
    NoData,
};

struct Finding {
    int line = 0; // 1-based; 0 for the file as a whole
    Problem problem = Problem::NotARecord;
};

// A run of addresses, end exclusive.
struct AddressRange {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

struct Report {
    std::string header; // the S0 record's data as text
    std::array<int, 10> recordsByType{};
    std::vector<AddressRange> ranges; // merged, in address order
    std::uint64_t dataBytes = 0;
    std::uint32_t startAddress = 0; // from the terminating record
    std::vector<Finding> findings;

    [[nodiscard]] bool ok() const { return findings.empty(); }
    [[nodiscard]] int dataRecords() const
    {
        return recordsByType[1] + recordsByType[2] + recordsByType[3];
    }
};

// Checks every record of an S-record file's text.
[[nodiscard]] Report CheckSRecords(std::string_view text);

// The words shown for a problem.
[[nodiscard]] std::string_view DescribeProblem(Problem problem);

// The whole report as the flasher shows it, line by line.
[[nodiscard]] std::string DescribeReport(const Report& report);

} // namespace th::srec
