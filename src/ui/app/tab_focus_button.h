#pragma once

#include <QPushButton>

namespace th {

// A push button named for lookups that takes the focus by Tab only: a click leaves the keys to
// the key table.
inline QPushButton* MakeTabFocusButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace th
