#pragma once

#include "dash/gauge_table.h"
#include "widgets/shaped_text.h"

#include <QWidget>

#include <array>
#include <string>
#include <string_view>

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
    [[nodiscard]] QLabel* redLineLabel() const { return lblRPMWarning_; }
    [[nodiscard]] QMenu* customMenu() const { return PopupMenu1_; }

signals:
    void gaugePressed(int number, Qt::MouseButton button, double value);
    void gaugeMoved(int number, Qt::MouseButtons buttons, double value);
    void gaugeReleased(int number, Qt::MouseButton button);
    void customChoiceClicked(int tag);

protected:
    void changeEvent(QEvent* event) override;

private:
    // A text as it is drawn on a face, shaped once for as long as it stays the same: a paint
    // then only copies its glyphs.
    struct FaceText {
        std::string text;
        ShapedText shaped;
        bool hasFont = false;
    };
    // The value, the second line and the caption.
    using FaceTexts = std::array<FaceText, 3>;

    NeedleGauge* makeGauge(int number);
    void buildMenu();
    void showFace(int number);
    void showText(int number, FaceText& shown, const TextAnchor& anchor, std::string_view text);
    [[nodiscard]] QRectF textRect(
        int number, const FaceText& shown, const TextAnchor& anchor) const;
    void drawFace(
        int number, QPainter& painter, QPointF centre, double radius, const QRegion& dirty) const;

    const Dashboard& dashboard_;
    std::array<NeedleGauge*, kGaugeCount> gauges_{};
    QLabel* lblRPMWarning_ = nullptr;
    QMenu* PopupMenu1_ = nullptr;
    std::array<FaceTexts, kGaugeCount> shownTexts_;
};

} // namespace th
