// The tune window over the whole console on the simulated logger: what it shows, what an edit
// sends, how an unconfirmed write looks, the live marker, and whose keys Esc is.
#include "gui/console_rig.h"

#include "base/modes.h"
#include "tune/cal_scaling.h"
#include "ui/tune/tune_controller.h"
#include "ui/tune/tune_grid_models.h"
#include "ui/tune/tune_map_editor.h"
#include "ui/tune/tune_param_input.h"
#include "ui/tune/tune_window.h"
#include "widgets/numeric_label.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

namespace th::guitest {
namespace {

struct TuneRig : ConsoleRig {
    TuneController tune{*core, shell, window, controller};
    TfrmTune& tuneWindow = tune.tuneWindow();

    // Monitoring the simulated logger, its calibration read at connect.
    void monitor()
    {
        core->session.MonitorCommand();
        tick(40);
        QVERIFY(core->calibration.calLoaded);
    }
    void openOn(TunePage page)
    {
        window.tuneButton()->click();
        QVERIFY(tuneWindow.isVisible());
        tuneWindow.pageButton(page)->click();
    }
    [[nodiscard]] std::uint8_t simByte(int address)
    {
        return port.logger().calibrationImage()[static_cast<std::size_t>(address)];
    }
    [[nodiscard]] int imageWrites() { return port.logger().counters().commands[10]; }
    // Types text into a map cell (display row and column from 1) and ends it with a key.
    void typeIntoMap(int row, int col, const QString& text, Qt::Key end = Qt::Key_Return)
    {
        MapEditor* map = tuneWindow.mapEditor();
        map->setCurrentIndex(map->model()->index(row - 1, col - 1));
        QTest::keyClick(map, text.at(0).toLatin1());
        auto* editor = map->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, end);
        // The closed editor goes now, so the next edit finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Target AFR cells 13.5 and 13.2 typed before the next frame: the first never reaches the
    // logger and stays unconfirmed.
    void twoEditsBeforeTheNextFrame()
    {
        monitor();
        openOn(TunePage::TargetAfr);
        typeIntoMap(17, 1, QStringLiteral("13.5"));
        typeIntoMap(17, 2, QStringLiteral("13.2"));
        tick(1);
    }
};

class TuneWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheImagesValues()
    {
        TuneRig rig;
        rig.window.tuneButton()->click();
        QVERIFY2(!rig.tuneWindow.isVisible(), "no calibration held: the window stays closed");
        rig.monitor();
        rig.openOn(TunePage::VE);
        const auto& image = rig.port.logger().calibrationImage();
        MapEditor* map = rig.tuneWindow.mapEditor();
        QVERIFY(map->isVisible());
        QVERIFY(!rig.tuneWindow.paramInput(0)->isVisible());
        QCOMPARE(rig.tuneWindow.windowTitle(), QStringLiteral("TKC Tune Window"));
        // Bottom left is row-axis entry 0, column-axis entry 0: byte 0, one decimal.
        const QString bottomLeft = map->model()->index(16, 0).data().toString();
        QCOMPARE(bottomLeft, QString::number(DecodeCalByte(image[0], 8), 'f', 1));
        const QString topRight = map->model()->index(0, 16).data().toString();
        QCOMPARE(topRight, QString::number(DecodeCalByte(image[17 * 16 + 16], 8), 'f', 1));
        QCOMPARE(map->model()->headerData(0, Qt::Horizontal).toString(),
            QString::number((image[1479] << 8) | image[1480]));

        rig.tuneWindow.pageButton(TunePage::Spark)->click();
        QCOMPARE(map->model()->index(16, 0).data().toString(),
            QString::number(DecodeCalByte(image[289], 9), 'f', 1));

