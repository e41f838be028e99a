#pragma once

#include <array>

namespace th {

// Coolant temperature, degF, at raw 0, 16, ..., 256. The eighth point really is 112.2.
inline constexpr std::array<float, 17> kCoolantTable{-40.0f, -18.4f, 3.2f, 24.8f, 46.4f, 68.0f,
    89.6f, 112.2f, 132.8f, 154.4f, 176.0f, 197.6f, 219.2f, 240.8f, 262.4f, 284.0f, 305.6f};

// ECM intake air temperature, degF, at raw 0, 16, ..., 256.
inline constexpr std::array<float, 17> kIntakeAirTable{-146.2f, -13.0f, 10.4f, 26.6f, 39.2f, 51.8f,
    62.6f, 71.6f, 80.6f, 91.4f, 102.2f, 114.8f, 129.2f, 149.0f, 172.4f, 215.6f, 305.6f};

// Air temperature sensor on analog input 4 or 5, degF, at reading 0, 4096, ..., 65536.
inline constexpr std::array<float, 17> kAirTempSensorTable{212.0f, 203.49f, 172.71f, 146.14f,
    128.62f, 115.03f, 102.54f, 91.8f, 81.59f, 71.76f, 61.72f, 51.31f, 41.05f, 27.91f, 12.83f,
    -13.0f, -40.0f};

// Non-linear wideband controller, AFR at every 2048 scaled counts.
inline constexpr std::array<float, 33> kZeitronixTable{9.7f, 9.7f, 9.9f, 10.1f, 10.3f, 10.5f, 10.7f,
    11.0f, 11.4f, 11.7f, 12.1f, 12.4f, 12.8f, 13.2f, 13.7f, 14.2f, 14.7f, 15.6f, 16.9f, 18.5f,
    18.8f, 19.9f, 21.2f, 21.2f, 21.2f, 21.2f, 21.2f, 21.2f, 21.2f, 21.2f, 21.2f, 21.2f, 21.2f};

// Older wideband controller, AFR at every 2048 scaled counts.
inline constexpr std::array<float, 33> kFjoLegacyTable{9.847839f, 9.847839f, 9.847839f, 9.847839f,
    9.847839f, 9.847839f, 10.361599f, 10.709886f, 11.054318f, 11.446301f, 11.876664f, 12.314901f,
    12.738f, 13.148861f, 13.58431f, 14.1126995f, 14.82111f, 15.79213f, 17.070244f, 18.617792f,
    20.260544f, 20.260544f, 20.260544f, 20.260544f, 20.260544f, 20.260544f, 20.260544f, 20.260544f,
    20.260544f, 20.260544f, 20.260544f, 20.260544f, 20.260544f};

} // namespace th
