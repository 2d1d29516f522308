// Tests of splitting a record into its words.
#include "recordwords.h"

#include <QStringDecoder>
#include <QtTest>

#include <memory>

using namespace tavrin::records;

namespace {

// The words as text; QString::fromUtf8 would drop a U+FEFF that starts a word.
QStringList texts(const RecordWords& words) {
    QStringList list;
    for (const std::string_view word : words.words()) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        list << utf8(QByteArrayView(word.data(), static_cast<qsizetype>(word.size())));
    }
    return list;
}

} // namespace

class TestRecordWords : public QObject {
    Q_OBJECT

private slots:
    void split_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("words");
        const auto row = [](const char* name, QStringView record, const QStringList& words) {
            QTest::newRow(name) << record.toString() << words;
        };
        row("empty", u"", {});
        row("only separators", u" \n\r \u2028\u2029 ", {});
        row("drawn", u"12 7 33 ", {"12", "7", "33"});
        row("no blank at the end", u"12 7", {"12", "7"});
        row("runs of separators", u"  1   2  ", {"1", "2"});
        row("typed lines", u"1\r\n2\n3\r4", {"1", "2", "3", "4"});
        row("line and paragraph separators", u"1\u20282\u20293", {"1", "2", "3"});
        // Other blanks and marks belong to the word, also those whose UTF-8 starts like U+2028.
        row("tab", u"1\t2 3", {"1\t2", "3"});
        row("ideographic space", u"1\u30002 3", {"1\u30002", "3"});
        row("no-break space", u"1\u00A02", {"1\u00A02"});
        row("near U+2028", u"1\u20272\u202A3\u2026", {"1\u20272\u202A3\u2026"});
        row("non-ASCII words", u"\u4E2D\u6587 \U0001F600 -0,5",
            {"\u4E2D\u6587", "\U0001F600", "-0,5"});
        row("separator last", u"7\u2029", {"7"});
        row("U+FEFF starts a word", u"1 \uFEFF2", {"1", QStringLiteral("\uFEFF2")});
    }
    void split() {
        QFETCH(QString, record);
        QFETCH(QStringList, words);
        QCOMPARE(texts(RecordWords(record)), words);
    }

    // A short record is where bytes kept inside the object (as a short string keeps them) would
    // leave the views behind in the object moved from; that object is gone before they are read.
    void viewsSurviveMove() {
        auto source = std::make_unique<RecordWords>(QStringLiteral("1 22 333"));
        const RecordWords moved(std::move(*source));
        source = std::make_unique<RecordWords>(QStringLiteral("4 55"));
        RecordWords assigned(QStringLiteral("9"));
        assigned = std::move(*source);
        source.reset();
        QCOMPARE(texts(moved), (QStringList{"1", "22", "333"}));
        QCOMPARE(texts(assigned), (QStringList{"4", "55"}));
    }
};

QTEST_GUILESS_MAIN(TestRecordWords)
#include "tst_recordwords.moc"
