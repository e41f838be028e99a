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
struct ConsoleCore;

// Each page's signals to the core calls they stand for. Connections only: the pages report,
// the core decides.
void WireGraphPage(GraphPage& page, ChartModel& model, ChartController& charts);
void WireGaugePage(
    GaugePage& page, Dashboard& dash, const FrameDecoder& decoder, const Session& session);
void WireTriggerGroup(ConfigPage& page, SettingsCommands& settingsCommands);
// The charts' marker lines and the marker list: the list's jumps and edits go to the core.
void WireMarkers(GraphPage& page, ConsoleCore& core);

} // namespace th
