#pragma once

#include "dash/gauge_table.h"
#include "widgets/face_text_layout.h"
#include "widgets/shaped_text.h"

#include <QWidget>

#include <array>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QMenu;

namespace th {

class Dashboard;
class NeedleGauge;
struct PageVisibility;

// "Gauge": the eleven needle gauges, the red line label and the custom gauge menu. It copies
// what the dashboard holds and reports the mouse; the dashboard decides what it means.
class GaugePage : public QWidget {
    Q_OBJECT
public:
    explicit GaugePage(const Dashboard& dashboard, QWidget* parent = nullptr);

    // Needles, texts, bands and backgrounds as the dashboard holds them now.
    void showFaces();
    void showRedLineLabel();
    // The custom gauge menu's "AFR Correction" item and the checked item.
    void applyVisibility(const PageVisibility& visibility);
    void openCustomMenu(QPoint globalPos);

    [[nodiscard]] NeedleGauge* gauge(int number) const
    {
        return gauges_[static_cast<std::size_t>(number - 1)];
    }
    // Where the face texts on show lie on the gauge, in its coordinates.
    [[nodiscard]] std::vector<QRectF> faceTextBoxes(int number) const;
    [[nodiscard]] QLabel* redLineLabel() const { return lblRPMWarning_; }
    [[nodiscard]] QMenu* customMenu() const { return PopupMenu1_; }

signals:
    void gaugePressed(int number, Qt::MouseButton button, double value);
    void gaugeMoved(int number, Qt::MouseButtons buttons, double value);
    void gaugeReleased(int number, Qt::MouseButton button);
    void customChoiceClicked(int tag);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A text as it is drawn on a face, shaped once for as long as it stays the same: a paint
    // then only copies its glyphs.
    struct FaceText {
        std::string text;
        ShapedText shaped;
    };
    // The value, the second line and the caption.
    using FaceTexts = std::array<FaceText, 3>;
    // Where a face's texts go, and what it was laid out for: the layout is redone only when the
    // caption, the range's texts, the range, the size or the font change.
    struct PlannedFace {
        FaceTextPlan plan;
        std::string caption;
        std::string atMin;
        std::string atMax;
        std::string second;
        bool valid = false;
    };

    NeedleGauge* makeGauge(int number);
    void buildMenu();
    void showFace(int number);
    [[nodiscard]] QString accessibleValue(int number) const;
    [[nodiscard]] bool planStale(int number) const;
    void layOutFace(int number);
    void showText(int number, std::size_t slot, std::string_view text);
    [[nodiscard]] QRectF placedText(int number, std::size_t slot) const;
    [[nodiscard]] QRectF textRect(int number, std::size_t slot) const;
    void drawFace(
        int number, QPainter& painter, QPointF centre, double radius, const QRegion& dirty) const;

    const Dashboard& dashboard_;
    std::array<NeedleGauge*, kGaugeCount> gauges_{};
    QLabel* lblRPMWarning_ = nullptr;
    QMenu* PopupMenu1_ = nullptr;
    std::array<FaceTexts, kGaugeCount> shownTexts_;
    std::array<PlannedFace, kGaugeCount> planned_;
};

} // namespace th
