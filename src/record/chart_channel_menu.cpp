/*
 * Builds the chart channel menu from a fixed caption list, one item per catalogue channel in
 * catalogue order. The opened variant then swaps the first three captions for the catalogue's
 * current short names.
 */
#include "record/chart_channel_menu.h"

#include "record/chart_text.h"

namespace th {
namespace {

constexpr int kAnalogItems = 3;

// clang-format off
constexpr std::array<std::string_view, kCatalogueSize> kCaptions{
    "Input4", "Input5", "IAT", "A/F Ratio", "TPS", "RPM", "MAF", "LV8", "Coolant",
    "Injector PW", "Injector DC%", "Exhaust Temp", "Manifold Pres.", "Boost Pressure",
    "Wastegate", "Knock Retard", "Battery Volt", "Vehicle Speed", "O2 Sensor Volt",
    "Spark Advance", "BLM", "Int", "AFR Correction"};
// clang-format on

} // namespace

ChannelMenu BuiltChannelMenu(bool correctionAvailable)
{
    ChannelMenu menu;
    for (int i = 0; i < kCatalogueSize; ++i) {
        auto& item = menu[static_cast<std::size_t>(i)];
        // The tag equals the position, so a chosen item's tag is the channel id
        // ChartChannels::MenuClick expects.
        item.tag = i;
        item.caption = kCaptions[static_cast<std::size_t>(i)];
    }
    menu[channel::kCorrection].visible = correctionAvailable;
    return menu;
}

ChannelMenu OpenedChannelMenu(const ChannelCatalogue& catalogue, bool correctionAvailable)
{
    ChannelMenu menu = BuiltChannelMenu(correctionAvailable);
    for (int i = 0; i < kAnalogItems; ++i)
        menu[static_cast<std::size_t>(i)].caption
            = TrimmedRight(catalogue.Entry(i).shortName.View());
    return menu;
}

} // namespace th
