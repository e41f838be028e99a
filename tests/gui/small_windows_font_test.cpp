// The console's smaller windows at the usual font and under a system font of 14 points: at the
// usual font they keep their sizes, and at 14 points they grow instead of cutting any text.
#include "console_rig.h"

#include "ui/app/about_box.h"
#include "ui/app/child_windows.h"
#include "ui/link/port_check_window.h"
#include "ui/logfile/file_comment_window.h"
#include "ui/logfile/quick_save_window.h"
#include "ui/settings/analog_adjust_dialog.h"
#include "ui/settings/glancer_options_dialog.h"
#include "ui/tune/param_adjust_form.h"
#include "ui/tune/tune_controller.h"
#include "ui/tune/tune_map_editor.h"
#include "ui/tune/tune_window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

using namespace th;
using th::guitest::ConsoleRig;

namespace {

// SmallWindowsRig extends ConsoleRig with a tune controller wired to the rig's core, shell, window
// and controller. It also holds a quick-save window and a file comment window, so those two live
// exactly as long as the rig.
struct SmallWindowsRig : ConsoleRig {
    TuneController tune{*core, shell, window, controller};
    QuickSaveWindow quickSave;
    FileCommentWindow comment;

    // The tune window on a page, with the calibration read at connect so its controls are on.
    QWidget& tuneOn(TunePage page)
    {
        // The connect runs only when no calibration is held yet, so repeated calls on one rig do
        // not reconnect. A test that sets calLoaded itself skips it entirely and keeps the block
        // it filled.
        if (!core->calibration.calLoaded) {
            core->session.MonitorCommand();
            tick(40);
        }
        // The page is switched before the window is returned, so the caller shows and measures the
        // page it asked for.
        tune.tuneWindow().selectPage(page);
        return tune.tuneWindow();
    }
};

// One row per window under test. The name goes into warnings and screenshot file names. The
// factory takes the rig so each pass opens that pass's own windows. An empty usualSize leaves that
// window's size unchecked.
struct SmallWindow {
    const char* name;
    std::function<QWidget&(SmallWindowsRig&)> window;
    // The size it has at the usual font, where its layout gives one.
    std::optional<QSize> usualSize;
};

const std::vector<SmallWindow>& SmallWindows()
{
    // Built once and shared by every test. Tests pair the sizes they collect with rows by
    // position, so the order here is the order of every size list. The four tune rows all expect
    // 830x532, so switching page must not resize the tune window.
    static const std::vector<SmallWindow> windows{
        {"analog adjust",
            [](SmallWindowsRig& rig) -> QWidget& {
                return *rig.controller.childWindows()->analogAdjust();
            },
            {}},
        {"Glancer options",
            [](SmallWindowsRig& rig) -> QWidget& {
                return *rig.controller.childWindows()->glancerOptions();
            },
            {}},
        {"about box",
            [](SmallWindowsRig& rig) -> QWidget& {
                return *rig.controller.childWindows()->aboutBox();
            },
            {}},
        {"quick-save settings", [](SmallWindowsRig& rig) -> QWidget& { return rig.quickSave; }, {}},
        {"file comment", [](SmallWindowsRig& rig) -> QWidget& { return rig.comment; }, {}},
        {"port check",
            [](SmallWindowsRig& rig) -> QWidget& { return *rig.controller.portCheckWindow(); }, {}},
        {"tune window", [](SmallWindowsRig& rig) -> QWidget& { return rig.tune.tuneWindow(); },
            QSize(830, 532)},
        {"tune parameters",
            [](SmallWindowsRig& rig) -> QWidget& { return rig.tuneOn(TunePage::Parameters); },
            QSize(830, 532)},
        {"tune map", [](SmallWindowsRig& rig) -> QWidget& { return rig.tuneOn(TunePage::VE); },
            QSize(830, 532)},
        {"tune tables",
            [](SmallWindowsRig& rig) -> QWidget& { return rig.tuneOn(TunePage::Tables); },
            QSize(830, 532)},
        {"value entry", [](SmallWindowsRig& rig) -> QWidget& { return rig.tune.paramAdjForm(); },
            QSize(160, 50)},
    };
    return windows;
}

// Only these kinds of control get the minimum-size and text checks. QAbstractButton covers push
// buttons, check boxes and radio buttons alike.
bool IsTextControl(const QWidget& widget)
{
    return qobject_cast<const QLabel*>(&widget) || qobject_cast<const QAbstractButton*>(&widget)
        || qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QComboBox*>(&widget)
        || qobject_cast<const QAbstractSpinBox*>(&widget);
}

// Inside a scrolled area a control may lie out of sight; a cell editor's size is its cell's.
bool Scrolled(const QWidget& widget, const QWidget& window)
{
    // Walks up the parents, stopping at the window itself. For example, a cell editor inside the
    // map grid finds the grid's QAbstractScrollArea and is skipped. A widget whose chain ends
    // before reaching the window yields false.
    for (const QWidget* up = widget.parentWidget(); up && up != &window; up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(up))
            return true;
    return false;
}

// Labels and buttons are named by their quoted text. Anything else falls back to its objectName,
// which may be empty.
QString Describe(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return QStringLiteral("\"%1\"").arg(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return QStringLiteral("\"%1\"").arg(button->text());
    return widget.objectName();
}

// Every label, button, check box, radio button and input on show is at least as large as it
// needs and shows its text whole; every control (a grid too) lies inside the window; the
// window is not squeezed either.
QStringList CutControls(QWidget& window)
{
    // Returns one message per problem found, so an empty list means the window passed.
    QStringList cut;
    // The window itself counts as squeezed when it is smaller than its own minimum hint in either
    // width or height.
    if (window.width() < window.minimumSizeHint().width()
        || window.height() < window.minimumSizeHint().height())
        cut << QStringLiteral("window squeezed");
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Skips hidden widgets and widgets in another top-level window. It also skips anything
        // inside a scroll area, where lying out of sight is normal.
        if (!widget->isVisible() || widget->window() != &window || Scrolled(*widget, window))
            continue;
        // The widget's rectangle, in the window's coordinates, must lie wholly inside the window.
        const QRect place(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (!window.rect().contains(place))
            cut << QStringLiteral("%1 outside the window").arg(Describe(*widget));
        // Controls without text are only checked for lying inside the window.
        if (!IsTextControl(*widget))
            continue;
        const QSize needed = widget->minimumSizeHint();
        // Produces messages such as "OK" 60x20 < 75x23 when either side is below the control's
        // minimum hint.
        if (widget->width() < needed.width() || widget->height() < needed.height())
            cut << QStringLiteral("%1 %2x%3 < %4x%5")
                       .arg(Describe(*widget))
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(needed.width())
                       .arg(needed.height());
        const auto* label = qobject_cast<QLabel*>(widget);
        // Only single-line labels without a pixmap get this check. Their text is measured as one
        // run at the label's font and compared with the width inside its frame.
        if (label && !label->wordWrap() && label->pixmap().isNull()
            && label->fontMetrics().horizontalAdvance(label->text())
                > label->contentsRect().width())
            cut << QStringLiteral("%1 text cut").arg(Describe(*widget));
    }
    return cut;
}

// Spaces become underscores and the font tag is appended, so "tune map" with "14pt" gives
// tune_map_14pt.
QString FileName(const char* name, const QString& font)
{
    return QString::fromLatin1(name).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('_')
        + font;
}

// Opens each window in turn; returns the sizes they had.
QList<QSize> ExpectWindowsWhole(const QString& font)
{
    // One rig serves every window in the pass. Each window is shown, checked and hidden before the
    // next one opens.
    SmallWindowsRig rig;
    QList<QSize> sizes;
    for (const SmallWindow& row : SmallWindows()) {
        QWidget& window = row.window(rig);
        window.show();
        // An empty result means failure here. Each caller's count check then fails against the
        // table's length.
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        // Lets pending layout and paint events run, so the screenshot and the measurements see the
        // settled window.
        QApplication::processEvents();
        guitest::Screenshot(window, FileName(row.name, font));
        const QStringList cut = CutControls(window);
        if (!cut.isEmpty())
            qWarning("%s at %s: %s", row.name, qPrintable(font),
                qPrintable(cut.join(QStringLiteral("; "))));
        sizes << window.size();
        window.hide();
        // Stops at the first window with a problem; its details have already gone to the warning
        // log.
        if (!cut.isEmpty())
            return {};
    }
    return sizes;
}

} // namespace

class SmallWindowsFontTest : public QObject {
    Q_OBJECT
private slots:
    // Pinned sizes are compared exactly. Windows without a pinned size only have their size
    // logged.
    void theUsualFontKeepsTheirSizesAndShowsEveryTextWhole()
    {
        const QList<QSize> sizes = ExpectWindowsWhole(QStringLiteral("default"));
        QCOMPARE(sizes.size(), qsizetype(SmallWindows().size()));
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const SmallWindow& row = SmallWindows()[std::size_t(i)];
            qInfo("%s: %dx%d", row.name, sizes[i].width(), sizes[i].height());
            if (row.usualSize)
                QCOMPARE(sizes[i], *row.usualSize);
        }
    }

