// The input-field rules: placeholders on entering and leaving, and the two key filters.
#include "engine.h"
#include "fields.h"

#include <QTest>

using namespace tavrin;

// Runs both field rules on plain std::string values converted from the rows' QString text.
class TestFields : public QObject {
    Q_OBJECT

private slots:
    // Only the exact placeholder is cleared on entering, and only an empty field gets the
    // placeholder back on leaving. A blank, or the placeholder followed by a blank, counts as an
    // entry and is left alone.
    void placeholders_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enterClears");
        QTest::addColumn<bool>("exitRestores");
        const QString hint = QString::fromStdString(std::string(kMinimumPlaceholder));
        QTest::newRow("placeholder") << hint << true << false;
        QTest::newRow("empty") << QString() << false << true;
        QTest::newRow("a blank is an entry") << QString(" ") << false << false;
        QTest::newRow("placeholder with a blank") << hint + " " << false << false;
        QTest::newRow("number") << QString("12") << false << false;
    }
    void placeholders() {
        QFETCH(QString, text);
        QFETCH(bool, enterClears);
        QFETCH(bool, exitRestores);
        const std::string value = text.toStdString();
        // An empty optional means the field stays as it is. Otherwise the update carries empty
        // text with a false flag on entering, and the placeholder with a true flag on leaving.
        const auto entered = PlaceholderEnter(value, kMinimumPlaceholder);
        QCOMPARE(entered.has_value(), enterClears);
        if (entered)
            QCOMPARE(*entered, (FieldUpdate{"", false}));
        const auto left = PlaceholderExit(value, kMinimumPlaceholder);
        QCOMPARE(left.has_value(), exitRestores);
        if (left)
            QCOMPARE(*left, (FieldUpdate{std::string(kMinimumPlaceholder), true}));
    }

    // A minus passes the number filter wherever the text lacks one, and never passes the precision
    // filter. A single point, digits, enter (13) and backspace (8) pass both, while letters, plus,
    // comma, blank, tab, escape and the full-width digit pass neither.
    void keyFilters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("key");
        QTest::addColumn<bool>("numberPasses");
        QTest::addColumn<bool>("precisionPasses");
        QTest::newRow("digit") << QString("1") << uint('7') << true << true;
        QTest::newRow("first minus anywhere") << QString("12") << uint('-') << true << false;
        QTest::newRow("second minus") << QString("1-2") << uint('-') << false << false;
        QTest::newRow("minus already leading") << QString("-5") << uint('-') << false << false;
        QTest::newRow("first point") << QString("1") << uint('.') << true << true;
        QTest::newRow("second point") << QString("0.5") << uint('.') << false << false;
        QTest::newRow("point into empty") << QString() << uint('.') << true << true;
        QTest::newRow("enter") << QString("1") << uint(13) << true << true;
        QTest::newRow("backspace") << QString("1") << uint(8) << true << true;
        QTest::newRow("letter") << QString() << uint('a') << false << false;
        QTest::newRow("exponent letter") << QString("1") << uint('e') << false << false;
        QTest::newRow("plus") << QString() << uint('+') << false << false;
        QTest::newRow("comma") << QString("1") << uint(',') << false << false;
        QTest::newRow("blank") << QString("1") << uint(' ') << false << false;
        QTest::newRow("tab") << QString("1") << uint(9) << false << false;
        QTest::newRow("escape") << QString("1") << uint(27) << false << false;
        QTest::newRow("full-width digit") << QString() << uint(0xFF11) << false << false;
    }
    void keyFilters() {
        QFETCH(QString, text);
        QFETCH(uint, key);
        QFETCH(bool, numberPasses);
        QFETCH(bool, precisionPasses);
        const std::string value = text.toStdString();
        // A filter hands back the key itself when it lets the key through, and 0 when it refuses
        // it.
        QCOMPARE(NumberKeyFilter(value, key), numberPasses ? char32_t(key) : char32_t(0));
        QCOMPARE(PrecisionKeyFilter(value, key), precisionPasses ? char32_t(key) : char32_t(0));
    }
};

QTEST_APPLESS_MAIN(TestFields)
#include "tst_fields.moc"
