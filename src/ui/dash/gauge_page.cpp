#include "ui/dash/gauge_page.h"

#include "dash/dashboard.h"
#include "ui/app/qt_text.h"
#include "widgets/needle_gauge.h"

#include <QActionGroup>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace th {

namespace {

// Where each gauge sits: RPM large at the top left, the rest on a grid of five columns.
struct Cell {
    int row;
    int column;
    int span;
};
constexpr std::array<Cell, kGaugeCount> kCells{{
    {0, 0, 2}, // Gauge1 RPM
    {0, 4, 1}, // Gauge2 MPH
    {2, 0, 1}, // Gauge3 O2
    {1, 2, 1}, // Gauge4 Knock
    {1, 3, 1}, // Gauge5 Spark
    {0, 2, 1}, // Gauge6 Boost
    {1, 4, 1}, // Gauge7 TPS
    {2, 1, 1}, // Gauge8 IPW
    {0, 3, 1}, // Gauge9 AFR
    {2, 2, 1}, // Gauge10 MAF
    {2, 3, 1}, // Gauge11 custom
}};

QColor ToQColor(Rgb rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}

// Compared in place: a gauge's static layers are drawn again only when its bands move.
bool SameBands(const GaugeFace& face, const NeedleGauge& gauge)
{
    const std::vector<NeedleGauge::Band>& shown = gauge.bands();
    const auto wanted = face.Bands();
    if (shown.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const NeedleGauge::Band& band = shown[i];
        if (band.start != wanted[i].start || band.end != wanted[i].end
            || band.colour != ToQColor(wanted[i].color))
            return false;
    }
    return true;
}

// A margin round a face text for anti-aliased glyph edges.
constexpr double kTextMargin = 2.0;

constexpr std::size_t kValueSlot = 0;
constexpr std::size_t kSecondSlot = 1;
constexpr std::size_t kCaptionSlot = 2;

const FaceTextPlace& PlaceOf(const FaceTextPlan& plan, std::size_t slot)
{
    return slot == kValueSlot ? plan.value : slot == kSecondSlot ? plan.second : plan.caption;
}

} // namespace

