#pragma once

#include "tune/ve_proposal.h"

#include <QWidget>

#include <optional>

namespace th {

class MapEditor;

// A VE proposal drawn over the map editor's VE cells: each cell with enough weight is filled in
// the colour of its change (warm for more VE, cool for less) and shows the change and its
// weight; a cell with records but too little weight is hatched grey. Drawn only while the editor
// shows VE; the editor underneath keeps every key and click.
class VeProposalOverlay final : public QWidget {
    Q_OBJECT
public:
    explicit VeProposalOverlay(MapEditor& map);

    void setProposal(std::optional<VeProposal> proposal);
    [[nodiscard]] const std::optional<VeProposal>& proposal() const { return proposal_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCell(QPainter& painter, int row, int col, const VeCell& cell) const;

    MapEditor& map_;
    std::optional<VeProposal> proposal_;
};

} // namespace th