        rig.tuneWindow.pageButton(TunePage::Tables)->click();
        QTableView* density = rig.tuneWindow.tableGrid(4);
        QVERIFY(density->isVisible());
        QVERIFY(!map->isVisible());
        QCOMPARE(density->model()->index(0, 0).data().toString(), QStringLiteral("AirT"));
        QCOMPARE(density->model()->index(0, 1).data().toString(), QStringLiteral("-46"));
        QCOMPARE(density->model()->index(1, 1).data().toString(),
            QString::number(DecodeCalByte(image[1513], 10), 'f', 2));
        QCOMPARE(density->toolTip(), QStringLiteral("Density Compensation vs Air Temp"));

        rig.tuneWindow.pageButton(TunePage::Parameters)->click();
        QVERIFY(rig.tuneWindow.paramInput(33)->isVisible());
        QCOMPARE(rig.tuneWindow.paramInput(6)->geometry(), QRect(20, 2 * 32 + 68, 300, 24));
        QCOMPARE(rig.tuneWindow.paramInput(6)->edit()->text(),
            QString::number(rig.port.logger().parameterBlock()[6]));
        QCOMPARE(rig.tuneWindow.readout(3)->caption(), QStringLiteral("RPM"));
        QVERIFY(!rig.tuneWindow.readout(3)->valueText().isEmpty());
    }

    // With no logger heard yet, Tune identifies it and reads its calibration on the link's
    // ticks, then shows the window; the window keeps handling events meanwhile.
    void theTuneButtonFetchesTheCalibrationFirst()
    {
        TuneRig rig;
        QCOMPARE(rig.core->link.state().loggerVersion, 0.0f);
        rig.window.tuneButton()->click();
        QVERIFY(!rig.tuneWindow.isVisible());
        rig.tick(40);
        QVERIFY(rig.core->calibration.calLoaded);
        QVERIFY(rig.tuneWindow.isVisible());
        const auto& image = rig.port.logger().calibrationImage();
        QCOMPARE(rig.core->calibration.calBlock[289], image[289]);
    }

    void editingAVeCellSendsOneWriteBetweenFrames()
    {
        TuneRig rig;
        rig.monitor();
        rig.openOn(TunePage::VE);
        const int writesBefore = rig.imageWrites();
        const std::uint8_t stored = EncodeCalValue(50.0, 8);
        QVERIFY(rig.simByte(0) != stored);
        rig.typeIntoMap(17, 1, QStringLiteral("50"));
        QCOMPARE(rig.tuneWindow.mapEditor()->model()->index(16, 0).data().toString(),
            QStringLiteral("50.0"));
        rig.tick(1);
        QCOMPARE(rig.simByte(0), stored);
        QCOMPARE(rig.imageWrites(), writesBefore + 1);
        // The same value again: nothing new to write.
        rig.typeIntoMap(17, 1, QStringLiteral("50"));
        rig.tick(2);
        QCOMPARE(rig.imageWrites(), writesBefore + 1);
        QVERIFY(rig.tuneWindow.unconfirmedLabel()->text().isEmpty());

        // Esc drops a typed text and keeps the stored value.
        rig.typeIntoMap(17, 2, QStringLiteral("99"), Qt::Key_Escape);
        rig.tick(1);
        QCOMPARE(rig.imageWrites(), writesBefore + 1);
        QCOMPARE(rig.tuneWindow.mapEditor()->model()->index(16, 1).data().toString(),
            QString::number(DecodeCalByte(rig.simByte(1), 8), 'f', 1));
    }

