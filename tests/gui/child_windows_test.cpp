/*
 * Tests the console's child windows and the sounds it carries. It checks the about box's labels
 * and modality, with the logger version read through a callback when the box is shown. It checks
 * that the message window is placed over its owner without taking focus. It checks the format of
 * the two WAV resources with a small RIFF chunk walker, and the start and stop of the knock
 * warning loop. Layout screenshots are saved only when an environment variable names a folder.
 */
#include "platform/default_audio_output.h"
#include "platform/wav_player.h"
#include "ui/app/about_box.h"
#include "ui/app/message_window.h"

#include <QAudioDevice>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSoundEffect>
#include <QtEndian>
#include <QtTest>

using namespace th;

namespace {

// Screenshots for looking at the layouts: TALLYHAWK_SCREENSHOT_DIR=/tmp
void Screenshot(QWidget& widget, const char* name)
{
    // With the variable unset or empty nothing is written; set to /tmp, the about box is saved as
    // /tmp/dialog_about_box.png.
    const QString dir = qEnvironmentVariable("TALLYHAWK_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget.grab().save(dir + QStringLiteral("/dialog_%1.png").arg(QLatin1String(name)));
}

// Fields taken from the "fmt " chunk plus the "data" chunk's byte length, all zero until
// ReadWavShape fills them.
struct WavShape {
    quint16 format = 0;
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bits = 0;
    quint32 dataBytes = 0;
};

// Walks the RIFF chunks of a canonical PCM file: the "fmt " chunk and the "data" chunk.
bool ReadWavShape(const QByteArray& bytes, WavShape& shape)
{
    // The 12-byte RIFF header is "RIFF", a 4-byte size that is not checked, and "WAVE".
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return false;
    qsizetype at = 12;
    bool sawFormat = false;
    // Each chunk is an 8-byte header (4-byte id, little-endian 32-bit size) followed by its body,
    // so the walk stops once fewer than 8 bytes remain.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const char* body = bytes.constData() + at + 8;
        // A chunk whose stated size runs past the end fails the walk before any of its body is
        // read.
        if (at + 8 + qsizetype(size) > bytes.size())
            return false;
        // The PCM layout puts format at offset 0, channels at 2, rate at 4 and bits per sample at
        // 14; a "fmt " chunk under 16 bytes is skipped like any other chunk.
        if (id == "fmt " && size >= 16) {
            shape.format = qFromLittleEndian<quint16>(body);
            shape.channels = qFromLittleEndian<quint16>(body + 2);
            shape.rate = qFromLittleEndian<quint32>(body + 4);
            shape.bits = qFromLittleEndian<quint16>(body + 14);
            sawFormat = true;
        } else if (id == "data") {
            shape.dataBytes = size;
            // The "data" chunk ends the walk, and it counts only if a "fmt " chunk came before it.
            return sawFormat;
        }
        // Chunk bodies are padded to an even length, so a 7-byte chunk moves the position by 8 + 7
        // + 1 = 16.
        at += 8 + qsizetype(size) + (size & 1);
    }
    return false;
}

} // namespace

class ChildWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void aboutBoxShowsBothVersions()
    {
        QString loggerVersion = QStringLiteral("3.1");
        // The box reads the callback's captured variable, so changing loggerVersion later changes
        // what the next show displays.
        AboutBox box([&loggerVersion] { return loggerVersion; });
        // Before the first show the label holds its placeholder; the callback's text appears only
        // once the box is shown.
        QCOMPARE(box.loggerVersionLabel()->text(), QStringLiteral("   (not connected)"));
        QCOMPARE(
            box.interfaceCaptionLabel()->text(), QStringLiteral("Tallyhawk Interface Version"));
        QCOMPARE(box.interfaceCaptionLabel()->objectName(), QStringLiteral("labelTKVersion"));
        QVERIFY(box.isModal());

        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QCOMPARE(box.programVersionLabel()->objectName(), QStringLiteral("lblTKC_Version"));
        QCOMPARE(box.programVersionLabel()->text(), QStringLiteral("TKC Version 2.6.8"));
        QCOMPARE(box.loggerVersionLabel()->objectName(), QStringLiteral("AboutTK_Version"));
        QCOMPARE(box.loggerVersionLabel()->text(), QStringLiteral("3.1"));
        Screenshot(box, "about_box");

        QTest::mouseClick(box.okButton(), Qt::LeftButton);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));

        // Until a logger answers, the version text is blank, and the box shows just that.
        loggerVersion = QString(13, QLatin1Char(' '));
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // A blank version of thirteen spaces is shown as it is, not replaced by the placeholder.
        QCOMPARE(box.loggerVersionLabel()->text(), loggerVersion);
        box.close();
    }

    void messageWindowShowsOverTheMainWindowWithoutTakingTheFocus()
    {
        QWidget main;
        main.resize(858, 596);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        MessageWindow message(&main);
        QVERIFY(!message.isVisible());

        message.show(QStringLiteral("  QuickSave  "), true);
        QVERIFY(message.isVisible());
        QCOMPARE(message.messageLabel()->objectName(), QStringLiteral("TKC_Message"));
        QCOMPARE(message.text(), QStringLiteral("  QuickSave  "));
        QVERIFY(message.messageLabel()->font().bold());
        QVERIFY(message.windowFlags().testFlag(Qt::FramelessWindowHint));
        // The centres of the two windows must match within one pixel on each axis.
        QVERIFY(
            qAbs(message.frameGeometry().center().x() - main.frameGeometry().center().x()) <= 1);
        QVERIFY(
            qAbs(message.frameGeometry().center().y() - main.frameGeometry().center().y()) <= 1);
        QCoreApplication::processEvents();
        // After pending events run, the main window is still the active one, so showing the
        // message did not take the focus.
        QCOMPARE(QApplication::activeWindow(), &main);
        Screenshot(message, "message_window");

        // Ticks that change nothing leave the window alone (it is not even moved back).
        message.move(message.pos() + QPoint(40, 0));
        const QPoint moved = message.pos();
        message.show(QStringLiteral("  QuickSave  "), true);
        QCOMPARE(message.pos(), moved);

        // Hiding with false also works when the window is already hidden.
        message.show(QStringLiteral("  QuickSave  "), false);
        QVERIFY(!message.isVisible());
        message.show(QStringLiteral("  QuickSave  "), false);
        QVERIFY(!message.isVisible());
    }

    void soundsAreCarriedInTheProgram_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("url");
        QTest::newRow("quick save ding") << QStringLiteral(":/sounds/quick_save.wav")
                                         << QString::fromLatin1(WavPlayer::kQuickSaveUrl);
        QTest::newRow("knock warning") << QStringLiteral(":/sounds/knock_warning.wav")
                                       << QString::fromLatin1(WavPlayer::kKnockWarningUrl);
    }
    void soundsAreCarriedInTheProgram()
    {
        QFETCH(QString, resource);
        WavPlayer player; // makes the resources known
        QFile file(resource);
        QVERIFY(file.open(QIODevice::ReadOnly));
        WavShape shape;
        QVERIFY(ReadWavShape(file.readAll(), shape));
        QCOMPARE(shape.format, quint16(1)); // PCM
        QCOMPARE(shape.channels, quint16(1));
        QCOMPARE(shape.rate, quint32(22050));
        QCOMPARE(shape.bits, quint16(16));
        // Mono 16-bit samples take two bytes each, so 22050 data bytes at 22050 Hz last 0.5
        // seconds.
        const double seconds = shape.dataBytes / 2.0 / shape.rate;
        QVERIFY(seconds > 0.1);
        QVERIFY(seconds < 1.0);

        // The player's own loader takes the file; it wants an audio output to load into.
        const QAudioDevice device = DefaultAudioOutput();
        // On a machine with no audio output the loader check is skipped, but the file checks above
        // have already run.
        if (device.isNull())
            return;
        QFETCH(QString, url);
        QSoundEffect effect(device);
        effect.setSource(QUrl(url));
        // Loading finishes later, so QTRY_COMPARE polls until the effect is ready or its timeout
        // passes.
        QTRY_COMPARE(effect.status(), QSoundEffect::Ready);
    }

    void knockLoopRunsUntilStopped()
    {
        WavPlayer player;
        QVERIFY(!player.knockLooping());
        player.stopKnockLoop(); // nothing to stop
        player.startKnockLoop();
        QVERIFY(player.knockLooping());
        player.startKnockLoop(); // asked for again while the warning holds: goes on
        QVERIFY(player.knockLooping());
        // Playing the quick save sound while the warning loops does not end the loop.
        player.playQuickSave();
        player.stopKnockLoop();
        QVERIFY(!player.knockLooping());
        player.startKnockLoop();
        QVERIFY(player.knockLooping());
        player.stopKnockLoop();
    }
};

// QTEST_MAIN supplies main with the application object that these widget tests need.
QTEST_MAIN(ChildWindowsTest)
#include "child_windows_test.moc"
