#pragma once

#include <QAccessible>
#include <QString>

namespace th {

// The text interface of a painted read-out: a screen reader reads the value through it (the
// desktop's accessibility bus passes a label's text on, but not a value given as a property).
// Nothing can be selected, edited or moved through.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    // The text as shown now.
    [[nodiscard]] virtual QString shownText() const = 0;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override { return int(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

} // namespace th
