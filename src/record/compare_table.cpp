/*
 * Turns RunCompare readings at cursors A and B into rows of fixed-point texts. The first row is
 * time in seconds at three decimals, then one row per chart channel using its long name and
 * display decimals. Each row's eight cells follow the order of the column titles.
 */
#include "record/compare_table.h"

#include "base/number_format.h"
#include "frame/channel_catalogue.h"
#include "record/chart_text.h"
#include "record/run_compare.h"

#include <optional>

namespace th {
namespace {

constexpr int kTimeDecimals = 3;

// A missing reading becomes an empty cell rather than a number.
std::string CompareNumber(std::optional<float> value, int decimals)
{
    if (!value)
        return {};
    char digits[32];
    const std::size_t n = FormatFixed(*value, decimals, digits);
    return std::string(digits, n);
}

// The cell order must match CompareColumnTitles; changing one without the other puts values under
// the wrong titles.
std::array<std::string, kCompareColumns> CompareCells(
    const CompareReading& a, const CompareReading& b, const CompareReading& span, int decimals)
{
    return {CompareNumber(a.main, decimals), CompareNumber(a.ghost, decimals),
        CompareNumber(a.difference, decimals), CompareNumber(b.main, decimals),
        CompareNumber(b.ghost, decimals), CompareNumber(b.difference, decimals),
        CompareNumber(span.main, decimals), CompareNumber(span.ghost, decimals)};
}

} // namespace

const std::array<std::string, kCompareColumns>& CompareColumnTitles()
{
    static const std::array<std::string, kCompareColumns> titles{"A main", "A ghost",
        "A ghost - main", "B main", "B ghost", "B ghost - main", "B - A main", "B - A ghost"};
    return titles;
}

std::vector<CompareRow> CompareTable(const RunCompare& compare, const ChannelCatalogue& catalogue,
    const std::array<int, kChartCount>& channels)
{
    std::vector<CompareRow> rows;
    const CompareReading ta = compare.Time(CompareCursor::A);
    const CompareReading tb = compare.Time(CompareCursor::B);
    CompareReading timeSpan;
    // A span needs both cursors' times in the same run, so if only A has a ghost time, the ghost
    // span stays empty. For example, A at 1.250 s and B at 3.000 s give 1.750.
    if (ta.main && tb.main)
        timeSpan.main = *tb.main - *ta.main;
    if (ta.ghost && tb.ghost)
        timeSpan.ghost = *tb.ghost - *ta.ghost;
    rows.push_back({"Time s", CompareCells(ta, tb, timeSpan, kTimeDecimals)});
    for (const int channel : channels) {
        const ChannelRecord& entry = catalogue.Entry(channel);
        rows.push_back({std::string(TrimmedText(entry.longName.View())),
            CompareCells(compare.Reading(channel, CompareCursor::A),
                compare.Reading(channel, CompareCursor::B), compare.Span(channel),
                entry.displayDecimals)});
    }
    return rows;
}

} // namespace th