    // Checks fixed geometry at the usual font on a tune window that is never shown in this test.
    // The table grid's rectangle is relative to its own parent.
    void theTuneWindowKeepsItsPlacesAtTheUsualFont()
    {
        SmallWindowsRig rig;
        const TfrmTune& tune = rig.tune.tuneWindow();
        QCOMPARE(tune.uploadButton()->geometry(), QRect(20, 8, 100, 25));
        QCOMPARE(tune.downloadButton()->geometry(), QRect(130, 8, 110, 25));
        QCOMPARE(tune.pageButton(TunePage::TargetAfr)->geometry(), QRect(280, 38, 100, 22));
        QCOMPARE(tune.mapEditor()->geometry(), QRect(20, 68, 760, 344));
        QCOMPARE(tune.tableGrid(0)->geometry(), QRect(0, 0, 727, 46));
        QCOMPARE(tune.tableGrid(0)->columnWidth(0), 45);
        QCOMPARE(tune.tableGrid(0)->columnWidth(1), 40);
    }

    // Each pass builds a fresh rig, so every window is created under the font in force for that
    // pass. The usual font is restored right after the 14-point pass, before any check can return
    // early.
    void aLargeSystemFontGrowsThemInsteadOfCuttingText()
    {
        const QFont usual = QApplication::font();
        const QList<QSize> small = ExpectWindowsWhole(QStringLiteral("usual"));
        QFont large = usual;
        large.setPointSize(14);
        QApplication::setFont(large);
        const QList<QSize> sizes = ExpectWindowsWhole(QStringLiteral("14pt"));
        QApplication::setFont(usual);
        QCOMPARE(sizes.size(), qsizetype(SmallWindows().size()));
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            qInfo("%s at 14pt: %dx%d", SmallWindows()[std::size_t(i)].name, sizes[i].width(),
                sizes[i].height());
            // Growing means being strictly larger in width or height. A window the same size at 14
            // points fails.
            QVERIFY(sizes[i].width() > small[i].width() || sizes[i].height() > small[i].height());
        }
    }

    // VE byte 255 shows 127.5, the widest value a map holds: its cells show it whole, not
    // "12...", at the usual font and at 14 points.
    void theWidestMapValueIsShownWhole()
    {
        const QFont usual = QApplication::font();
        // The guard restores the usual font even when a QVERIFY below returns early.
        const auto restore = qScopeGuard([usual] { QApplication::setFont(usual); });
        // 0 stands for the usual font; 14 sets the point size.
        for (const int points : {0 /* the usual font */, 14}) {
            QFont font = usual;
            if (points > 0)
                font.setPointSize(points);
            QApplication::setFont(font);
            // A new rig for each font, so the map editor is built under the font just set.
            SmallWindowsRig rig;
            // Marking the calibration as loaded makes tuneOn skip the connect, so the bytes filled
            // below stay in place.
            rig.core->calibration.calLoaded = true;
            // Fills the first kMapSize*kMapSize bytes of the block with 255. The cell at row 8,
            // column 8 must then read 127.5.
            std::fill_n(rig.core->calibration.calBlock.begin(), kMapSize * kMapSize, 255);
            QWidget& window = rig.tuneOn(TunePage::VE);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            MapEditor* map = rig.tune.tuneWindow().mapEditor();
            const QModelIndex cell = map->model()->index(8, 8);
            QCOMPARE(cell.data().toString(), QStringLiteral("127.5"));
            // The 40-pixel column is pinned only at the usual font; at 14 points the column may
            // widen.
            if (points == 0)
                QCOMPARE(map->columnWidth(8), 40);
            // The ink of the cell's text spans the whole of "127.5", which "12..." does not.
            const QRect box = map->visualRect(cell);
            // Captures just that cell's pixels from the viewport.
            const QImage shown = map->viewport()->grab(box).toImage();
            // Starting left past the image and right at -1 means a cell with no dark pixel gives a
            // span of zero or less, which fails.
            int left = shown.width();
            int right = -1;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (qGray(shown.pixel(x, y)) < 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            // The ink width the whole string needs at the map's font.
            const int whole = map->fontMetrics().tightBoundingRect(cell.data().toString()).width();
            const QString where = QStringLiteral("%1 pt: ink %2..%3 in %4 px, text %5 px")
                                      .arg(points)
                                      .arg(left)
                                      .arg(right)
                                      .arg(box.width())
                                      .arg(whole);
            // Light edge pixels of the smoothed glyphs may fall below the threshold.
            QVERIFY2(right - left + 1 >= whole * 9 / 10, qPrintable(where));
            guitest::Screenshot(window, QStringLiteral("tune_ve_255_%1pt").arg(points));
        }
    }

    // The live marker's box is given for the usual cells: on a map grown for a larger font it
    // still rings the operating point's cell, drawn where it is said to be.
    void theLiveMarkerRingsTheSameCellAtAnyFont()
    {
        const QFont usual = QApplication::font();
        const auto restore = qScopeGuard([usual] { QApplication::setFont(usual); });
        for (const int points : {0 /* the usual font */, 14}) {
            QFont font = usual;
            if (points > 0)
                font.setPointSize(points);
            QApplication::setFont(font);
            SmallWindowsRig rig;
            rig.core->calibration.calLoaded = true;
            QWidget& window = rig.tuneOn(TunePage::VE);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            MapEditor* map = rig.tune.tuneWindow().mapEditor();
            // The viewport's offset inside the map. It is added to viewport positions so the cell
            // rectangle below is in the map's coordinates, the same ones the outline and the map's
            // grab use.
            const QPoint viewport = map->viewport()->geometry().topLeft();
            for (const auto& [column, row] :
                {std::pair{0, 0}, std::pair{128, 128}, std::pair{255, 255}, std::pair{40, 200}}) {
                // A zeroed 180-byte live frame. Byte 21 carries the column byte and byte 33 the
                // row byte for this probe.
                std::array<std::uint8_t, 180> frame{};
                frame[21] = std::uint8_t(column);
                frame[33] = std::uint8_t(row);
                rig.tune.tuneWindow().showLive(TuneFeed{}, frame.data());
                // Dereferenced without a check, so every probe expects the marker to have a box
                // after showLive.
                const MarkerBox box = *map->marker()->box();
                // The cell the box's centre falls in on the usual grid: an 80-pixel label
                // column, a 21-pixel label row, cells 40 by 19.
                const int cellColumn = ((box.left + box.right) / 2 - 80) / 40;
                // For example, a box centred at y = 59 gives (59 - 21) / 19 = 2, the third row.
                const int cellRow = ((box.top + box.bottom) / 2 - 21) / 19;
                // The cell's rectangle comes from the map as it is now. At 14 points the
                // usual-grid index is therefore checked against the grown cells.
                const QRect cell(map->columnViewportPosition(cellColumn) + viewport.x(),
                    map->rowViewportPosition(cellRow) + viewport.y(), map->columnWidth(cellColumn),
                    map->rowHeight(cellRow));
                const QRect ring = map->marker()->outline(box);
                const QString where = QStringLiteral("%1 pt, bytes %2/%3: ring %4,%5 %6x%7")
                                          .arg(points)
                                          .arg(column)
                                          .arg(row)
                                          .arg(ring.x())
                                          .arg(ring.y())
                                          .arg(ring.width())
                                          .arg(ring.height());
                // The ring must be centred in that cell and be larger than it in both directions.
                QVERIFY2(cell.contains(ring.center()), qPrintable(where));
                QVERIFY2(ring.width() > cell.width() && ring.height() > cell.height(),
                    qPrintable(where));
                const QImage shown = map->grab().toImage();
                // One pixel inside the ring's left edge, at its vertical middle, must be strongly
                // blue with little red.
                const QRgb edge = shown.pixel(ring.left() + 1, ring.center().y());
                QVERIFY2(qBlue(edge) > 150 && qRed(edge) < 100, qPrintable(where));
            }
            guitest::Screenshot(window, QStringLiteral("tune_marker_%1pt").arg(points));
        }
    }
};

QTEST_MAIN(SmallWindowsFontTest)
#include "small_windows_font_test.moc"
