/*
 * Paints a VE proposal on a transparent child of the map editor's viewport, kept at the viewport's
 * size by an event filter on it. setProposal shows or hides the overlay and raises it above the
 * viewport's other children. paintEvent walks every map cell and leaves cells without weight
 * undrawn, so the editor's own values show there.
 */
#include "ui/tune/ve_proposal_overlay.h"

#include "tune/ve_table_text.h"
#include "ui/tune/tune_map_editor.h"

#include <QEvent>
#include <QPainter>

namespace th {
namespace {

QColor ChangeColour(double fraction)
{
    // Red for more VE (the engine ran lean), blue for less, pale near no change.
    const int strength = static_cast<int>(60 + 150 * std::abs(fraction));
    return fraction >= 0 ? QColor(255, 120, 80, strength) : QColor(80, 140, 255, strength);
}

} // namespace

VeProposalOverlay::VeProposalOverlay(MapEditor& map)
    : QWidget(map.viewport())
    , map_(map)
{
    setObjectName(QStringLiteral("veProposalOverlay"));
    // Clicks and wheel events pass through to the map editor underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    map.viewport()->installEventFilter(this);
    // Only the starting size; later resizes of the viewport reach eventFilter.
    setGeometry(map.viewport()->rect());
    hide();
}

void VeProposalOverlay::setProposal(std::optional<VeProposal> proposal)
{
    proposal_ = std::move(proposal);
    setVisible(proposal_.has_value());
    // Keeps the overlay above any child the viewport got after it, so it paints last.
    raise();
    update();
}

bool VeProposalOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on to the base filter's result, so the viewport still handles its own
    // resize.
    if (watched == map_.viewport() && event->type() == QEvent::Resize)
        setGeometry(map_.viewport()->rect());
    return QWidget::eventFilter(watched, event);
}

void VeProposalOverlay::paintEvent(QPaintEvent*)
{
    // Nothing is drawn unless the editor shows map number 0 and has a model to locate cells with.
    if (!proposal_ || map_.number() != 0 || map_.model() == nullptr)
        return;
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(8);
    painter.setFont(font);
    for (int row = 0; row < kMapSize; ++row) {
        for (int col = 0; col < kMapSize; ++col) {
            // Proposal rows run opposite to display rows: display row 0 reads proposal row
            // kMapSize - 1.
            const int j = kMapSize - 1 - row;
            const VeCell& cell = proposal_->at(j, col);
            if (cell.weight > 0.0)
                paintCell(painter, row, col, cell);
        }
    }
}

// A proposed cell covers the value under it with its change and weight; one with too little
// weight is hatched, its value still readable.
void VeProposalOverlay::paintCell(QPainter& painter, int row, int col, const VeCell& cell) const
{
    // Inset by one pixel so the editor's grid lines stay visible between cells.
    const QRect rect = map_.visualRect(map_.model()->index(row, col)).adjusted(1, 1, -1, -1);
    if (!cell.adjusted) {
        painter.fillRect(rect, QBrush(QColor(128, 128, 128, 140), Qt::BDiagPattern));
        return;
    }
    // The opaque base hides the editor's value first; the translucent change colour goes on top of
    // it.
    painter.fillRect(rect, palette().base());
    painter.fillRect(rect, ChangeColour(VeChangeFraction(cell)));
    painter.setPen(palette().text().color());
    // The upper half shows the change and the lower half the weight, each right-aligned two pixels
    // in from the edge.
    const int half = rect.height() / 2;
    painter.drawText(rect.adjusted(0, 0, -2, -half), Qt::AlignRight | Qt::AlignVCenter,
        QString::fromStdString(VeChangeText(cell)));
    painter.drawText(rect.adjusted(0, half, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
        QString::fromStdString(VeWeightText(cell)));
}

} // namespace th
