#include "ui/app/keyboard_focus.h"

#include "ui/app/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace th {

namespace {

bool Takes(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// The widgets under root that take the focus, in the order the window's focus chain holds them
// (the order they were made in).
std::vector<QWidget*> Focusable(QWidget* first, const QWidget* root)
{
    std::vector<QWidget*> found;
    QWidget* at = first;
    do {
        if (Takes(at) && root->isAncestorOf(at))
            found.push_back(at);
        at = at->nextInFocusChain();
    } while (at != first);
    return found;
}

// Where an item of a layout sits: row, then column.
std::pair<int, int> CellOf(const QLayout& layout, int index)
{
    if (const auto* grid = qobject_cast<const QGridLayout*>(&layout)) {
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        return {row, column};
    }
    if (const auto* box = qobject_cast<const QBoxLayout*>(&layout)) {
        const bool across = box->direction() == QBoxLayout::LeftToRight
            || box->direction() == QBoxLayout::RightToLeft;
        return across ? std::pair{0, index} : std::pair{index, 0};
    }
    return {index, 0};
}

// The cells that lead to the widget through the layout and the layouts inside it.
bool PathIn(const QLayout& layout, const QWidget* widget, std::vector<int>& path)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        const QLayout* inner = item->layout();
        if (item->widget() == widget || (inner != nullptr && PathIn(*inner, widget, path))) {
            const auto [row, column] = CellOf(layout, i);
            path.insert(path.begin(), {row, column});
            return true;
        }
    }
    return false;
}

// The order a widget reads in under root: its cells in the layouts from root down to it, rows
// before columns. It holds before the widgets are laid out, and for pages not on show.
std::vector<int> ReadingPlace(const QWidget* widget, const QWidget* root)
{
    std::vector<int> place;
    for (const QWidget* at = widget; at != root && at->parentWidget() != nullptr;
         at = at->parentWidget()) {
        std::vector<int> step;
        if (const QLayout* layout = at->parentWidget()->layout())
            (void)PathIn(*layout, at, step);
        place.insert(place.begin(), step.begin(), step.end());
    }
    return place;
}

std::vector<QWidget*> InReadingOrder(std::vector<QWidget*> widgets, const QWidget* root)
{
    std::vector<std::pair<std::vector<int>, QWidget*>> placed;
    for (QWidget* widget : widgets)
        placed.emplace_back(ReadingPlace(widget, root), widget);
    std::stable_sort(placed.begin(), placed.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QWidget*> sorted;
    for (const auto& entry : placed)
        sorted.push_back(entry.second);
    return sorted;
}

} // namespace

void SetUpKeyboardFocus(MainWindow& window)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->focusPolicy() != Qt::NoFocus)
            button->setFocusPolicy(Qt::TabFocus);
    }
    std::vector<QWidget*> order{
        window.reviewButton(), window.monitorButton(), window.recordButton(), window.tuneButton()};
    QTabWidget* pages = window.pages();
    for (int i = 0; i < pages->count(); ++i) {
        for (QWidget* widget :
            InReadingOrder(Focusable(&window, pages->widget(i)), pages->widget(i)))
            order.push_back(widget);
    }
    order.push_back(window.exitButton());
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool PressFocusedButton(const QKeyEvent& event, const QWidget& window)
{
    const int key = event.key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!press || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Only a focus the user moved there with Tab: the one Qt gives the first button when the
    // window is activated leaves Space to the record key.
    if (!window.testAttribute(Qt::WA_KeyboardFocusChange))
        return false;
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (button == nullptr || button->window() != &window || !button->isEnabled()
        || !button->isVisible())
        return false;
    // Enter presses push buttons only, as dialogs do; Space also checks and unchecks.
    if (key != Qt::Key_Space && qobject_cast<QPushButton*>(button) == nullptr)
        return false;
    button->click();
    return true;
}

} // namespace th
