// The help window's page: each label at its place, in its style and colour, once it is shown.
#include "Unit2.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

using tavrin::Thelpf;

// One help window serves every row: it is created and shown once in initTestCase, so each check
// reads the laid-out, exposed window rather than a fresh one.
class TestHelpWindow : public QObject {
    Q_OBJECT

private:
    // Owned here: null until initTestCase creates it, deleted in cleanupTestCase.
    Thelpf* helpf = nullptr;

private slots:
    void initTestCase() {
        helpf = new Thelpf;
        helpf->show();
        // Geometry and fonts are only final once the window is exposed; if this fails in
        // initTestCase, QtTest skips every other test.
        QVERIFY(QTest::qWaitForWindowExposed(helpf));
        // The outer size is checked once here, before any label position is compared against it.
        QCOMPARE(helpf->size(), QSize(702, 639));
    }
    void cleanupTestCase() { delete helpf; }

    // One row per sampled label: object name, top-left corner, font pixel size, boldness, text
    // colour and the start of its text.
    void labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("colour"); // invalid: the window-text colour
        QTest::addColumn<QString>("start");

        // A default-constructed QColor is invalid; labels() reads that as "the window's own
        // WindowText colour", so those rows need no fixed value that would depend on the platform
        // palette.
        const QColor text;
        QTest::newRow("title") << "Label1" << QPoint(304, 8) << 16 << false << text
                               << QString("软件使用帮助");
        QTest::newRow("heading, window text")
            << "Label31" << QPoint(8, 32) << 13 << true << text << QString("软件简介：");
        QTest::newRow("heading, green") << "Label6" << QPoint(8, 112) << 13 << true
                                        << QColor(0, 128, 0) << QString("产生随机数：");
        QTest::newRow("body beside a heading") << "Label2" << QPoint(88, 112) << 13 << false << text
                                               << QString("输入最小值、最大值、精确度后");
        QTest::newRow("heading, maroon") << "Label14" << QPoint(8, 272) << 13 << true
                                         << QColor(128, 0, 0) << QString("什么是精确度？");
        QTest::newRow("heading, red")
            << "Label5" << QPoint(8, 400) << 13 << true << QColor(255, 0, 0) << QString("注意：");
        QTest::newRow("negative precision note")
            << "Label13" << QPoint(8, 432) << 13 << false << text << QString("2、当精确度为负数时");
        QTest::newRow("heading, black") << "Label33" << QPoint(8, 504) << 13 << true
                                        << QColor(0, 0, 0) << QString("软件实际应用实例：");
        QTest::newRow("closing lines, purple")
            << "Label32" << QPoint(12, 600) << 13 << false << QColor(128, 0, 128)
            << QString("如果您在使用本软件的过程中");
    }
    void labels() {
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(QColor, colour);
        QFETCH(QString, start);
        // findChild searches the whole tree by object name; a null result fails the row on the
        // next line before anything is dereferenced.
        const auto* label = helpf->findChild<QLabel*>(name);
        QVERIFY(label != nullptr);
        QCOMPARE(label->pos(), position);
        QCOMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(label->font().bold(), bold);
        // Rows without a colour of their own compare with the help window's palette, so a label
        // counts as plain only when it inherits the window's colour.
        const QColor expected =
            colour.isValid() ? colour : helpf->palette().color(QPalette::WindowText);
        QCOMPARE(label->palette().color(QPalette::WindowText), expected);
        // Only the prefix is compared, so the text may change after it; on failure the actual text
        // is printed.
        QVERIFY2(label->text().startsWith(start), qPrintable(label->text()));
        // Sized to its text: nothing of it is cut off.
        QVERIFY(label->width() >= label->sizeHint().width());
    }

    // Every label fits inside the window with the fonts the system has: its text's ink is not
    // cut off at the right edge.
    void everyLabelFitsTheWindow() {
        // Only direct children are checked, so their x is in the window's own coordinates and can
        // be added to a text width and compared with the window width.
        for (const QLabel* label : helpf->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            // Each label's own font is measured, since the labels differ in size and weight.
            const QFontMetrics metrics(label->font());
            int right = 0;
            // The widest line decides: lines of 300 and 420 pixels at x = 8 end at 428, which must
            // not pass the window width.
            for (const QString& line : label->text().split(u'\n'))
                right = std::max(right, metrics.horizontalAdvance(line));
            // On failure the message names the label and the x at which its text ends.
            QVERIFY2(label->x() + right <= helpf->width(),
                     qPrintable(QStringLiteral("%1 ends at %2")
                                    .arg(label->objectName())
                                    .arg(label->x() + right)));
        }
    }

    // Label32 must hold exactly one line break, placed just before the text's last words.
    void closingLinesBreakOnce() {
        const QString text = helpf->findChild<QLabel*>("Label32")->text();
        QCOMPARE(text.count(u'\n'), 1);
        QVERIFY(text.endsWith(QStringLiteral("，谢谢您的\n使用与支持！")));
    }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