GaugePage::GaugePage(const Dashboard& dashboard, QWidget* parent)
    : QWidget(parent)
    , dashboard_(dashboard)
{
    setObjectName(QStringLiteral("GaugePage"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    for (int n = 1; n <= kGaugeCount; ++n) {
        const Cell& cell = kCells[static_cast<std::size_t>(n - 1)];
        grid->addWidget(makeGauge(n), cell.row, cell.column, cell.span, cell.span);
    }
    lblRPMWarning_ = new QLabel(this);
    lblRPMWarning_->setObjectName(QStringLiteral("lblRPMWarning"));
    QFont bold = lblRPMWarning_->font();
    bold.setBold(true);
    bold.setPointSize(12);
    lblRPMWarning_->setFont(bold);
    lblRPMWarning_->hide();
    grid->addWidget(lblRPMWarning_, 2, 4, Qt::AlignCenter);
    buildMenu();
    showFaces();
}

NeedleGauge* GaugePage::makeGauge(int number)
{
    auto* gauge = new NeedleGauge(this);
    gauge->setObjectName(ToQString(GaugeDefOf(number).objectName));
    gauge->setFaceCallback(
        [this, number](QPainter& painter, QPointF centre, double radius, const QRegion& dirty) {
            drawFace(number, painter, centre, radius, dirty);
        });
    connect(
        gauge, &NeedleGauge::pressed, this, [this, number](Qt::MouseButton button, double value) {
            emit gaugePressed(number, button, value);
        });
    connect(gauge, &NeedleGauge::movedInMeter, this,
        [this, number](
            Qt::MouseButtons buttons, double value) { emit gaugeMoved(number, buttons, value); });
    connect(gauge, &NeedleGauge::released, this,
        [this, number](Qt::MouseButton button) { emit gaugeReleased(number, button); });
    gauge->installEventFilter(this); // a new size lays the face out again
    gauge->setValueTextSource([this, number] { return accessibleValue(number); });
    gauges_[static_cast<std::size_t>(number - 1)] = gauge;
    return gauge;
}

void GaugePage::buildMenu()
{
    PopupMenu1_ = new QMenu(this);
    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    auto* group = new QActionGroup(PopupMenu1_);
    for (const CustomChoiceDef& def : CustomChoiceDefs()) {
        QAction* item = PopupMenu1_->addAction(ToQString(def.menuText));
        item->setCheckable(true);
        item->setData(def.tag);
        group->addAction(item);
        connect(item, &QAction::triggered, this,
            [this, tag = def.tag] { emit customChoiceClicked(tag); });
    }
}

void GaugePage::showFaces()
{
    for (int n = 1; n <= kGaugeCount; ++n)
        showFace(n);
    // A screen reader hears of new values from the accessible value notifier, once a second.
}

// The value text with its unit (engine and road speed carry theirs in the caption), and the
// knock warning while it holds.
QString GaugePage::accessibleValue(int number) const
{
    const GaugeFace& face = dashboard_.Face(number);
    QString text = ToQString(face.text.View()).trimmed();
    if (face.text.View() == kZeroFaceText)
        text = QStringLiteral("0");
    if (GaugeDefOf(number).unit.empty())
        text += QLatin1Char(' ') + ToQString(face.caption);
    if (face.background == FaceBackground::Red)
        text += QStringLiteral(", warning");
    return text;
}

void GaugePage::showFace(int number)
{
    const GaugeFace& face = dashboard_.Face(number);
    NeedleGauge* gauge = this->gauge(number);
    PlannedFace& planned = planned_[static_cast<std::size_t>(number - 1)];
    if (gauge->minimum() != face.min || gauge->maximum() != face.max) {
        gauge->setRange(face.min, face.max);
        planned.valid = false; // the scale numbers moved
    }
    if (!SameBands(face, *gauge)) {
        std::vector<NeedleGauge::Band> bands;
        for (const ScaleBand& band : face.Bands())
            bands.push_back({band.start, band.end, ToQColor(band.color)});
        gauge->setBands(std::move(bands));
    }
    const QColor background = face.background == FaceBackground::Red
        ? QColor(255, 0, 0)
        : palette().color(QPalette::Button);
    if (gauge->backgroundColor() != background)
        gauge->setBackgroundColor(background);
    gauge->setValue(face.value); // repaints where the needle moves
    if (planStale(number))
        layOutFace(number);
    showText(number, kValueSlot, face.text.View());
    showText(number, kSecondSlot, face.text2.View());
    showText(number, kCaptionSlot, face.caption);
}

bool GaugePage::planStale(int number) const
{
    const GaugeFace& face = dashboard_.Face(number);
    const PlannedFace& planned = planned_[static_cast<std::size_t>(number - 1)];
    return !planned.valid || planned.caption != face.caption
        || planned.atMin != face.textAtMin.View() || planned.atMax != face.textAtMax.View()
        || planned.second != face.text2Widest.View();
}

// The texts are placed from their measured sizes at the widest the range gives; the texts on
// show are shaped again in the fonts that fit.
void GaugePage::layOutFace(int number)
{
    const GaugeFace& face = dashboard_.Face(number);
    const NeedleGauge* gauge = this->gauge(number);
    const FaceLayout& layout = GaugeDefOf(number).layout;
    const auto fontFor = [gauge](const TextAnchor& anchor) {
        QFont font = gauge->font();
        font.setBold(true);
        if (anchor.fontSize > 0)
            font.setPointSize(anchor.fontSize);
        return font;
    };
    PlannedFace& planned = planned_[static_cast<std::size_t>(number - 1)];
    planned.caption = face.caption;
    planned.atMin = face.textAtMin.View();
    planned.atMax = face.textAtMax.View();
    planned.second = face.text2Widest.View();
    const QFont valueFont = fontFor(layout.value);
    const QString atMin = ToQString(planned.atMin);
    const QString atMax = ToQString(planned.atMax);
    const QFontMetricsF metrics(valueFont);
    const QString& widest
        = metrics.horizontalAdvance(atMin) > metrics.horizontalAdvance(atMax) ? atMin : atMax;
    planned.plan = PlanFaceTexts(gauge->dialSpace(),
        {ToQString(face.caption), fontFor(layout.caption), layout.caption.ry},
        {widest, valueFont, layout.value.ry}, {ToQString(planned.second), valueFont, 0.0});
    planned.valid = true;
    this->gauge(number)->setAccessibleName(ToQString(face.caption));
    FaceTexts& shown = shownTexts_[static_cast<std::size_t>(number - 1)];
    for (std::size_t slot = 0; slot < shown.size(); ++slot) {
        shown[slot] = {};
        shown[slot].shaped.setFont(PlaceOf(planned.plan, slot).font);
    }
    this->gauge(number)->update();
    showText(number, kValueSlot, face.text.View());
    showText(number, kSecondSlot, face.text2.View());
    showText(number, kCaptionSlot, face.caption);
}

// A text that changes repaints where it was and where it goes; one that stays costs nothing.
void GaugePage::showText(int number, std::size_t slot, std::string_view text)
{
    FaceText& shown = shownTexts_[static_cast<std::size_t>(number - 1)][slot];
    if (shown.text == text)
        return;
    NeedleGauge* gauge = this->gauge(number);
    const QRectF was = textRect(number, slot);
    shown.text = text;
    shown.shaped.setText(ToQString(text));
    const QRectF now = textRect(number, slot);
    // Mostly a digit or two change in place: only their cells are painted again.
    if (const auto changed = shown.shaped.changedSpan(); changed && now == was) {
        // now starts a margin before the line: so does the changed part.
        gauge->update(QRectF(now.left() + changed->first, now.top(),
            changed->second - changed->first + 2 * kTextMargin, now.height())
                          .toAlignedRect());
        return;
    }
    gauge->update(was.toAlignedRect());
    gauge->update(now.toAlignedRect());
}

// The caption is centred in its place; the read-outs keep one edge still as their digits
// change, the big ones their right edge.
QRectF GaugePage::placedText(int number, std::size_t slot) const
{
    const FaceText& shown = shownTexts_[static_cast<std::size_t>(number - 1)][slot];
    const QRectF box = PlaceOf(planned_[static_cast<std::size_t>(number - 1)].plan, slot).box;
    const double width = shown.shaped.width();
    double left = box.left();
    if (slot == kCaptionSlot)
        left = box.center().x() - width / 2;
    else if (GaugeDefOf(number).layout.value.subtractWidth)
        left = box.right() - width;
    return {left, box.top(), width, shown.shaped.height()};
}

std::vector<QRectF> GaugePage::faceTextBoxes(int number) const
{
    std::vector<QRectF> boxes;
    const FaceTexts& shown = shownTexts_[static_cast<std::size_t>(number - 1)];
    for (std::size_t slot = 0; slot < shown.size(); ++slot) {
        if (!shown[slot].text.empty())
            boxes.push_back(placedText(number, slot));
    }
    return boxes;
}

QRectF GaugePage::textRect(int number, std::size_t slot) const
{
    if (shownTexts_[static_cast<std::size_t>(number - 1)][slot].text.empty())
        return {};
    return placedText(number, slot).adjusted(-kTextMargin, -kTextMargin, kTextMargin, kTextMargin);
}

void GaugePage::drawFace(int number, QPainter& painter, QPointF, double, const QRegion& dirty) const
{
    const FaceTexts& shown = shownTexts_[static_cast<std::size_t>(number - 1)];
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].text.empty())
            continue;
        const QRectF placed = placedText(number, i);
        const QRect box
            = placed.adjusted(-kTextMargin, -kTextMargin, kTextMargin, kTextMargin).toAlignedRect();
        // A needle's move repaints strips of the face that seldom reach a text, and a changed
        // digit its own cell: only the glyphs the paint reaches are drawn.
        int from = box.right() + 1;
        int to = box.left();
        for (const QRect& part : dirty) {
            const QRect reached = part & box;
            if (!reached.isEmpty()) {
                from = std::min(from, reached.left());
                to = std::max(to, reached.right() + 1);
            }
        }
        if (from < to) {
            shown[i].shaped.draw(
                painter, placed.topLeft(), from - placed.left(), to - placed.left(), kTextMargin);
        }
    }
}

