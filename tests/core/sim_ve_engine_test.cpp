// The simulated engine with a true VE: its frames carry the mixture the calibration's VE map
// gives against the truth, to the last bit.
#include "base/atomic_file.h"
#include "frame/prepare_frame.h"
#include "sim/covering_drive.h"
#include "sim/logger_sim.h"
#include "tune/ve_sample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace th {
namespace {

namespace fs = std::filesystem;

// actual / target x (1 + correction) of the frame the logger would send at ms.
double MixtureError(const LoggerSim& logger, std::uint32_t ms)
{
    std::vector<std::uint8_t> frame = logger.frameAt(ms);
    PrepareFrame(frame.data(), static_cast<int>(frame.size()), 0);
    const Settings settings;
    VeSampleReader reader(settings);
    const VeSample s = reader.read(frame.data());
    return s.actualAfr / s.targetAfr * (1 + s.correction / 100);
}

TEST(SimVeEngine, TheMixtureIsOffByAsMuchAsTheMapIsOffTheTruth)
{
    SimOptions options;
    options.coveringDrive = true;
    options.trueVe = builtInTrueVe();
    const LoggerSim logger(options);
    // 35 kPa while the first sweep runs: below the band, the map is right.
    EXPECT_NEAR(MixtureError(logger, 5000), 1.0, 1e-4);
    // The fifth pressure step, 95 kPa, sweeps inside the band: 12 % lean, the closed loop
    // making up half of it.
    const std::uint32_t inBand = 8 * (CoveringDrive::kSweepMs + CoveringDrive::kStepMs) + 5000;
    EXPECT_NEAR(MixtureError(logger, inBand), 1.12, 1e-4);
    EXPECT_EQ(logger.frameAt(inBand)[117], 128 + 8) << "6 % of the 12 % in steps of 0.78125";
}

TEST(SimVeEngine, ACalibrationFilesVeMapIsTheTruth)
{
    const fs::path file
        = fs::temp_directory_path() / ("th_true_ve_" + std::to_string(std::random_device{}()));
    CalibrationImage image = defaultCalibrationImage();
    std::vector<std::uint8_t> block(image.begin(), image.end());
    block.resize(8192, 0);
    ASSERT_TRUE(WriteFileAtomically(file, {std::span<const std::uint8_t>(block)}).ok);
    std::string error;
    const auto truth = readTrueVe(file, error);
    ASSERT_TRUE(truth) << error;
    EXPECT_EQ(truth->cells[20], image[20] * 0.5);

    ASSERT_TRUE(WriteFileAtomically(file, {std::span<const std::uint8_t>(block).first(100)}).ok);
    EXPECT_FALSE(readTrueVe(file, error));
    EXPECT_NE(error.find("8192"), std::string::npos) << error;
    fs::remove(file);
    EXPECT_FALSE(readTrueVe(file, error));
}

} // namespace
} // namespace th
