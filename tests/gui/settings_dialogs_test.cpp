/*
 * Drives the Glancer options dialog and the analog adjust dialog against a settings file in a
 * fresh temporary directory, then reads that file back through IniFile to see what each close
 * wrote. Each test builds its own SettingsRig, shows one dialog, acts on it with real mouse and
 * key events, and then checks three things: the Settings fields, the count of apply callbacks in
 * applied, and the file on disk. The close tests run once per CloseBy row, so every way of closing
 * must give the same outcome. Glancer changes apply on the click and reach the file only on close,
 * while analog inputs stay marked red until Enter or a close takes them.
 */
#include "settings/ini_file.h"
#include "ui/settings/analog_adjust_dialog.h"
#include "ui/settings/glancer_options_dialog.h"
#include "widgets/numeric_input.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

using namespace th;

namespace {

// Indices into the analog dialog's inputs, as the tests use them: 1 is the offset written as
// Analog2OffsetVolts, 5 is the ECM reference voltage, and 8 is the input behind ratioHighGear.
constexpr std::size_t kOffset2 = 1;
constexpr std::size_t kReference = 5;
constexpr std::size_t kFourthGear = 8;

enum class CloseBy { Button, Escape, Window };

// A settings file in a fresh directory; nothing exists until a window writes it.
struct SettingsRig {
    QTemporaryDir dir;
    // The path only names a file in the temporary directory. Tests use QFile::exists to confirm
    // that nothing is written before a close.
    SettingsFile file{dir.filePath(QStringLiteral("Tallyhawk.INI")).toStdString()};
    Settings settings;
    SettingsState state;
    // Counts the calls of the apply callback that a dialog is given.
    int applied = 0;

    // Loads the file from disk afresh on each call. Returns "<unreadable>" when the load fails and
    // "<missing>" when the key is absent, so a comparison can tell these cases apart from real
    // values.
    [[nodiscard]] std::string Value(const char* section, const char* key) const
    {
        IniFile ini(file.Path());
        if (!ini.Load())
            return "<unreadable>";
        const auto value = ini.Value(section, key);
        return value ? std::string(*value) : "<missing>";
    }
};

// The button is used only for CloseBy::Button. Escape is sent to the dialog as a key press, and
// Window calls close() directly.
void CloseDialog(QDialog& dialog, QPushButton* button, CloseBy how)
{
    switch (how) {
    case CloseBy::Button:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case CloseBy::Escape:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case CloseBy::Window:
        dialog.close();
        break;
    }
}

// Data rows for the Glancer close test. The analog close test builds its own list, without the
// Window row.
void AddCloseRows()
{
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("Close Window button") << CloseBy::Button;
    QTest::newRow("Esc") << CloseBy::Escape;
    QTest::newRow("window closed") << CloseBy::Window;
}

// Replaces the text of an input by typing into it, after clicking into it as a user does.
void Type(NumericInput* input, const QString& keys)
{
    // The click gives the input focus. Select-all and then Backspace empty it, so the typed keys
    // replace the whole text. With empty keys the input is simply left empty.
    QTest::mouseClick(input, Qt::LeftButton);
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClicks(input, keys);
}

// Red in the palette and on the screen.
bool ShownRed(NumericInput* input)
{
    // Counts pixels of the grabbed widget with red above 180 and green and blue both below 140. A
    // widget counts as red only with more than 10 such pixels and a text palette colour of exactly
    // Qt::red, so a palette change that never reaches the screen fails the check.
    const QImage image = input->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 140 && c.blue() < 140 ? 1 : 0;
        }
    }
    return input->palette().color(QPalette::Text) == QColor(Qt::red) && red > 10;
}

// Screenshots for looking at the layouts: TALLYHAWK_SCREENSHOT_DIR=/tmp
void Screenshot(QWidget& widget, const char* name)
{
    // With the variable unset nothing is saved. With it set, each grab is saved as
    // dialog_<name>.png in that directory.
    const QString dir = qEnvironmentVariable("TALLYHAWK_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget.grab().save(dir + QStringLiteral("/dialog_%1.png").arg(QLatin1String(name)));
}

} // namespace

// Lets CloseBy values travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(CloseBy)

class SettingsDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the title, that the dialog is modal, and that it has a close button but no minimise
    // button. Also checks the EGT box's name and text, and the default ticks: EGT off, boxes 4 and
    // 5 on.
    void glancerWindowShowsTheSixOptions()
    {
        SettingsRig rig;
        GlancerOptionsDialog dialog(rig.settings, rig.file);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Glancer Display Option"));
        QVERIFY(dialog.isModal());
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QCOMPARE(dialog.closeButton()->text(), QStringLiteral("Close Window"));
        auto* egt = dialog.findChild<QCheckBox*>(QStringLiteral("cbDispEGT"));
        QVERIFY(egt);
        QCOMPARE(egt->text(), QStringLiteral("Display EGT"));
        // The defaults: only the barometer correction and Glancer G are on.
        QVERIFY(!egt->isChecked());
        QVERIFY(dialog.checkBox(4)->isChecked());
        QVERIFY(dialog.checkBox(5)->isChecked());
        Screenshot(dialog, "glancer_options");
    }

    // A single click ticks EGT and calls apply once, at once, yet the file does not exist until
    // Close Window writes it. The written file then holds 1 for DisplayEGT and 0 for the untouched
    // DisplayWB.
    void displayEgtIsSetAtOnceAndWrittenOnClose()
    {
        SettingsRig rig;
        GlancerOptionsDialog dialog(rig.settings, rig.file, [&rig] { ++rig.applied; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* egt = dialog.findChild<QCheckBox*>(QStringLiteral("cbDispEGT"));
        // The click lands 8 pixels in from the box's left edge, at half its height.
        QTest::mouseClick(egt, Qt::LeftButton, {}, QPoint(8, egt->height() / 2));
        QVERIFY(rig.settings.glancer.displayEGT);
        QCOMPARE(rig.applied, 1);
        QVERIFY(!QFile::exists(QString::fromStdString(rig.file.Path().string())));
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.lastWriteOk());
        QCOMPARE(rig.Value("GlancerConfig", "DisplayEGT"), std::string("1"));
        QCOMPARE(rig.Value("GlancerConfig", "DisplayWB"), std::string("0"));
    }

    void everyCloseOfTheGlancerWindowWrites_data() { AddCloseRows(); }
    // Ticking box 0 and then closing in each of the three ways must write DisplayWB=1 every time,
    // which ties box 0 to the DisplayWB key.
    void everyCloseOfTheGlancerWindowWrites()
    {
        QFETCH(CloseBy, how);
        SettingsRig rig;
        GlancerOptionsDialog dialog(rig.settings, rig.file);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.checkBox(0)->click();
        CloseDialog(dialog, dialog.closeButton(), how);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(rig.Value("GlancerConfig", "DisplayWB"), std::string("1"));
    }

    // Flags changed in Settings after the dialog is built but before it is shown must appear in
    // its boxes, so showing the dialog reads Settings again.
    void glancerWindowFollowsFlagsChangedWhileClosed()
    {
        SettingsRig rig;
        GlancerOptionsDialog dialog(rig.settings, rig.file);
        rig.settings.glancer.displayMAP = true;
        rig.settings.glancer.displayGLCGComms = false;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.checkBox(1)->isChecked());
        QVERIFY(!dialog.checkBox(5)->isChecked());
    }

    // The analog dialog has neither a close button nor a system menu in its frame. Values are
    // shown with fixed decimals: four for an offset, three for the reference voltage and two for
    // the gear input. The reference is capped at 5.25 and the offset floored at -0.5.
    void analogWindowShowsTheNineInputs()
    {
        SettingsRig rig;
        AnalogAdjustDialog dialog(rig.settings, rig.state, rig.file);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Adjust Analog Input Properties"));
        QVERIFY(dialog.isModal());
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
        auto* heading = dialog.findChild<QLabel*>(QStringLiteral("lblHeading"));
        QVERIFY(heading);
        QCOMPARE(heading->text(),
            QStringLiteral("Adjust settings for Analog Input offsets and Converter Slip"));
        auto* reference = dialog.findChild<NumericInput*>(QStringLiteral("numioECM_RefVolt"));
        QCOMPARE(reference, dialog.input(kReference));
        QCOMPARE(reference->text(), QStringLiteral("4.950"));
        QCOMPARE(reference->maximum(), 5.25);
        QCOMPARE(dialog.input(0)->text(), QStringLiteral("0.0000"));
        QCOMPARE(dialog.input(0)->minimum(), -0.5);
        QCOMPARE(dialog.input(kFourthGear)->text(), QStringLiteral("0.00"));
        Screenshot(dialog, "analog_adjust");
    }

    // Clicking alone marks the reference red. Typing into the offset and then moving to the
    // reference leaves both red, and one Return in the reference clears both, so Enter takes every
    // pending input, not only the focused one.
    void inputsStayRedUntilEnterTakesThem()
    {
        SettingsRig rig;
        AnalogAdjustDialog dialog(rig.settings, rig.state, rig.file);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        NumericInput* reference = dialog.input(kReference);
        NumericInput* offset = dialog.input(kOffset2);
        QTest::mouseClick(reference, Qt::LeftButton);
        QVERIFY(ShownRed(reference)); // clicked, nothing typed yet
        Type(offset, QStringLiteral("-0.5"));
        QVERIFY(ShownRed(reference));
        Type(reference, QStringLiteral("4.5")); // the offset input applies its text on leaving
        QVERIFY(ShownRed(offset));
        QVERIFY(ShownRed(reference));
        QTest::keyClick(reference, Qt::Key_Return);
        QVERIFY(!ShownRed(offset));
        QVERIFY(!ShownRed(reference));
    }

    // Typing 4.5 marks the input changed. On Return, the value in force becomes 4.76, not 4.5, and
    // the input shows it with three decimals. Apply runs once, the dialog stays open, and nothing
    // is written yet.
    void referenceVoltageEnteredIsUsedWithinItsLimit()
    {
        SettingsRig rig;
        AnalogAdjustDialog dialog(rig.settings, rig.state, rig.file, [&rig] { ++rig.applied; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        NumericInput* reference = dialog.input(kReference);
        Type(reference, QStringLiteral("4.5"));
        QVERIFY(dialog.model().Input(kReference).changed);
        QVERIFY(ShownRed(reference));
        Screenshot(dialog, "analog_adjust_typing");

        QTest::keyClick(reference, Qt::Key_Return);
        QVERIFY(!ShownRed(reference));
        QVERIFY(!dialog.model().Input(kReference).changed);
        QCOMPARE(rig.settings.analog.ecmReferenceVoltage, 4.76f);
        QCOMPARE(reference->text(), QStringLiteral("4.760")); // the value in force
        QCOMPARE(rig.applied, 1);
        QVERIFY(dialog.isVisible()); // Enter is not the close button
        QVERIFY(!QFile::exists(QString::fromStdString(rig.file.Path().string())));

        // Enter with the focus away from the inputs applies too, and does not close.
        Type(dialog.input(kFourthGear), QStringLiteral("12.5"));
        dialog.closeButton()->setFocus();
        QTest::keyClick(dialog.closeButton(), Qt::Key_Return);
        QCOMPARE(rig.settings.ratioHighGear, 12.5f);
        QCOMPARE(rig.applied, 2);
        QVERIFY(dialog.isVisible());
    }

    // Only the close button and Escape are listed for the analog dialog.
    void everyCloseOfTheAnalogWindowTakesAndWrites_data()
    {
        QTest::addColumn<CloseBy>("how");
        QTest::newRow("Close Window button") << CloseBy::Button;
        QTest::newRow("Esc") << CloseBy::Escape;
    }
    void everyCloseOfTheAnalogWindowTakesAndWrites()
    {
        QFETCH(CloseBy, how);
        SettingsRig rig;
        AnalogAdjustDialog dialog(rig.settings, rig.state, rig.file, [&rig] { ++rig.applied; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Two inputs are left with text typed but not entered. Either way of closing must take
        // both values, call apply once, and write the offset as -0.5 under AnalogChannels, while
        // RatioHighGear stays absent from the file.
        Type(dialog.input(kFourthGear), QStringLiteral("30"));
        Type(dialog.input(kOffset2), QStringLiteral("-0.5")); // still typed, not yet entered
        CloseDialog(dialog, dialog.closeButton(), how);
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.lastWriteOk());
        QCOMPARE(rig.applied, 1);
        QCOMPARE(rig.settings.analog.offsetVolts[kOffset2], -0.5f);
        QCOMPARE(rig.settings.ratioHighGear, 30.0f);
        QCOMPARE(rig.Value("AnalogChannels", "Analog2OffsetVolts"), std::string("-0.5"));
        // The gear ratios wait for the full settings write.
        QCOMPARE(rig.Value("ConverterSlip", "RatioHighGear"), std::string("<missing>"));
    }

    // An offset set in Settings while the dialog is hidden must show as 0.2500 when it opens.
    // Closing without edits must leave the value at 0.25.
    void reopeningShowsValuesChangedMeanwhile()
    {
        SettingsRig rig;
        AnalogAdjustDialog dialog(rig.settings, rig.state, rig.file);
        // A loaded log brings its own offset while the window is closed.
        rig.settings.analog.offsetVolts[kOffset2] = 0.25f;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.input(kOffset2)->text(), QStringLiteral("0.2500"));
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        QCOMPARE(rig.settings.analog.offsetVolts[kOffset2], 0.25f);
    }

    // After the input is emptied, keypad 7 must type "7", and keypad Enter must apply it as 7.0.
    // The input then shows it with two decimals as "7.00".
    void keypadDigitArrivesAsTheDigit()
    {
        SettingsRig rig;
        AnalogAdjustDialog dialog(rig.settings, rig.state, rig.file);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        NumericInput* gear = dialog.input(kFourthGear);
        Type(gear, QString());
        QTest::keyClick(gear, Qt::Key_7, Qt::KeypadModifier);
        QCOMPARE(gear->text(), QStringLiteral("7"));
        QTest::keyClick(gear, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(rig.settings.ratioHighGear, 7.0f);
        QCOMPARE(gear->text(), QStringLiteral("7.00"));
    }
};

QTEST_MAIN(SettingsDialogsTest)
#include "settings_dialogs_test.moc"
