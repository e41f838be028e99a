/*
 * Checks a numeric line edit that filters keystrokes, applies typed text only on Enter or focus
 * loss, rounds it to the set decimals and clamps it to the range. valueEdited is emitted only when
 * a user commit changes the value; setValue, setRange and setDecimals re-apply the value silently.
 * Text always uses a point as the separator, and two colour states, the changed-text highlight and
 * the mark, recolour the text through the palette. Type replaces the text through real key events
 * so the input's own filtering applies, and Enter commits.
 */
#include "widgets/numeric_input.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

using th::NumericInput;

namespace {

// Replaces the text by typing, as a user would.
void Type(NumericInput& input, const QString& keys)
{
    // Selecting all and pressing Backspace empties the field, so an empty keys string leaves it
    // empty.
    input.selectAll();
    QTest::keyClick(&input, Qt::Key_Backspace);
    QTest::keyClicks(&input, keys);
}

void Enter(NumericInput& input)
{
    // Return is the commit key; the typed text is not applied until it is pressed.
    QTest::keyClick(&input, Qt::Key_Return);
}

// Pixels of the drawn text that are clearly red, not the grey of a frame or the black of text.
int RedPixels(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts pixels with a high red channel and low green and blue, which excludes grey
            // frames and black or white text.
            count += c.red() > 180 && c.green() < 140 && c.blue() < 140 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class NumericInputTest : public QObject {
    Q_OBJECT
private slots:
    // Worked rows: 2.456 at two decimals becomes 2.46; 7 clamps to 5.00; the tie -3.25 at one
    // decimal becomes -3.3; and -0.001 rounds to zero and shows without a sign. Empty text, a lone
    // point and a lone minus are not numbers, so committing them keeps 1.
    void appliesTypedNumbersWithinLimits_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        // Each input starts at 1 (shown with its decimals) before the typing.
        QTest::newRow("tps threshold") << 0.0 << 5.0 << 2 << "2.456"
                                       << "2.46" << 2.46;
        QTest::newRow("above the top") << 0.0 << 5.0 << 2 << "7"
                                       << "5.00" << 5.0;
        QTest::newRow("knock threshold") << 0.0 << 50.0 << 1 << "12.34"
                                         << "12.3" << 12.3;
        QTest::newRow("below the bottom") << 1.0 << 1000.0 << 0 << "0"
                                          << "1" << 1.0;
        QTest::newRow("record seconds") << 1.0 << 1000.0 << 0 << "12"
                                        << "12" << 12.0;
        QTest::newRow("negative offset") << -35.0 << 35.0 << 1 << "-3.25"
                                         << "-3.3" << -3.3;
        QTest::newRow("negative clamp") << -35.0 << 35.0 << 1 << "-99"
                                        << "-35.0" << -35.0;
        QTest::newRow("leading point") << 0.0 << 5.0 << 2 << ".5"
                                       << "0.50" << 0.5;
        QTest::newRow("empty keeps the value") << 0.0 << 5.0 << 2 << ""
                                               << "1.00" << 1.0;
        QTest::newRow("lone point keeps it") << 0.0 << 5.0 << 2 << "."
                                             << "1.00" << 1.0;
        QTest::newRow("lone minus keeps it") << -5.0 << 5.0 << 2 << "-"
                                             << "1.00" << 1.0;
        QTest::newRow("minus zero") << -5.0 << 5.0 << 2 << "-0.001"
                                    << "0.00" << 0.0;
        // Letters, a second point and a minus that is not allowed never reach the text.
        QTest::newRow("no minus at zero") << 0.0 << 5.0 << 2 << "-3"
                                          << "3.00" << 3.0;
        // The second point is dropped, so "1.2.3" becomes "1.23".
        QTest::newRow("one point") << 0.0 << 50.0 << 2 << "1.2.3"
                                   << "1.23" << 1.23;
        // Letters are dropped, so "1e2x" becomes "12" rather than being read as an exponent.
        QTest::newRow("no letters") << 0.0 << 50.0 << 0 << "1e2x"
                                    << "12" << 12.0;
        // A minus is allowed only as the first character, so "4-2" becomes "42".
        QTest::newRow("minus only first") << -50.0 << 50.0 << 0 << "4-2"
                                          << "42" << 42.0;
    }
    void appliesTypedNumbersWithinLimits()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, value);
        NumericInput input;
        input.setRange(min, max);
        input.setDecimals(decimals);
        // Every row starts from 1, so rows whose typing is rejected show 1 in that row's decimals.
        input.setValue(1);
        Type(input, typed);
        Enter(input);
        QCOMPARE(input.text(), shown);
        // QCOMPARE on doubles is fuzzy, so 2.46 matches the rounded result.
        QCOMPARE(input.value(), value);
    }

    void enterAndLeavingCommitAndReportOnlyChanges()
    {
        NumericInput input;
        input.setRange(0, 5);
        input.setDecimals(2);
        QSignalSpy edits(&input, &NumericInput::valueEdited);
        input.setValue(3);
        QCOMPARE(input.text(), QStringLiteral("3.00"));
        QCOMPARE(edits.size(), 0); // the program's own changes are not edits

        Type(input, QStringLiteral("2"));
        QCOMPARE(input.value(), 3.0); // nothing applies before Enter
        Enter(input);
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits[0][0].toDouble(), 2.0);
        // Enter on text that is already applied changes nothing and reports nothing.
        Enter(input);
        // "2.000" parses to the value already applied, so committing it emits no signal.
        Type(input, QStringLiteral("2.000"));
        Enter(input);
        QCOMPARE(edits.size(), 1); // same value again: no report

        Type(input, QStringLiteral("4.5"));
        // Losing focus commits pending text just as Enter does, including rounding and reporting.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&input, &leave);
        QCOMPARE(input.text(), QStringLiteral("4.50"));
        QCOMPARE(edits.size(), 2);
        QCOMPARE(edits[1][0].toDouble(), 4.5);
    }

    void limitsAndDecimalsReapplyTheValue()
    {
        NumericInput input;
        input.setRange(0, 50);
        input.setDecimals(1);
        input.setValue(12.34);
        QCOMPARE(input.text(), QStringLiteral("12.3"));
        // Narrowing the range clamps the applied 12.3 to the new maximum of 5.
        input.setRange(0, 5);
        QCOMPARE(input.value(), 5.0);
        // Changing the decimals only reformats the text; the value stays 5.
        input.setDecimals(2);
        QCOMPARE(input.text(), QStringLiteral("5.00"));
        // NaN is ignored and the previous value stays.
        input.setValue(std::nan(""));
        QCOMPARE(input.value(), 5.0);
        input.setRange(10, -10); // limits given the wrong way round still hold
        QCOMPARE(input.minimum(), -10.0);
        QCOMPARE(input.maximum(), 10.0);
    }

    void usesAPointWhateverTheLocale()
    {
        const QLocale before;
        // The German locale uses a comma as its decimal separator, but the input must still show a
        // point.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        NumericInput input;
        input.setRange(0, 5);
        input.setDecimals(2);
        input.setValue(2.5);
        QCOMPARE(input.text(), QStringLiteral("2.50"));
        Type(input, QStringLiteral("3,25")); // a keypad comma means the decimal point
        Enter(input);
        QCOMPARE(input.value(), 3.25);
        QCOMPARE(input.text(), QStringLiteral("3.25"));
        // The default locale is restored so the other slots in this process see the original.
        QLocale::setDefault(before);
    }

    void keypadDigitsType()
    {
        NumericInput input;
        input.setRange(0, 100);
        // An empty string just clears the field.
        Type(input, QString());
        // A digit that carries the keypad modifier must still be accepted as typed text.
        QTest::keyClick(&input, Qt::Key_7, Qt::KeypadModifier);
        Enter(input);
        QCOMPARE(input.value(), 7.0);
    }

    void highlightsTextThatIsNotApplied()
    {
        NumericInput input;
        input.setRange(0, 5);
        input.setDecimals(2);
        input.setValue(1);
        const QColor normal = input.palette().color(QPalette::Text);
        Type(input, QStringLiteral("3"));
        // The text differs from the applied value, but highlighting is off.
        QCOMPARE(input.palette().color(QPalette::Text), normal); // highlighting is off
        input.setChangedHighlight(true);
        // Turning highlighting on while changed text is pending recolours it at once.
        QCOMPARE(input.palette().color(QPalette::Text), QColor(Qt::red));
        // Text equal to the applied value (1.00) is not a change, so the colour returns without
        // Enter.
        Type(input, QStringLiteral("1.00"));
        QCOMPARE(input.palette().color(QPalette::Text), normal);
        Type(input, QStringLiteral("3"));
        Enter(input);
        QCOMPARE(input.palette().color(QPalette::Text), normal);
        // After Enter, the text matches the value and no longer counts as modified.
        QVERIFY(!input.isModifiedText());
    }

    // A mark sets the text colour only while it lasts: unmarked, the input reads the palette in
    // force, also one that came after it was created.
    void unmarkedTextFollowsThePaletteInForce()
    {
        const QPalette before = QApplication::palette();
        NumericInput input;
        input.setRange(0, 5);
        input.setDecimals(2);
        input.setValue(1);
        input.resize(90, 24);
        input.setMarked(true);
        // More than ten red pixels shows the mark is actually painted, not just set in the
        // palette.
        QVERIFY(RedPixels(input) > 10);
        QPalette dark = before;
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        QApplication::setPalette(dark);
        QApplication::processEvents(); // widgets learn of it from a posted event
        // The mark keeps the text red, but adapted to the new light text colour.
        QVERIFY(input.palette().color(QPalette::Text).red() > 200); // still red, and light
        QCOMPARE(input.palette().color(QPalette::Base), QColor(30, 30, 30));
        input.setMarked(false);
        // Once unmarked, the text takes the current application palette's colour, not the one in
        // force when the input was created.
        QCOMPARE(input.palette().color(QPalette::Text), QColor(230, 230, 230));
        QCOMPARE(RedPixels(input), 0);
        QApplication::setPalette(before);
        QApplication::processEvents();
        // The palette is restored and, after the posted change is processed, the input follows it
        // again.
        QCOMPARE(input.palette().color(QPalette::Text), before.color(QPalette::Text));
    }
};

QTEST_MAIN(NumericInputTest)
#include "numeric_input_test.moc"
