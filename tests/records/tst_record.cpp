// Tests of the record text rules and of record files, on real files in a temporary folder.
#include "failures.h"
#include "record.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::records;

namespace {

// Literals that may hold NUL characters.
template <std::size_t N> QByteArray bytes(const char (&literal)[N]) {
    return QByteArray(literal, N - 1);
}
template <std::size_t N> QString text(const char16_t (&literal)[N]) {
    return QString(reinterpret_cast<const QChar*>(literal), N - 1);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<unreadable>";
    }
    return file.readAll();
}

bool putFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Runs `job` in a forked child and gives its exit status, or -1 when it did not exit normally.
// The child only runs the job and leaves with _exit(), so nothing of the test runner runs twice.
int inChild(const std::function<int()>& job) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 99;
        try {
            status = job();
        } catch (...) {
            status = 98;
        }
        ::_exit(status);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace

class TestRecord : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString previousCurrent_;

    QString at(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The system's error texts are compared in English.
        std::setlocale(LC_MESSAGES, "C");
        // Relative names in the cases resolve inside the temporary folder.
        previousCurrent_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        QVERIFY(QDir(dir_.path()).mkdir("folder"));
        QVERIFY(putFile(at("plain.txt"), "1 2 "));
        QCOMPARE(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    }
    void cleanupTestCase() { QDir::setCurrent(previousCurrent_); }

    void appendNumber_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, QStringView record, QStringView number,
                            QStringView expected) {
            QTest::newRow(name) << record.toString() << number.toString() << expected.toString();
        };
        row("first", u"", u"12", u"12 ");
        row("next", u"12 ", u"7", u"12 7 ");
        row("after typed text", u"1 2\n", u"-3.5", u"1 2\n-3.5 ");
    }
    void appendNumber() {
        QFETCH(QString, record);
        QFETCH(QString, number);
        QFETCH(QString, expected);
        QCOMPARE(AppendNumber(record, number), expected);
    }

    void addText_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, QStringView record, QStringView fileText,
                            QStringView expected) {
            QTest::newRow(name) << record.toString() << fileText.toString() << expected.toString();
        };
        row("both blank-ended", u"3 5 ", u"7 9 ", u"3 5 7 9 ");
        row("numbers would join", u"9", u"11 ", u"9 11 ");
        row("empty record", u"", u"11", u"11");
        row("record ends in a break", u"9\n", u"11", u"9\n11");
        row("text starts with a blank", u"9", u" 11", u"9 11");
        row("empty text", u"9", u"", u"9");
        row("text starts with a break", u"9", u"\n1", u"9\n1");
        row("both empty", u"", u"", u"");
        // Only a blank or "\n" separates: a tab or a CR does not.
        row("tab", u"9\t", u"1", u"9\t 1");
        row("lone CR", u"9\r", u"1", u"9\r 1");
    }
    void addText() {
        QFETCH(QString, record);
        QFETCH(QString, fileText);
        QFETCH(QString, expected);
        QCOMPARE(AddText(record, fileText), expected);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("overExisting");
        QTest::newRow("drawn") << text(u"12 7 33 ") << bytes("12 7 33 ") << false;
        QTest::newRow("typed line breaks")
            << text(u"1 2 \n3 \n\n4 ") << bytes("1 2 \r\n3 \r\n\r\n4 ") << false;
        QTest::newRow("empty") << text(u"") << bytes("") << false;
        QTest::newRow("empty over a longer file") << text(u"") << bytes("") << true;
        QTest::newRow("shorter over a longer file") << text(u"5 ") << bytes("5 ") << true;
        QTest::newRow("leading and trailing breaks")
            << text(u"\n1 \n") << bytes("\r\n1 \r\n") << false;
        QTest::newRow("non-ASCII") << text(u"\u00BD \u20AC \U0001F600")
                                   << bytes("\xC2\xBD \xE2\x82\xAC \xF0\x9F\x98\x80") << false;
        // No byte-order mark is added, and one the user typed at the start is kept.
        QTest::newRow("leading U+FEFF")
            << text(u"\uFEFF1 ") << bytes("\xEF\xBB\xBF") + "1 " << false;
        QTest::newRow("NUL") << text(u"1\0 2 ") << bytes("1\0 2 ") << false;
        QTest::newRow("U+FFFD") << text(u"\uFFFD") << bytes("\xEF\xBF\xBD") << false;
    }
    void roundTrip() {
        QFETCH(QString, record);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, overExisting);
        QTemporaryDir folder;
        const QString path = folder.filePath("record.txt");
        if (overExisting) {
            QVERIFY(putFile(path, "100 200 300 400 \r\n500 "));
        }

        WriteRecordFile(path, record);

        QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(ReadRecordFile(path), record);
        QCOMPARE(entries(folder.path()), QStringList{"record.txt"});
    }

    void readWrittenByHand_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const QByteArray& bytes, const QString& expected) {
            QTest::newRow(name) << bytes << expected;
        };
        row("LF only", bytes("1 \n2 \n"), text(u"1 \n2 \n"));
        row("lone CR dropped", bytes("1 \r2 \r"), text(u"1 2 "));
        row("CR CR LF", bytes("1\r\r\n2"), text(u"1\n2"));
        row("Ctrl-Z ends the text", bytes("1 2 \x1a 3 \r\n4 "), text(u"1 2 "));
        row("Ctrl-Z first", bytes("\x1a 1 2 "), text(u""));
        row("CR before Ctrl-Z", bytes("1\r\x1a\n2"), text(u"1"));
        row("leading line end", bytes("\r\n1 "), text(u"\n1 "));
        row("several lines", bytes("1 2 \r\n3 \r\n"), text(u"1 2 \n3 \n"));
        row("NUL bytes", bytes("1\0\0 2"), text(u"1\0\0 2"));
        // Each byte that is no part of a UTF-8 character becomes U+FFFD.
        row("invalid byte", bytes("1 \xFF 2"), text(u"1 \uFFFD 2"));
        row("incomplete at the end", bytes("1 \xE2\x82"), text(u"1 \uFFFD\uFFFD"));
        row("incomplete before a CR", bytes("1\xE2\r\n"), text(u"1\uFFFD\n"));
        row("UTF-8 byte-order mark kept", bytes("\xEF\xBB\xBF") + "1", text(u"\uFEFF1"));
    }
    void readWrittenByHand() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString path = at("by-hand.txt");
        QVERIFY(putFile(path, bytes));
        QCOMPARE(ReadRecordFile(path), expected);
    }

    void readFailure_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, const QString& file, int code, const char* message) {
            QTest::newRow(name) << file << code << QString(message);
        };
        row("missing file", text(u"missing.txt"), 2, "File not found");
        row("missing folder", text(u"missing/r.txt"), 2, "File not found");
        row("file as folder", text(u"plain.txt/r.txt"), 2, "File not found");
        row("folder", text(u"folder"), 5, "File access denied");
        row("FIFO", text(u"fifo"), 5, "File access denied");
        row("name too long", QString(300, u'a'), 3, "Invalid filename");
        row("empty name", QString(), 3, "Invalid filename");
        row("NUL in the name", text(u"plain.txt\0x"), 3, "Invalid filename");
    }
    void readFailure() {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString path = name.isEmpty() ? QString() : at(name);
        try {
            const QString read = ReadRecordFile(path);
            QFAIL(qPrintable("read gave \"" + read + "\""));
        } catch (const EInOutError& failure) {
            QCOMPARE(failure.errorCode(), code);
            QCOMPARE(QString::fromStdString(failure.message()), message);
        } catch (const Failure& other) {
            QFAIL(other.what());
        }
    }

    void readTooManyOpenFiles() {
        const QString path = at("plain.txt");
        const int status = inChild([&] {
            const int free = ::open("/dev/null", O_RDONLY);
            ::close(free);
            const rlimit limit{static_cast<rlim_t>(free), static_cast<rlim_t>(free)};
            if (free < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                return 10;
            }
            try {
                ReadRecordFile(path);
                return 11;
            } catch (const EInOutError& failure) {
                return failure.errorCode() == 4 && failure.message() == "Too many open files" ? 0
                                                                                              : 12;
            }
        });
        QCOMPARE(status, 0);
    }

    void writeFailure_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("folder");
        // name: the path given, relative to the temporary folder unless it starts with ".";
        // shown: the path the message shows, relative to the temporary folder; folder: where
        // nothing may be left behind.
        const auto row = [](const char* tag, const QString& name, const QString& shown,
                            const char* reason, const char* folder) {
            QTest::newRow(tag) << name << shown << QString(reason) << QString(folder);
        };
        const QString missing = text(u"missing/r.txt");
        row("missing folder", missing, missing, "No such file or directory", ".");
        row("file as folder", text(u"plain.txt/r.txt"), text(u"plain.txt/r.txt"), "Not a directory",
            ".");
        row("folder as target", text(u"folder"), text(u"folder"), "Is a directory", "folder");
        row("name too long", QString(300, u'a'), QString(300, u'a'), "File name too long", ".");
        row("NUL in the name", text(u"r\0.txt"), text(u"r\uFFFD.txt"), "Invalid argument", ".");
        row("relative name, shown absolute", text(u"./missing/../missing/r.txt"), missing,
            "No such file or directory", ".");
    }
    void writeFailure() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, reason);
        QFETCH(QString, folder);
        const QStringList before = entries(at(folder));
        try {
            WriteRecordFile(name.startsWith(u'.') ? name : at(name), "1 2 ");
            QFAIL("the write went through");
        } catch (const EFCreateError& failure) {
            const QString expected = "Cannot create file \"" + at(shown) + "\". " + reason;
            QCOMPARE(QString::fromStdString(failure.message()), expected);
        } catch (const Failure& other) {
            QFAIL(other.what());
        }
        QCOMPARE(entries(at(folder)), before);
    }

    // The write fails on real I/O: a child limited to a small file size saves a large record over
    // an existing file.
    void failedWriteKeepsOldFile() {
        QTemporaryDir folder;
        const QString path = folder.filePath("record.txt");
        const QByteArray old = "1 2 3 \r\n4 ";
        QVERIFY(putFile(path, old));
        const QString record = QStringLiteral("1234567 ").repeated(64 * 1024); // 512 KiB

        const int status = inChild([&] {
            const rlimit limit{64 * 1024, 64 * 1024};
            if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR ||
                ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return 10;
            }
            try {
                WriteRecordFile(path, record);
                return 11;
            } catch (const EWriteError& failure) {
                return failure.message() == "Stream write error" ? 0 : 12;
            }
        });

        QCOMPARE(status, 0);
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(entries(folder.path()), QStringList{"record.txt"});
        // The same save without the limit goes through.
        WriteRecordFile(path, record);
        QCOMPARE(ReadRecordFile(path), record);
    }

    void largeFile() {
        QString record;
        record.reserve(10 * 1024 * 1024);
        for (qint64 i = 0; record.size() < 10 * 1000 * 1000; ++i) {
            record += QString::number(i * 7919 % 1000003);
            record += (i % 16 == 15) ? u'\n' : u' ';
        }
        const QString path = at("large.txt");
        WriteRecordFile(path, record);
        QVERIFY(QFileInfo(path).size() > 10 * 1000 * 1000);

        QElapsedTimer timer;
        timer.start();
        const QString text = ReadRecordFile(path);
        const qint64 elapsed = timer.elapsed();

        qInfo("reading %lld bytes took %lld ms", QFileInfo(path).size(), elapsed);
        QVERIFY(text == record);
        QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed) + " ms"));
    }
};

QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
