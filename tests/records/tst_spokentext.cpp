// What 朗读结果 says for a press: names with their 学号, numbers alone, several in order.
#include "spokentext.h"

#include <QTest>

using tavrin::records::NumberList;
using tavrin::records::SpokenPress;

class TestSpokenText : public QObject {
    Q_OBJECT

private slots:
    void spokenPress_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("spoken");
        // The number 3 has a name from nameOf, so it is spoken with 号 and then the name after a
        // full-width comma.
        QTest::newRow("a student") << QStringList{"3"} << QStringLiteral("3 号，张三");
        QTest::newRow("a number alone") << QStringList{"42"} << QStringLiteral("42");
        QTest::newRow("a decimal") << QStringList{"2.5"} << QStringLiteral("2.5");
        // The minus sign is spoken as 负, joined to the digits.
        QTest::newRow("a negative number") << QStringList{"-7"} << QStringLiteral("负7");
        // Numbers keep their press order and are joined with a full-width semicolon; 9 has no name
        // and stays bare.
        QTest::newRow("several in order")
            << QStringList{"5", "3", "9"} << QStringLiteral("5 号，李四；3 号，张三；9");
        QStringList many;
        for (int i = 10; i < 35; ++i)
            many << QString::number(i);
        QString first;
        for (int i = 10; i < 30; ++i)
            first += (first.isEmpty() ? QString() : QStringLiteral("；")) + QString::number(i);
        // Of twenty-five numbers, 10 to 34, only the first twenty (10 to 29) are spoken, then 等
        // and the count of all 25.
        QTest::newRow("a long press, counted") << many << first + QStringLiteral("等，共 25 个");
        QTest::newRow("nothing") << QStringList{} << QString();
    }
    void spokenPress() {
        QFETCH(QStringList, numbers);
        QFETCH(QString, spoken);
        // nameOf names only 3 and 5; every other number gets no name.
        const auto nameOf = [](QStringView number) -> std::optional<QString> {
            if (number == u"3")
                return QStringLiteral("张三");
            if (number == u"5")
                return QStringLiteral("李四");
            return std::nullopt;
        };
        QCOMPARE(SpokenPress(NumberList::FromTexts(numbers), nameOf), spoken);
    }
};

QTEST_APPLESS_MAIN(TestSpokenText)
#include "tst_spokentext.moc"
