// Tests of the iconv and the UTF-8 fopen over Windows' code pages that FreeXL's Windows build
// carries: conversions to UTF-8 from the code pages an .xls names, the errors FreeXL tells apart,
// and a file opened by a Chinese name whatever the system's ANSI code page.
#include "iconv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>

// Declared with C linkage to match the definition in the FreeXL build; it takes its path as UTF-8
// bytes.
extern "C" FILE* tavrin_utf8_fopen(const char* path, const char* mode);

class TestFreexlWindows : public QObject {
    Q_OBJECT

private slots:
    void convert_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // what it converts to; empty when it is refused
        QTest::addColumn<int>("error");
        QTest::newRow("GBK") << QByteArray("CP936") << QByteArray("\xd5\xc5\xc8\xfd") << "张三"
                             << 0;
        QTest::newRow("Big5") << QByteArray("CP950") << QByteArray("\xb1\x69\xa4\x54") << "張三"
                              << 0;
        QTest::newRow("Western") << QByteArray("CP1252") << QByteArray("caf\xe9") << "café" << 0;
        QTest::newRow("ASCII") << QByteArray("ASCII") << QByteArray("Li Si") << "Li Si" << 0;
        QTest::newRow("Mac") << QByteArray("MacRoman") << QByteArray("\x8e") << "é" << 0;
        // The convert step below starts the input at an odd address, so the UTF-16 reader must not
        // rely on two-byte alignment.
        QTest::newRow("UTF-16, unaligned")
            << QByteArray("UTF-16LE") << QByteArray("\x20\x5f\x09\x4e", 4) << "张三" << 0;
        // Three bytes leave half a code unit; the test expects EILSEQ here, not the EINVAL POSIX
        // gives for input cut short.
        QTest::newRow("UTF-16, odd length")
            << QByteArray("UTF-16LE") << QByteArray("\x20\x5f\x09", 3) << "" << EILSEQ;
        // A high surrogate with no low one after it.
        QTest::newRow("UTF-16, lone surrogate")
            << QByteArray("UTF-16LE") << QByteArray("\x00\xd8", 2) << "" << EILSEQ;
        QTest::newRow("GBK, cut lead byte")
            << QByteArray("CP936") << QByteArray("\xd5\xc5\xc8") << "" << EILSEQ;
    }
    void convert() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, error);
        const iconv_t cd = iconv_open("UTF-8", from.constData());
        // iconv_open signals failure by returning (iconv_t)-1.
        QVERIFY(cd != reinterpret_cast<iconv_t>(-1));
        // The input one byte past an aligned start, as FreeXL's records are.
        QByteArray input = ' ' + bytes;
        // Skips the padding byte; inLeft counts only the row's own bytes.
        char* in = input.data() + 1;
        std::size_t inLeft = static_cast<std::size_t>(bytes.size());
        char out[64];
        char* outAt = out;
        std::size_t outLeft = sizeof out;
        // Cleared so that a stale errno cannot satisfy the comparison below.
        errno = 0;
        const std::size_t result = iconv(cd, &in, &inLeft, &outAt, &outLeft);
        // Closed before any check, because a failing QCOMPARE returns from the function at once.
        iconv_close(cd);
        if (error != 0) {
            QCOMPARE(result, static_cast<std::size_t>(-1));
            QCOMPARE(errno, error);
            return;
        }
        // No irreversible conversions and no input left over: every byte was used.
        QCOMPARE(result, std::size_t{0});
        QCOMPARE(inLeft, std::size_t{0});
        // outAt - out is the number of UTF-8 bytes written.
        QCOMPARE(QString::fromUtf8(out, outAt - out), text);
    }

    void tooLittleRoom() {
        const iconv_t cd = iconv_open("UTF-8", "CP936");
        QByteArray input("\xd5\xc5\xc8\xfd");
        char* in = input.data();
        std::size_t inLeft = 4;
        char out[5]; // 张三 is six bytes in UTF-8
        char* outAt = out;
        std::size_t outLeft = sizeof out;
        QCOMPARE(iconv(cd, &in, &inLeft, &outAt, &outLeft), static_cast<std::size_t>(-1));
        QCOMPARE(errno, E2BIG);
        // The test expects no input consumed at all, not even the part before the first character
        // that fails to fit.
        QCOMPARE(inLeft, std::size_t{4});
        iconv_close(cd);
    }

    void unknownConversions_data() {
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("from");
        QTest::newRow("no such code page") << QByteArray("UTF-8") << QByteArray("CP99999");
        QTest::newRow("a name it does not know") << QByteArray("UTF-8") << QByteArray("KOI8-R");
        // Only conversions to UTF-8 are offered.
        QTest::newRow("not to UTF-8") << QByteArray("CP936") << QByteArray("UTF-16LE");
    }
    void unknownConversions() {
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, from);
        errno = 0;
        QCOMPARE(iconv_open(to.constData(), from.constData()), reinterpret_cast<iconv_t>(-1));
        // POSIX iconv_open sets EINVAL for a conversion it does not support.
        QCOMPARE(errno, EINVAL);
    }

    void opensChineseNames() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("三年二班 名单.xls"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Four known bytes, checked again after the file is opened by its Chinese name.
        QCOMPARE(file.write("BIFF"), qint64{4});
        file.close();
        // The path goes in as UTF-8 bytes, whatever the system's ANSI code page.
        FILE* opened = tavrin_utf8_fopen(path.toUtf8().constData(), "rb");
        QVERIFY(opened != nullptr);
        char head[4] = {};
        QCOMPARE(std::fread(head, 1, 4, opened), std::size_t{4});
        std::fclose(opened);
        QCOMPARE(QByteArray(head, 4), QByteArray("BIFF"));
        // A name that does not exist gives a null FILE pointer.
        QVERIFY(tavrin_utf8_fopen(dir.filePath(QStringLiteral("没有.xls")).toUtf8().constData(),
                                  "rb") == nullptr);
    }
};

QTEST_GUILESS_MAIN(TestFreexlWindows)
#include "tst_freexlwindows.moc"