    void anUnacknowledgedWriteIsShownUnconfirmed()
    {
        TuneRig rig;
        rig.twoEditsBeforeTheNextFrame();
        QCOMPARE(rig.simByte(579), std::uint8_t{132});
        QVERIFY(rig.simByte(578) != 135);
        const QAbstractItemModel* model = rig.tuneWindow.mapEditor()->model();
        // The change is kept, and marked.
        QCOMPARE(model->index(16, 0).data().toString(), QStringLiteral("13.5"));
        QVERIFY(model->index(16, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!model->index(16, 0).data(Qt::ToolTipRole).toString().isEmpty());
        QVERIFY(!model->index(16, 1).data(Qt::BackgroundRole).isValid());
        QVERIFY(rig.tuneWindow.unconfirmedLabel()->text().startsWith(QStringLiteral("1 change")));
        Screenshot(rig.tuneWindow, QStringLiteral("tune_unconfirmed"));
    }

    void theMarkerBoxFollowsTheFrameOnDisplay()
    {
        TuneRig rig;
        rig.core->calibration.calLoaded = true;
        rig.openOn(TunePage::VE);
        MarkerOverlay* marker = rig.tuneWindow.mapEditor()->marker();
        std::array<std::uint8_t, 180> frame{};
        rig.tuneWindow.showLive(TuneFeed{}, frame.data());
        QVERIFY(marker->box().has_value());
        QCOMPARE(*marker->box(), (MarkerBox{80, 120, 325, 345}));
        const QImage before = rig.tuneWindow.mapEditor()->grab().toImage();
        QVERIFY(qBlue(before.pixel(80, 335)) > 150 && qRed(before.pixel(80, 335)) < 100);

        frame[21] = 128;
        frame[33] = 255;
        rig.tuneWindow.showLive(TuneFeed{}, frame.data());
        const MarkerBox moved = *marker->box();
        QCOMPARE(moved, MarkerBoxFor(128, 255));
        const QImage after = rig.tuneWindow.mapEditor()->grab().toImage();
        QVERIFY2(qRed(after.pixel(80, 335)) > 150, "the old box is gone");
        const int middle = (moved.top + moved.bottom) / 2;
        QVERIFY(qBlue(after.pixel(moved.left, middle)) > 150
            && qRed(after.pixel(moved.left, middle)) < 100);
    }

    // The marker moves by repainting the old and the new box only: what the window then shows
    // is what a whole repaint of the map draws, the old box clean and the new one drawn.
    void theMarkerMovesOnTheWindowWithoutATrace()
    {
        TuneRig rig;
        rig.core->calibration.calLoaded = true;
        rig.openOn(TunePage::VE);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.tuneWindow));
        MapEditor* map = rig.tuneWindow.mapEditor();
        const QRect onWindow(map->mapTo(&rig.tuneWindow, QPoint(0, 0)), map->size());
        std::array<std::uint8_t, 180> frame{};
        const auto shown = [&] {
            QCoreApplication::processEvents();
            return rig.tuneWindow.screen()
                ->grabWindow(rig.tuneWindow.winId())
                .toImage()
                .copy(onWindow)
                .convertToFormat(QImage::Format_RGB32);
        };
        const std::array<std::array<std::uint8_t, 2>, 4> points{
            {{0, 0}, {3, 2}, {128, 255}, {127, 250}}};
        for (const auto& point : points) {
            frame[21] = point[0];
            frame[33] = point[1];
            rig.tuneWindow.showLive(TuneFeed{}, frame.data());
            QCOMPARE(shown(), map->grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }

    // The map's cells, drawn from their laid-out texts, look as the style draws them: plain,
    // selected, current and unconfirmed cells alike.
    void mapCellsLookAsTheStyleDrawsThem()
    {
        TuneRig rig;
        rig.twoEditsBeforeTheNextFrame();
        MapEditor* map = rig.tuneWindow.mapEditor();
        QVERIFY(map->model()->index(16, 0).data(Qt::BackgroundRole).isValid());
        map->setCurrentIndex(map->model()->index(4, 6));
        map->selectionModel()->select(
            QItemSelection(map->model()->index(3, 5), map->model()->index(6, 9)),
            QItemSelectionModel::Select);
        const QImage drawn = map->grab().toImage();
        QStyledItemDelegate plain;
        map->setItemDelegate(&plain);
        const QImage byStyle = map->grab().toImage();
        map->setItemDelegate(map->cellDelegate());
        QCOMPARE(drawn, byStyle);
    }

    // Chosen with the port open and no calibration held (as after a firmware update), the
    // Tables page reads the calibration first, as the map pages do, and then shows the
    // logger's tables.
    void theTablesPageReadsTheCalibrationFirst()
    {
        TuneRig rig;
        // The read calibration is saved in the working folder: the rig's, for this test.
        const auto back = qScopeGuard([was = QDir::currentPath()] { QDir::setCurrent(was); });
        QDir::setCurrent(rig.dir.path());
        rig.monitor();
        rig.core->session.ReviewCommand();
        rig.core->calibration.calLoaded = false;
        rig.core->calibration.calBlock.fill(0);
        const auto opened = std::make_shared<std::optional<PortResult>>();
        rig.core->link.OpenPortThen([opened](PortResult port) { *opened = port; });
        for (int i = 0; i < 40 && !*opened; ++i)
            rig.tick(1); // the port search
        QVERIFY(*opened == PortResult::Open);
        rig.tuneWindow.show();
        const auto& counters = rig.port.logger().counters();
        const int imageReads = counters.commands[11];
        const int paramReads = counters.commands[7];
        QVERIFY(rig.tuneWindow.pageButton(TunePage::Tables)->isEnabled());
        rig.tuneWindow.pageButton(TunePage::Tables)->click();
        for (int i = 0; i < 200 && !rig.core->calibration.calLoaded; ++i)
            rig.tick(1);
        QVERIFY(rig.core->calibration.calLoaded);
        QCOMPARE(counters.commands[11], imageReads + 1); // the image
        QCOMPARE(counters.commands[7], paramReads + 1); // the parameters
        const auto& image = rig.port.logger().calibrationImage();
        QTableView* density = rig.tuneWindow.tableGrid(4);
        QVERIFY(density->isVisible());
        QCOMPARE(rig.core->calibration.calBlock[1513], image[1513]);
        QVERIFY(image[1513] != 0);
        QCOMPARE(density->model()->index(1, 1).data().toString(),
            QString::number(DecodeCalByte(image[1513], 10), 'f', 2));
    }

    // The pages as a tuner sees them while the demo logger runs (pictures saved when asked for);
    // the marker moves with the frames.
    void pagesWhileMonitoringTheDemoLogger()
    {
        TuneRig rig;
        rig.monitor();
        rig.openOn(TunePage::Parameters);
        Screenshot(rig.tuneWindow, QStringLiteral("tune_parameters"));
        rig.tuneWindow.pageButton(TunePage::VE)->click();
        rig.tick(1);
        const MarkerBox first = *rig.tuneWindow.mapEditor()->marker()->box();
        Screenshot(rig.tuneWindow, QStringLiteral("tune_ve_1"));
        bool moved = false;
        for (int i = 0; i < 200 && !moved; ++i) {
            rig.tick(1);
            moved = *rig.tuneWindow.mapEditor()->marker()->box() != first;
        }
        QVERIFY2(moved, "the marker follows the operating point");
        // Later in the drive the operating point has moved well across the map.
        for (int i = 0; i < 3000
             && std::abs(rig.tuneWindow.mapEditor()->marker()->box()->left - first.left) < 120;
             ++i)
            rig.tick(1);
        Screenshot(rig.tuneWindow, QStringLiteral("tune_ve_2"));
        rig.tuneWindow.pageButton(TunePage::Tables)->click();
        Screenshot(rig.tuneWindow, QStringLiteral("tune_tables"));
    }

    void escIsTheTuneWindowsWhileItIsActive()
    {
        TuneRig rig;
        rig.monitor();
        rig.openOn(TunePage::VE);
        QVERIFY(QTest::qWaitForWindowActive(&rig.tuneWindow));
        QTest::keyClick(rig.tuneWindow.mapEditor(), Qt::Key_Escape);
        QCOMPARE(rig.core->session.mode(), OperatingMode::Monitoring);
        rig.tuneWindow.close();
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        QTest::keyClick(&rig.window, Qt::Key_Escape);
        QCOMPARE(rig.core->session.mode(), OperatingMode::Review);
    }
};

} // namespace
} // namespace th::guitest

QTEST_MAIN(th::guitest::TuneWindowTest)
#include "tune_window_test.moc"
