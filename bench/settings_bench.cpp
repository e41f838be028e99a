// Reading and writing the settings file when it has grown large: the real keys at the end of
// a file full of sections and keys the program does not know. The file sizes grow by four
// each step, so a linear reader's times grow by four as well.
#include "settings/settings_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class BenchIni {
public:
    explicit BenchIni(std::size_t bytes)
    {
        fs::create_directories(dir_);
        const th::SettingsFile file(path_);
        if (!file.Write(th::Settings{}))
            return;
        std::ifstream in(path_, std::ios::binary);
        const std::string known{std::istreambuf_iterator<char>(in), {}};
        // Up to the size given, never past the largest file the reader takes.
        std::string text;
        for (int section = 0;; ++section) {
            std::string block = "[Other" + std::to_string(section) + "]\n";
            for (int key = 0; key < 20; ++key)
                block += "Key" + std::to_string(key) + "=some value " + std::to_string(key) + "\n";
            if (text.size() + block.size() + known.size() > bytes)
                break;
            text += block;
        }
        std::ofstream(path_, std::ios::binary) << text << known;
    }
    ~BenchIni()
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    BenchIni(const BenchIni&) = delete;
    BenchIni& operator=(const BenchIni&) = delete;

    [[nodiscard]] const fs::path& Path() const { return path_; }

private:
    fs::path dir_ = fs::temp_directory_path() / ("th_settings_bench_" + std::to_string(::getpid()));
    fs::path path_ = dir_ / "Tallyhawk.INI";
};

void BM_ReadSettings(benchmark::State& state)
{
    const BenchIni ini(static_cast<std::size_t>(state.range(0)) * 1024);
    const th::SettingsFile file(ini.Path());
    th::Settings settings;
    th::SettingsState settingsState;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.Read(settings, true, settingsState));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
}
BENCHMARK(BM_ReadSettings)->RangeMultiplier(4)->Range(16, 1024)->Unit(benchmark::kMillisecond);

void BM_WriteSettings(benchmark::State& state)
{
    const BenchIni ini(static_cast<std::size_t>(state.range(0)) * 1024);
    const th::SettingsFile file(ini.Path());
    th::Settings settings;
    for (auto _ : state) {
        settings.barometer += 0.5f; // a value that changes, as at every exit
        benchmark::DoNotOptimize(file.Write(settings));
    }
}
BENCHMARK(BM_WriteSettings)->RangeMultiplier(4)->Range(16, 1024)->Unit(benchmark::kMillisecond);

} // namespace
