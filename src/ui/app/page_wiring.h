#pragma once

namespace th {

class ChartController;
class ChartModel;
class ConfigPage;
class Dashboard;
class FrameDecoder;
class GaugePage;
class GraphPage;
class Session;
class SettingsCommands;

// Each page's signals to the core calls they stand for. Connections only: the pages report,
// the core decides.
void WireGraphPage(GraphPage& page, ChartModel& model, ChartController& charts);
void WireGaugePage(
    GaugePage& page, Dashboard& dash, const FrameDecoder& decoder, const Session& session);
void WireTriggerGroup(ConfigPage& page, SettingsCommands& settingsCommands);

} // namespace th
