#pragma once

#include <QString>

#include <string_view>

namespace th {

// The core's texts are UTF-8 views; the widgets want QStrings.
inline QString ToQString(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace th
