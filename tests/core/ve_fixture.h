#pragma once

// A hand-made calibration and frame records at chosen operating points, for the VE analysis.
#include "base/calibration_state.h"
#include "frame/frame_layout.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace th::vetest {

// Rows 20, 30 ... 180 kPa, columns 0, 500 ... 8000 RPM; VE 60 and Target AFR 14.7 everywhere.
inline std::array<std::uint8_t, kCalBlockSize> FlatCalibration()
{
    std::array<std::uint8_t, kCalBlockSize> block{};
    for (int k = 0; k < 17; ++k) {
        const int row = (20 + 10 * k) * 100;
        const int col = 500 * k;
        block[static_cast<std::size_t>(1445 + 2 * k)] = static_cast<std::uint8_t>(row >> 8);
        block[static_cast<std::size_t>(1446 + 2 * k)] = static_cast<std::uint8_t>(row & 0xFF);
        block[static_cast<std::size_t>(1479 + 2 * k)] = static_cast<std::uint8_t>(col >> 8);
        block[static_cast<std::size_t>(1480 + 2 * k)] = static_cast<std::uint8_t>(col & 0xFF);
    }
    for (std::size_t c = 0; c < 289; ++c) {
        block[c] = 120; // VE 60.0
        block[578 + c] = 147; // 14.7
    }
    return block;
}

// One record's engine state in the units the console shows (default analog set-up: LC-1
// wideband, 3 bar MAP sensor, 4.95 V reference).
struct Point {
    std::uint32_t ms = 0;
    int rpmByte = 80; // x 25 RPM
    double mapKpa = 50;
    double afr = 12.8;
    int targetRaw = 128; // 1638.4 / 128 = 12.8
    int correctionByte = 128; // 0 %
    int tpsByte = 50;
    int coolantByte = 160; // 176 degF
    std::uint8_t statusE = 0; // bit 5 power enrichment, bit 1 fuel cut
};

inline void Put16(std::vector<std::uint8_t>& r, std::size_t at, long value)
{
    r[at] = static_cast<std::uint8_t>(value >> 8);
    r[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

inline void AppendRecord(std::vector<std::uint8_t>& records, const Point& p)
{
    std::vector<std::uint8_t> r(kFrameRecordSize, 0);
    for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(5 + i)] = static_cast<std::uint8_t>(p.ms >> (24 - 8 * i));
    Put16(r, 10, std::lround((p.afr - 7.35) / (0.00022971651947772113 * 0.99)));
    Put16(r, 12, std::lround(p.mapKpa * 204));
    r[34] = static_cast<std::uint8_t>(p.rpmByte);
    r[36] = static_cast<std::uint8_t>(p.tpsByte);
    r[37] = static_cast<std::uint8_t>(p.coolantByte);
    r[53] = static_cast<std::uint8_t>(p.targetRaw >> 8);
    r[97] = static_cast<std::uint8_t>(p.targetRaw & 0xFF);
    r[102] = p.statusE;
    r[117] = static_cast<std::uint8_t>(p.correctionByte);
    records.insert(records.end(), r.begin(), r.end());
}

// Fifteen records: seven count, eight are left out one reason each (two for a missing rate).
// Cell (j 3, i 4) is 50 kPa / 2000 RPM; cells (8, 8) and (8, 9) are 100 kPa / 4000 and 4500.
inline std::vector<std::uint8_t> FixtureRecords()
{
    std::vector<std::uint8_t> records;
    auto add = [&records](Point p) { AppendRecord(records, p); };
    const double lean = 12.8 * 1.1; // actual over target 1.1
    add({.ms = 0, .afr = lean}); // first of the log: no rate
    for (std::uint32_t ms : {100u, 200u, 300u})
        add({.ms = ms, .afr = lean}); // at the centre of (3, 4): that cell alone
    add({.ms = 400, .afr = 19.2, .statusE = 0x20}); // power enrichment
    add({.ms = 500, .afr = 19.2, .statusE = 0x02}); // fuel cut
    add({.ms = 600, .afr = 19.2, .coolantByte = 100}); // 95.25 degF
    add({.ms = 700, .afr = 19.2, .tpsByte = 70}); // 3.9 V/s
    add({.ms = 800, .mapKpa = 54, .afr = 19.2, .tpsByte = 70}); // 40 kPa/s
    add({.ms = 900, .rpmByte = 0, .mapKpa = 54, .afr = 19.2, .tpsByte = 70}); // stopped
    // After a gap of 2.1 s: no rate. Then 4250 RPM, 100 kPa: half to (8, 8), half to (8, 9),
    // 0.9 of the target with 6.25 % added fuel.
    add({.ms = 3000, .rpmByte = 170, .mapKpa = 100, .afr = 19.2});
    for (std::uint32_t ms : {3100u, 3200u})
        add({.ms = ms, .rpmByte = 170, .mapKpa = 100, .afr = 12.8 * 0.9, .correctionByte = 136});
    // 4125 RPM: three quarters to (8, 8), on target.
    add({.ms = 3300, .rpmByte = 165, .mapKpa = 100});
    // 6000 RPM at 100 kPa, the centre of (8, 12), without a target in the frame: the Target AFR
    // map's 14.7 stands in.
    add({.ms = 3400, .rpmByte = 240, .mapKpa = 100, .afr = 14.7 * 1.05, .targetRaw = 0});
    return records;
}

} // namespace th::vetest
