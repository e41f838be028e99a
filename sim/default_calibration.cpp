#include "sim/default_calibration.h"

#include <algorithm>
#include <cstddef>

namespace th {

namespace {

constexpr std::size_t kVeMap = 0;
constexpr std::size_t kSparkMap = 289;
constexpr std::size_t kAfrMap = 578;
constexpr std::size_t kRowAxis = 1445;
constexpr std::size_t kColumnAxis = 1479;
constexpr std::size_t kTables = 1513;
constexpr std::size_t kCells = 17;
constexpr std::size_t kTableCount = 13;

std::uint8_t toByte(double v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

void put16(CalibrationImage& image, std::size_t at, unsigned value)
{
    image[at] = static_cast<std::uint8_t>(value >> 8);
    image[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Rows are manifold pressure (20 to 260 kPa, stored × 100), columns engine speed (0 to 6400).
void putAxes(CalibrationImage& image)
{
    for (std::size_t j = 0; j < kCells; ++j) {
        put16(image, kRowAxis + 2 * j, static_cast<unsigned>(2000 + 1500 * j));
        put16(image, kColumnAxis + 2 * j, static_cast<unsigned>(400 * j));
    }
}

void putMaps(CalibrationImage& image)
{
    for (std::size_t j = 0; j < kCells; ++j) {
        const double load = static_cast<double>(j) / 16.0;
        for (std::size_t i = 0; i < kCells; ++i) {
            const double speed = static_cast<double>(i) / 16.0;
            const double torquePeak = 1.0 - 4.0 * (speed - 0.55) * (speed - 0.55);
            const std::size_t cell = kCells * j + i;
            image[kVeMap + cell] = toByte((40 + 45 * load * torquePeak + 10 * speed) * 2);
            image[kSparkMap + cell] = toByte((44 - 26 * load + 4 * speed - 15) * 3);
            image[kAfrMap + cell]
                = toByte((load > 0.4 ? 14.7 - 3.6 * (load - 0.4) / 0.6 : 14.7) * 10);
        }
    }
}

// One value per cell position x (0 to 1), for the tables in the order they are stored.
double tableValue(std::size_t slot, double x)
{
    switch (slot) {
    case 0: // density against air temperature
        return 128 + 20 * (0.5 - x);
    case 6: // density against coolant temperature
        return 128 + 10 * (0.5 - x);
    case 7: // blend of air temperature by airflow, up to 50 %
        return 127 * x;
    case 8: // boost duty by throttle
        return 255 * x;
    case 9: // boost duty by engine speed
        return 255 * (0.3 + 0.5 * x);
    case 10: // extra boost duty for ethanol
        return 26 * x;
    case 11: // extra spark for ethanol, up to 6 degrees
        return 18 * x;
    case 12: // fuel for ethanol content
        return 128 + 50 * x;
    default: // injector offsets against battery voltage
        return 100 - 70 * x;
    }
}

void putTables(CalibrationImage& image)
{
    for (std::size_t t = 0; t < kTableCount; ++t) {
        for (std::size_t i = 0; i < kCells; ++i)
            image[kTables + kCells * t + i] = toByte(tableValue(t, static_cast<double>(i) / 16.0));
    }
}

} // namespace

CalibrationImage defaultCalibrationImage()
{
    CalibrationImage image;
    // Areas the console does not interpret still carry something recognisable.
    for (std::size_t a = 0; a < image.size(); ++a)
        image[a] = static_cast<std::uint8_t>(a * 7 + 3);
    putMaps(image);
    putAxes(image);
    putTables(image);
    return image;
}

ParameterBlock defaultParameterBlock()
{
    return {128, 0, 42, 128, 5, 140, 205, 150, 45, 128, 50, 155, 100, 45, 60, 128, 0, 0, 0, 0, 0, 0,
        248, 0, 102, 100, 100, 72, 48, 50, 25, 40, 36, 50, 0};
}

} // namespace th
