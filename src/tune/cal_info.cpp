/*
 * Holds the fixed descriptions of the thirteen one-row tables and the 34 parameter-block bytes of
 * a calibration, and hands them out as fixed-size spans over constant arrays. Each entry pairs an
 * image address or block index with limits, a scaling code that DecodeCalByte and
 * ParamDisplayDecimals interpret, and the texts the listing and tune window show. Parameter names
 * are built at compile time into their stored 24-character form, and TrimmedParamName recovers the
 * bare name from that form.
 */
#include "tune/cal_info.h"

namespace th {
namespace {

using Labels = std::array<std::string_view, kTableCells>;

// The Labels type sizes each array at kTableCells texts, one per table cell. They are shown
// exactly as given, and nothing is read from the image for them.
constexpr Labels kTpsLabels{"0", "6.25", "12.5", "18.75", "25", "31.25", "37.5", "43.75", "50",
    "56.25", "62.5", "68.75", "75", "81.25", "87.5", "93.75", "100"};
constexpr Labels kRpmLabels{"0", "400", "800", "1200", "1600", "2000", "2400", "2800", "3200",
    "3600", "4000", "4400", "4800", "5200", "5600", "6000", "6400"};
constexpr Labels kEthanolLabels{"128", "132", "136", "140", "144", "148", "152", "156", "160",
    "164", "168", "172", "176", "180", "184", "188", "192"};
constexpr Labels kAirTempLabels{"-46", "-13", "10", "26", "39", "51", "63", "72", "81", "92", "102",
    "115", "129", "149", "172", "216", "306"};
constexpr Labels kCoolantLabels{"-40", "-19", "3", "25", "46", "68", "90", "112", "133", "154",
    "176", "198", "219", "241", "262", "284", "306"};
constexpr Labels kAirflowLabels{"0", "3", "6", "9", "12", "15", "18", "21", "24", "27", "30", "33",
    "36", "39", "42", "45", "48"};
constexpr Labels kOffsetLabels{"0", "1.56", "3.12", "4.68", "6.25", "7.82", "9.36", "10.92", "12.5",
    "14.0", "15.6", "17.2", "18.7", "20.3", "21.9", "23.5", "25.5"};

// Tables are listed in table-number order, not address order. The addresses step by 17 from 1513
// (cal_address::kTables), so the thirteen tables fill bytes 1513 through 1733 without gaps. The
// code field picks the scaling: with code 1 a byte of 255 shows 255 * 100 / 255 = 100, and with
// code 15 a byte of 90 shows 30.
constexpr std::array<CalTableInfo, kTableCount> kTables{{
    {1649, kTableCells, 0, 127, 1, kTpsLabels, "Boost DC vs TPS %", "BST_T"},
    {1666, kTableCells, 0, 127, 1, kRpmLabels, "Boost DC vs RPM", "BST_R"},
    {1683, kTableCells, 0, 127, 1, kEthanolLabels, "Additional Boost DC due to Ethanol content BLM",
        "BST_Alc"},
    {1700, kTableCells, 0, 127, 15, kEthanolLabels,
        "Additional Spark Advance due to E85 content BLM", "SPK_Alc"},
    {1513, kTableCells, -50, 50, 10, kAirTempLabels, "Density Compensation vs Air Temp", "AirT"},
    {1615, kTableCells, -50, 50, 10, kCoolantLabels, "Density Compensation vs Coolant Temp",
        "CoolT"},
    {1632, kTableCells, 0, 127, 1, kAirflowLabels, "Density Contribution of Air Temp vs Airflow",
        "Blend"},
    {1717, kTableCells, 128, 180, 0, kTpsLabels, "Fuel Comp BLM vs Ethanol%", "ETH_C"},
    {1530, kTableCells, 0, 6, 5, kOffsetLabels, "Set the Offset Parameter to 5 to use.",
        "Inj_Offst"},
    {1547, kTableCells, 0, 6, 5, kOffsetLabels, "Set the Offset Parameter to 15 to use.", "Inj_O1"},
    {1564, kTableCells, 0, 6, 5, kOffsetLabels, "Set the Offset Parameter to 25 to use.", "Inj_O2"},
    {1581, kTableCells, 0, 6, 5, kOffsetLabels, "Set the Offset Parameter to 35 to use.", "Inj_O3"},
    {1598, kTableCells, 0, 6, 5, kOffsetLabels, "Set the Offset Parameter to 45 to use.", "Inj_O4"},
}};

// The index field equals the array position, so CalParams()[k] describes byte k of the parameter
// block. Upper limits follow the scaling: Rev Limit uses code 11, so byte 255 shows 255 * 25 =
// 6375. Code 0 entries show the byte in general format, because ParamDisplayDecimals gives no
// decimals for that code.
constexpr std::array<CalParamInfo, kParamCount> kParams{{
    {0, "Fan idle compensation", -10, 15, 1, 10},
    {1, "Airflow Mode", 0, 5, 0, 0},
    {2, "Injector PPH", 0, 220, 0, 0},
    {3, "Boost Solenoid DC (1/2)", 0, 255, 1, 1},
    {4, "Injector Offset", 0, 49, 0, 0},
    {5, "Boost DC (3rd gear)", 0, 255, 1, 1},
    {6, "Fan Temp (Degrees F)", 100, 220, 0, 0},
    {7, "Boost DC (4th gear)", 0, 255, 1, 1},
    {8, "3rd gear TCC MPH", 30, 80, 0, 0},
    {9, "crank fuel trim", -50, 50, 1, 10},
    {10, "4th Gear TCC MPH", 37, 80, 0, 0},
    {11, "Lean Cruise AFR", 13, 18, 1, 4},
    {12, "WOT TCC MPH", 50, 150, 0, 0},
    {13, "Lean Cruise min MPH", 0, 150, 0, 0},
    {14, "Lean Cruise Max MAP", 0, 150, 0, 0},
    {15, "Timing reference adjust", -6, 6, 1, 14},
    {16, "Cylinder 1 fuel trim", 0, 20, 0, 1},
    {17, "Cylinder 2 fuel trim", 0, 20, 0, 1},
    {18, "Cylinder 3 fuel trim", 0, 20, 0, 1},
    {19, "Cylinder 4 fuel trim", 0, 20, 0, 1},
    {20, "Cylinder 5 fuel trim", 0, 20, 0, 1},
    {21, "Cylinder 6 fuel trim", 0, 20, 0, 1},
    {22, "Rev Limit (0=disable)", 0, 6375, 0, 11},
    {23, "Options", 0, 255, 0, 0},
    {24, "TPS max for PT TCC", 0, 5, 0, 12},
    {25, "Spool mode Max MAP", 0, 255, 0, 0},
    {26, "Spool mode time limit", 0, 4, 0, 13},
    {27, "DFCO Enable RPM", 1200, 4000, 0, 11},
    {28, "DFCO Disable RPM", 1000, 3000, 0, 11},
    {29, "DFCO Enable Delay", 0, 4, 0, 13},
    {30, "DFCO Enable MPH", 0, 255, 0, 0},
    {31, "Overboost Immediate PSI", 0, 128, 1, 8},
    {32, "Overboost Delayed PSI", 0, 128, 1, 8},
    {33, "Overboost Delay", 0, 5, 1, 13},
}};

} // namespace

std::span<const CalTableInfo, kTableCount> CalTables()
{
    return kTables;
}

std::span<const CalParamInfo, kParamCount> CalParams()
{
    return kParams;
}

std::string_view TrimmedParamName(const CalParamInfo& param)
{
    // Dropping the first character removes the leading space that every CalParamName puts there.
    std::string_view name = param.name.view().substr(1);
    // find_last_not_of returns npos for an all-space name, and npos + 1 wraps to 0, which gives an
    // empty result. For " Airflow Mode" padded to 24 characters, 12 characters are kept.
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

} // namespace th
