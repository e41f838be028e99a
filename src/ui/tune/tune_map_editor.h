#pragma once

#include "tune/live_marker.h"
#include "tune/tune_editor.h"
#include "ui/tune/map_cell_texts.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTransform>

#include <optional>

namespace th {

// In-cell editing of the tune grids. Map cells report every text change and end on Enter, Up,
// Down or Esc (the editor decides what is stored); table cells commit on Enter, on leaving the
// cell, and on Esc as on Enter.
class TuneCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Grid { Map, Table };
    explicit TuneCellDelegate(Grid grid, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    void setModelData(
        QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // A map cell's text is drawn from its laid-out copy: the live marker has cells repainted
    // many times a second.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

signals:
    void mapKey(th::MapKey key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] int textWidth(const QFont& font, const QString& text) const;

    Grid grid_;
    mutable MapCellTexts texts_;
    mutable QFont widthsFont_;
    mutable QHash<QString, int> widths_;
};

// The live marker over the map editor: an ellipse outline around the operating point. Moving
// it repaints the old and the new box only.
class MarkerOverlay final : public QWidget {
    Q_OBJECT
public:
    explicit MarkerOverlay(QWidget* parent);
    void moveTo(const LiveMarker::Repaint& repaint);
    // From the map's usual pixels, where the box is given, to its cells as they are drawn.
    void setToCells(const QTransform& toCells);
    [[nodiscard]] const std::optional<MarkerBox>& box() const { return box_; }
    // Where the box is drawn on the map.
    [[nodiscard]] QRect outline(const MarkerBox& box) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QRect paintedRect(const MarkerBox& box) const;

    std::optional<MarkerBox> box_;
    QTransform toCells_;
};

// NTabEd1: the 17 x 17 map grid with its label row and column, range selection, in-cell
// editing and no context menu. Ctrl+Up and Ctrl+Down ask for a block adjust of the selection.
class MapEditor final : public QTableView {
    Q_OBJECT
public:
    explicit MapEditor(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The map number of the selected page: 0 VE, 1 Spark, 2 Target AFR.
    void setNumber(int number) { number_ = number; }
    [[nodiscard]] int number() const { return number_; }
    [[nodiscard]] MarkerOverlay* marker() const { return marker_; }
    [[nodiscard]] TuneCellDelegate* cellDelegate() const { return delegate_; }
    // The selection's bounding rectangle in display cells (rows and columns from 1).
    [[nodiscard]] std::optional<MapSelection> displaySelection() const;

signals:
    void blockAdjustRequested(th::MapSelection selection, bool raise);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitCellsToFont();

    TuneCellDelegate* delegate_ = nullptr;
    MarkerOverlay* marker_ = nullptr;
    int number_ = 0;
};

} // namespace th
