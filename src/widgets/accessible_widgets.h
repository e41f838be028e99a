#pragma once

namespace th {

// Lets a screen reader read the painted widgets: a needle gauge is a dial with its value, its
// unit and any warning; a read-out box is static text with its caption and value; a strip chart
// a chart with its channel, scale and, in review, the value under the cursor. Each interface
// reads the widget when asked, so nothing is done per frame. Call once the application exists.
void InstallAccessibleWidgets();

} // namespace th
