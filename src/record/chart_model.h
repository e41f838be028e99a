#pragma once

#include "base/modes.h"
#include "record/chart_channel_menu.h"
#include "record/chart_channels.h"
#include "record/chart_count.h"
#include "record/chart_history.h"
#include "record/chart_pacing.h"
#include "record/review_cursor.h"
#include "record/review_follower.h"
#include "record/review_scroll.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace th {

class ChannelCatalogue;
class ChartReadout;
class ChartView;
class Converter;
class FrameRing;
class FrameStore;

// What the charts read: the catalogue and its conversions, the live ring and the store.
struct ChartSources {
    const ChannelCatalogue& catalogue;
    const Converter& converter;
    const FrameRing& ring;
    const FrameStore& store;
};

struct ChartScale {
    float top = 0.0f;
    float bottom = 0.0f;
};

// The four strip charts of the Graph page: their channels, history, pacing, review window and
// cursor, drawn through ChartView and ChartReadout. Functions that pick a frame to show
// return its store index; the caller then runs LoadReviewFrame on it.
class ChartModel {
public:
    explicit ChartModel(const ChartSources& sources);
    ChartModel(const ChartModel&) = delete;
    ChartModel& operator=(const ChartModel&) = delete;

    // A null pointer keeps that chart or read-out drawing nowhere.
    void AttachViews(const std::array<ChartView*, kChartCount>& charts,
        const std::array<ChartReadout*, kChartCount>& readouts);
    // Told of every review redraw and chart clear; it must outlive the model.
    void AddFollower(ReviewFollower& follower) { followers_.push_back(&follower); }

    [[nodiscard]] ChartChannels& Channels() { return channels_; }
    [[nodiscard]] const ChartChannels& Channels() const { return channels_; }
    [[nodiscard]] const ChartHistory& History() const { return history_; }
    [[nodiscard]] const ChartPacing& Pacing() const { return pacing_; }
    [[nodiscard]] const ReviewCursor& Cursor() const { return cursor_; }
    [[nodiscard]] const ReviewScroll& Scroll() const { return scroll_; }
    [[nodiscard]] float CurrentValue(int c) const;
    [[nodiscard]] ChartScale Scale(int c) const;
    [[nodiscard]] int ViewPosition() const { return scroll_.Position(); }

    // Chart clear: x range 0 ... 400, lines cleared.
    void ClearCharts();
    // Chart set-up from each chart's channel: read-out label and decimals, caption, scale,
    // axis decimals, value range, grid; repaint.
    void SetUpCharts();
    // Each chart's value of the frame on display, into its read-out.
    void ReadOuts(const std::uint8_t* frameOnDisplay);
    // After the displays of a stored frame.
    void StoreHistory(int ringIndex);
    // After every stored frame.
    void Pace(int graphSkip) { pacing_.AfterFrame(graphSkip); }

    // When the event queue runs empty: applies channel changes, then the live redraw when due.
    void IdleUpdate(
        OperatingMode mode, int ringIndex, int ringFill, const std::uint8_t* frameOnDisplay);

    // Chart c from the store, records p ... p + 399 at x p ... p + 399.
    void ReviewRedraw(int c);
    void ReviewRedrawAll();

    // The review scroll bar: shown by Review and Load, reset by Monitor.
    void ShowScrollBar(int maximum) { scroll_.Show(maximum); }
    void ResetScrollBar() { scroll_.Reset(); }
    // The scroll bar moved (or a key moved it); acts only in review.
    void Scroll1Change(int position, OperatingMode mode);
    void ScrollHome(OperatingMode mode);
    void ScrollEnd(OperatingMode mode, std::uint32_t recordCount);
    void ScrollPageDown(OperatingMode mode);
    void ScrollPageUp(OperatingMode mode);

    // Mouse in chart k (0-3), x in chart units.
    [[nodiscard]] std::optional<std::uint32_t> MouseLeft(int k, double x, OperatingMode mode);
    [[nodiscard]] std::optional<std::uint32_t> CursorDrag(int k, double x, OperatingMode mode);
    // Right button: the menu to open at the pointer.
    [[nodiscard]] ChannelMenu OpenChannelMenu(int k, bool correctionAvailable);
    void ChartMenuClick(int tag) { channels_.MenuClick(tag); }

    // Keys.
    [[nodiscard]] std::optional<std::uint32_t> CenterCursor(OperatingMode mode); // C
    [[nodiscard]] std::optional<std::uint32_t> CursorLeft(OperatingMode mode);
    [[nodiscard]] std::optional<std::uint32_t> CursorRight(
        OperatingMode mode, std::uint32_t recordCount);
    // Z: the frame whose time becomes TimeOrigin before it is shown again.
    [[nodiscard]] std::optional<std::uint32_t> TimeZeroFrame(OperatingMode mode) const;
    void NextChannel(int c, bool previous) { channels_.Step(c, previous); }
    // A record picked outside the charts (a marker, a point of the X-Y view): in review, the
    // window scrolls to centre it when it is not in view, and the cursors stand on it.
    [[nodiscard]] std::optional<std::uint32_t> CursorToRecord(
        std::uint32_t record, OperatingMode mode, std::uint32_t recordCount);

    // The Monitor command: cursors hidden, charts 2-4 deaf to the mouse.
    void HideCursors();

    // Panel 3 while reviewing with the cursor shown; nothing otherwise.
    [[nodiscard]] std::optional<std::string_view> ReviewPositionText(
        OperatingMode mode, std::uint32_t recordCount);

private:
    void LiveRedraw(int ringIndex, int ringFill);
    void ApplyChannelChanges(OperatingMode mode, int ringFill, const std::uint8_t* frameOnDisplay);
    void SetXRange(int c, double lo, double hi);
    void EnableCursors();
    void ShowCursorX();
    std::uint32_t PlaceCursor(int k, double x);

    ChartSources sources_;
    std::array<ChartView*, kChartCount> charts_{};
    std::array<ChartReadout*, kChartCount> readouts_{};
    ChartChannels channels_;
    ChartHistory history_;
    ChartPacing pacing_;
    ReviewCursor cursor_;
    ReviewScroll scroll_;
    std::array<float, kChartCount> current_{};
    std::array<ChartScale, kChartCount> scale_{};
    std::array<double, kChartCount> xLo_{};
    std::array<double, kChartCount> xHi_{};
    // One window of values per chart, reused by every redraw.
    std::array<ChartHistory::Values, kChartCount> scratch_{};
    std::string positionText_;
    std::vector<ReviewFollower*> followers_;
};

} // namespace th
