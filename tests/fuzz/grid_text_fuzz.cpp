// Feeds arbitrary bytes to the map editor's paste as clipboard text: the first byte picks the
// grid (a map or a table) and the cell the paste starts at; the rest is the text. A paste only
// ever changes bytes of its grid, within its limits, and what it stored copies and pastes back
// unchanged.
#include "tune/grid_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const th::CalGrid grid
        = (choice & 0x80) != 0 ? th::CalGrid::table(choice % 13) : th::CalGrid::map(choice % 3);
    // Every cell within the limits, so a copy reads back as it stands.
    std::array<std::uint8_t, th::kCalImageSize> image{};
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.cols(); ++c)
            image[static_cast<std::size_t>(grid.address(r, c))] = grid.nearestByte(grid.lower());
    }
    const th::ParsedPaste parsed = th::ParseGridText(text);
    if (parsed.values.has_value() == parsed.error.has_value())
        __builtin_trap();
    if (!parsed.values)
        return 0;
    const int row = (choice >> 3) % grid.rows();
    const int col = choice % grid.cols();
    const th::GridEdit edit = th::PasteIntoGrid(grid, image, row, col, *parsed.values);
    const th::GridRect whole = grid.whole();
    for (const th::CellChange& change : edit.changes) {
        const double shown = grid.decoded(change.after);
        if (shown < grid.lower() - 0.5 || shown > grid.upper() + 0.5)
            __builtin_trap();
        image[static_cast<std::size_t>(change.address)] = change.after;
    }
    const auto before = image;
    const th::ParsedPaste again = th::ParseGridText(th::CopySelectionText(grid, image, whole));
    if (!again.values || !th::PasteIntoGrid(grid, image, 0, 0, *again.values).empty())
        __builtin_trap();
    for (std::size_t k = 0; k < image.size(); ++k) {
        if (image[k] != before[k])
            __builtin_trap();
    }
    return 0;
}
