#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace th {

namespace dtc_detail {

inline constexpr std::array<std::string_view, 24> kEngineTexts{
    "55 - ADU (analog input) error",
    "54 - Not implemented",
    "53 - Water Injection Failure (not implemented)",
    "52 - CalPack (small chip) error, usually a loose socket",
    "51 - PROM error (Bad Eprom Chip, loose socket)",
    "45 - Oxygen Sensor (O2 Sensor)rich",
    "44 - Oxygen Sensor (O2 Sensor)lean",
    "43 - Electronic Spark Control (ESC, knock module) monitor error",
    "42 - Electronic Spark Timing (EST,coilpack+module) monitor error",
    "41 - Cam Sensor Failure",
    "35 - Not implemented",
    "34 - Mass AirFlow Sensor (MAF) reading too low",
    "33 - Mass AirFlow Sensor (MAF) reading too high",
    "32 - EGR ",
    "31 - Wastegate Solenoid is not connected, or has no power",
    "25 - Air Temperature Sensor (IAT or ATS) reading too high",
    "24 - Vehicle Speed Sensor (VSS) reading improperly",
    "23 - Air Temperature Sensor (IAT or ATS) reading too low",
    "22 - Throttle Position Sensor (TPS) reading too low",
    "21 - Throttle Position Sensor (TPS) reading too high",
    "15 - Coolant Temp Sensor reading too low",
    "14 - Coolant Temp Sensor reading too high",
    "13 - O2 Sensor slow response",
    "12 - No Ignition Pulses Detected ",
};

inline constexpr std::array<std::string_view, 8> kLoggerTexts{
    "108 - Tallyhawk internal error, Not Implemented",
    "107 - Tallyhawk internal error, Future use",
    "106 - Tallyhawk internal error, Future use",
    "105 - Tallyhawk to ECM communication error",
    "104 - Tallyhawk internal error, Future use",
    "103 - Tallyhawk internal error, Future use",
    "102 - Tallyhawk internal error, User NVM reset",
    "101 - Tallyhawk internal error, Parameters reset",
};

constexpr bool LoggerTextsFit(std::size_t length)
{
    for (const std::string_view text : kLoggerTexts) {
        if (text.size() > length)
            return false;
    }
    return true;
}

} // namespace dtc_detail

// The texts of the 32 trouble codes, by bit of the active-code mask. Bits 0-23 are the
// engine's codes, bits 24-31 the logger's own, whose texts are kept as fixed fields of 51
// characters (space padded) and a terminating zero, the form the logger's table has.
class DtcTextTable {
public:
    static constexpr int kCount = 32;
    static constexpr int kFirstLoggerBit = 24;
    static constexpr std::size_t kLoggerTextLength = 51;

    constexpr DtcTextTable()
    {
        for (std::size_t i = 0; i < dtc_detail::kLoggerTexts.size(); ++i) {
            auto& field = logger_[i];
            field.fill(' ');
            for (std::size_t c = 0; c < dtc_detail::kLoggerTexts[i].size(); ++c)
                field[c] = dtc_detail::kLoggerTexts[i][c];
            field[kLoggerTextLength] = '\0';
        }
    }

    // The text of a mask bit; empty for a bit outside 0-31. A logger text is its whole stored
    // field, padding included, and its terminating zero follows the view.
    [[nodiscard]] constexpr std::string_view operator[](int bit) const
    {
        if (bit < 0 || bit >= kCount)
            return {};
        if (bit < kFirstLoggerBit)
            return dtc_detail::kEngineTexts[static_cast<std::size_t>(bit)];
        return {logger_[static_cast<std::size_t>(bit - kFirstLoggerBit)].data(), kLoggerTextLength};
    }

private:
    static_assert(dtc_detail::LoggerTextsFit(kLoggerTextLength));

    std::array<std::array<char, kLoggerTextLength + 1>, kCount - kFirstLoggerBit> logger_{};
};

// The program's one table: built at compile time, never changed.
inline constexpr DtcTextTable DTC_Texts{};

} // namespace th
