/*
 * Builds the true VE table from the default calibration or from the first 289 bytes of a
 * calibration file. Each byte is halved to give a percent, so byte 160 becomes 80 %.
 */
#include "sim/true_ve.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace th {
namespace {

constexpr std::size_t kMapCells = 289;
constexpr std::size_t kCalFileSize = 8192;

} // namespace

TrueVe builtInTrueVe()
{
    const CalibrationImage image = defaultCalibrationImage();
    TrueVe truth;
    for (std::size_t c = 0; c < kMapCells; ++c) {
        // Cells run 17 to a row, so cell 70 is in row 4 and falls in the raised band.
        const int row = static_cast<int>(c / 17);
        const bool band = row >= kTrueVeBandFirstRow && row <= kTrueVeBandLastRow;
        truth.cells[c] = image[c] * 0.5 * (band ? kTrueVeBandFactor : 1.0);
    }
    return truth;
}

std::optional<TrueVe> readTrueVe(const std::filesystem::path& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    const std::vector<char> bytes(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != kCalFileSize) {
        error = path.string() + " is not a calibration file of 8192 bytes";
        return std::nullopt;
    }
    TrueVe truth;
    // The unsigned char cast keeps bytes above 127 positive where char is signed.
    for (std::size_t c = 0; c < kMapCells; ++c)
        truth.cells[c] = static_cast<unsigned char>(bytes[c]) * 0.5;
    return truth;
}

} // namespace th
