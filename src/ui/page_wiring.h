#pragma once

namespace th {

class ConfigPage;
class GaugePage;
class GraphPage;
struct ConsoleCore;

// Each page's signals to the core calls they stand for. Connections only: the pages report,
// the core decides.
void WireGraphPage(GraphPage& page, ConsoleCore& core);
void WireGaugePage(GaugePage& page, ConsoleCore& core);
void WireTriggerGroup(ConfigPage& page, ConsoleCore& core);

} // namespace th
