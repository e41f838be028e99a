#pragma once

#include "record/chart_count.h"
#include "record/event_marker.h"
#include "record/review_follower.h"
#include "record/run_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace th {

class ChannelCatalogue;
class ChartView;
class Converter;
class FrameStore;

enum class CompareCursor { A, B };

// One channel at one compare cursor, in both runs.
struct CompareReading {
    std::optional<float> main;
    std::optional<float> ghost;
    std::optional<float> difference; // ghost - main
};

// A second log held beside the store as a ghost run: the ghost record shown beside main record
// i is the one nearest in time to i's time moved by the alignment. Draws the ghost under the
// review charts and the compare cursors A and B, and reads both runs' values at the cursors.
class RunCompare final : public ReviewFollower {
public:
    RunCompare(
        const ChannelCatalogue& catalogue, const Converter& converter, const FrameStore& store);
    RunCompare(const RunCompare&) = delete;
    RunCompare& operator=(const RunCompare&) = delete;

    // A null pointer draws nowhere.
    void AttachViews(const std::array<ChartView*, kChartCount>& charts);

    // The ghost's whole records (the bytes' size is a multiple of 128), aligned on time zero,
    // with the markers kept beside its log.
    void AdoptGhost(
        std::vector<std::uint8_t> records, std::string name, std::vector<EventMarker> markers = {});
    void ClearGhost();
    [[nodiscard]] bool HasGhost() const { return !ghost_.Empty(); }
    [[nodiscard]] const std::string& GhostName() const { return ghostName_; }
    [[nodiscard]] RunRecords Main() const;
    [[nodiscard]] const RunRecords& Ghost() const { return ghost_; }
    [[nodiscard]] const std::vector<EventMarker>& GhostMarkers() const { return ghostMarkers_; }

    // Each run's first record at the same time.
    void AlignOnTimeZero() { AlignOn(0.0, 0.0); }
    // mainSeconds into the main run stands beside ghostSeconds into the ghost (both counted
    // from each run's first record): a marker's time in each, or any chosen pair.
    void AlignOn(double mainSeconds, double ghostSeconds);
    // Main record mainRecord beside ghost record ghostRecord (a marker's in each run); false,
    // and the alignment kept, when either is beyond its run.
    bool AlignOnRecords(std::uint32_t mainRecord, std::uint32_t ghostRecord);
    [[nodiscard]] double MainAnchor() const { return mainAnchor_; }
    [[nodiscard]] double GhostAnchor() const { return ghostAnchor_; }
    [[nodiscard]] std::optional<std::uint32_t> GhostRecordFor(std::uint32_t mainRecord) const;

    // A cursor stands on a main record; the ghost's is the one aligned with it.
    void SetCursor(CompareCursor which, std::uint32_t mainRecord);
    void ClearCursors();
    [[nodiscard]] std::optional<std::uint32_t> Cursor(CompareCursor which) const;

    [[nodiscard]] std::optional<float> MainValue(int channel, std::uint32_t record) const;
    [[nodiscard]] std::optional<float> GhostValue(int channel, std::uint32_t mainRecord) const;
    [[nodiscard]] CompareReading Reading(int channel, CompareCursor which) const;
    // B - A in each run.
    [[nodiscard]] CompareReading Span(int channel) const;
    // Seconds from each run's first record at a cursor, as a reading (difference ghost - main).
    [[nodiscard]] CompareReading Time(CompareCursor which) const;

    // ReviewFollower
    void ReviewRedrawn(int chart, int channel, int position) override;
    void ChartsCleared() override;

private:
    struct ChartWindow {
        bool shown = false;
        int channel = 0;
        int position = 0;
    };

    [[nodiscard]] float ValueOf(int channel, const std::uint8_t* record) const;
    void DrawGhost(std::size_t c);
    void DrawCursors(std::size_t c);
    void RedrawShown();

    const ChannelCatalogue& catalogue_;
    const Converter& converter_;
    const FrameStore& store_;
    std::array<ChartView*, kChartCount> charts_{};
    std::array<ChartWindow, kChartCount> windows_{};
    std::vector<std::uint8_t> ghostBytes_;
    RunRecords ghost_;
    std::string ghostName_;
    std::vector<EventMarker> ghostMarkers_;
    double mainAnchor_ = 0.0;
    double ghostAnchor_ = 0.0;
    std::optional<std::uint32_t> cursorA_;
    std::optional<std::uint32_t> cursorB_;
    std::vector<float> scratch_;
};

[[nodiscard]] CompareReading Difference(std::optional<float> main, std::optional<float> ghost);

} // namespace th
