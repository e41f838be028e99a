// Save, load and text export of a full 100000-record log, each beside a plain copy of the same
// bytes on the same run.
#include "logfile/header_compose.h"
#include "logfile/log_loader.h"
#include "logfile/log_writer.h"
#include "logfile/text_export.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Built once per process: a store of kLogStoreBytes seeded random bytes and a composed header,
// written to source.dat, which the copy and load benchmarks read; the destructor removes the whole
// directory.
struct BenchLog {
    BenchLog()
    {
        std::mt19937 random(5);
        for (auto& b : store)
            b = static_cast<std::uint8_t>(random());
        fs::create_directories(dir);
        th::ComposeHeader(header, "Bench", th::CommentRule::KeepWhenEmpty, false, {}, 0);
        (void)th::WriteLogFile(source, header, {}, store);
    }
    ~BenchLog()
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(dir, ec);
    }
    // Copies are deleted because each copy would remove the same directory when destroyed.
    BenchLog(const BenchLog&) = delete;
    BenchLog& operator=(const BenchLog&) = delete;
    // The process id keeps two benchmark processes from sharing one directory; dir is declared
    // before source, and members are built in declaration order, so source can use it.
    fs::path dir = fs::temp_directory_path() / ("th_logfile_bench_" + std::to_string(::getpid()));
    fs::path source = dir / "source.dat";
    th::LogHeader header = th::LogHeader::Initial();
    std::vector<std::uint8_t> store = std::vector<std::uint8_t>(th::kLogStoreBytes);
};

BenchLog& Log()
{
    // A function-local static is built by the first benchmark that asks for it and destroyed at
    // program exit.
    static BenchLog log;
    return log;
}

// A plain copy: read the whole file and write it out again, with or without flushing it to the
// disk before closing (the save flushes; compare it with the flushed copy).
void PlainFileCopy(benchmark::State& state, bool flush)
{
    BenchLog& log = Log();
    std::vector<std::uint8_t> buffer(th::kLogHeaderSize + th::kLogStoreBytes);
    for (auto _ : state) {
        std::FILE* in = std::fopen(log.source.c_str(), "rb");
        // n is the count of bytes actually read, so only those are written out.
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        std::fclose(in);
        std::FILE* out = std::fopen((log.dir / "copy.dat").c_str(), "wb");
        std::fwrite(buffer.data(), 1, n, out);
        // fflush hands the stdio buffer to the system first; fsync alone would not reach bytes
        // still held in that buffer.
        std::fflush(out);
        if (flush)
            ::fsync(::fileno(out));
        std::fclose(out);
    }
}

void BM_PlainFileCopy(benchmark::State& state)
{
    PlainFileCopy(state, false);
}
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond);

void BM_PlainFileCopyFsync(benchmark::State& state)
{
    PlainFileCopy(state, true);
}
BENCHMARK(BM_PlainFileCopyFsync)->Unit(benchmark::kMillisecond);

void BM_SaveLog(benchmark::State& state)
{
    BenchLog& log = Log();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            th::WriteLogFile(log.dir / "saved.dat", log.header, {}, log.store));
}
BENCHMARK(BM_SaveLog)->Unit(benchmark::kMillisecond);

void BM_LoadLog(benchmark::State& state)
{
    BenchLog& log = Log();
    // The buffers are made once outside the loop, so only the load and the recomputation are
    // timed.
    std::vector<std::uint8_t> store(th::kLogStoreBytes);
    th::LogHeader header;
    for (auto _ : state) {
        benchmark::DoNotOptimize(th::LoadLogFile(log.source, header, store));
        // Recomputing the duty ratios is part of each timed load.
        th::RecomputeDutyRatios(store);
    }
}
BENCHMARK(BM_LoadLog)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state)
{
    BenchLog& log = Log();
    const th::Settings settings;
    for (auto _ : state)
        benchmark::DoNotOptimize(th::WriteTextExport(
            log.dir / "export.csv", log.store, {0, th::kLogRecordLimit}, settings, 0.0f));
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

} // namespace