// Texts are laid out and shaped in the gauges' font: a new font or style does both again. A new
// palette brings a new button face.
void GaugePage::changeEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange) {
        for (PlannedFace& planned : planned_)
            planned.valid = false;
    }
    if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::PaletteChange)
        showFaces();
    QWidget::changeEvent(event);
}

bool GaugePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        for (int n = 1; n <= kGaugeCount; ++n) {
            if (gauge(n) == watched)
                layOutFace(n);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GaugePage::showRedLineLabel()
{
    const RedLineLabel& label = dashboard_.RpmWarningLabel();
    lblRPMWarning_->setText(ToQString(label.text.View()));
    lblRPMWarning_->setVisible(label.visible);
}

void GaugePage::applyVisibility(const PageVisibility& visibility)
{
    const QList<QAction*> items = PopupMenu1_->actions();
    const int checked = dashboard_.CheckedMenuItem();
    for (QAction* item : items) {
        const int tag = item->data().toInt();
        if (tag == static_cast<int>(CustomGaugeChoice::AfrCorrection))
            item->setVisible(visibility.afrCorrectionItems);
        item->setChecked(tag == checked);
    }
}

void GaugePage::openCustomMenu(QPoint globalPos)
{
    PopupMenu1_->popup(globalPos);
}

} // namespace th
