// Keys and messages while a modal window is up: the keys belong to the window, never to a
// command behind it, and a message box leaves polling going.
#include "app/console_core.h"
#include "ui/app/about_box.h"
#include "ui/app/child_windows.h"
#include "ui/app/console_app.h"
#include "ui/link/link_indicator_panel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The key goes where a user's key goes: the widget with the focus in the active window.
void press(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeModalWidget();
    QVERIFY(target != nullptr);
    QTest::keyClick(target, key);
}

} // namespace

class ModalKeysTest : public QObject {
    Q_OBJECT
private slots:
    void keysActOnTheAboutBoxNotBehindIt()
    {
        QTemporaryDir dir;
        th::ConsoleApp console({QString(), dir.filePath(QStringLiteral("c.INI")), true});
        console.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&console.window()));
        th::ChildWindows* windows = console.controller().childWindows();
        windows->openAbout();
        th::AboutBox* about = windows->aboutBox();
        QTRY_VERIFY(about->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), about);
        QTRY_VERIFY(about->isActiveWindow());

        press(Qt::Key_F8);
        QTest::qWait(100);
        QCOMPARE(console.core().session.mode(), th::OperatingMode::Review);
        QVERIFY2(!console.core().link.portOpen(), "no command ran behind the box");
        QVERIFY(about->isVisible());

        about->okButton()->setFocus();
        press(Qt::Key_Space);
        QTRY_VERIFY2(!about->isVisible(), "Space pressed the box's button");
        QCOMPARE(console.core().session.mode(), th::OperatingMode::Review);

        QTest::keyClick(&console.window(), Qt::Key_F8);
        // With the box gone F8 acts, once its port search has found the logger.
        QTRY_COMPARE(console.core().session.mode(), th::OperatingMode::Monitoring);
        QVERIFY(console.window().close());
    }

    void aMessageBoxLeavesPollingGoingAndTakesItsKeys()
    {
        QTemporaryDir dir;
        th::ConsoleApp console({QString(), dir.filePath(QStringLiteral("c.INI")), true});
        th::MainWindow& window = console.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_F8);
        QTRY_COMPARE_WITH_TIMEOUT(
            window.linkPanel()->indicator(), th::LinkIndicator::Connected, 60000);

        // Raised from the event loop as a tick raises it: the call must come back at once.
        bool returned = false;
        QTimer::singleShot(0, &window, [&] {
            console.shell().messageBox("Could not save", "Quick Save Error");
            returned = true;
        });
        QTRY_VERIFY(returned);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        QCOMPARE(box->windowTitle(), QStringLiteral("Quick Save Error"));
        const int frames = console.core().link.state().framesReceived;
        QTRY_VERIFY2(console.core().link.state().framesReceived >= frames + 10,
            "frames keep coming while the box is up");
        QVERIFY(box->isVisible());

        QTRY_VERIFY(box->isActiveWindow());
        press(Qt::Key_F8);
        press(Qt::Key_Space);
        QTRY_VERIFY2(QApplication::activeModalWidget() == nullptr, "Space dismissed the box");
        // No recording started behind the box.
        QCOMPARE(console.core().session.mode(), th::OperatingMode::Monitoring);
        QVERIFY(window.close());
    }
};

QTEST_MAIN(ModalKeysTest)
#include "modal_keys_test.moc"
