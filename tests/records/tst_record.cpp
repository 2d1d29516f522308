// Tests of the record text rules and of record files, on real files in a temporary folder.
#include "classrecord.h"
#include "failures.h"
#include "numberlist.h"
#include "record.h"
#include "savefile.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <vector>
#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// The text in UTF-16, little- or big-endian, with the byte-order mark in front or not.
QByteArray utf16(QStringView text, bool littleEndian, bool mark) {
    QStringEncoder encoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           mark ? QStringConverter::Flag::WriteBom
                                : QStringConverter::Flag::Default);
    return encoder(text);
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

enum class Existing { None, Own, Foreign };
constexpr char kLockedOld[] = "100 200 300 400 \r\n500 ";

#if !defined(Q_OS_WIN)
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

// Whom a child runs as to be refused what only the owner of a folder may do: "nobody" when the
// test runs as root (who may write anywhere), the test's own user otherwise.
struct Unprivileged {
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    bool drop = false; // the child must give up root
    QString problem;   // why no such user can be had
};

Unprivileged unprivilegedUser() {
    Unprivileged user;
    if (user.uid != 0) {
        return user;
    }
    const passwd* const nobody = ::getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) {
        user.problem = "there is no unprivileged user \"nobody\" to run as";
        return user;
    }
    user.uid = nobody->pw_uid;
    user.gid = nobody->pw_gid;
    user.drop = true;
    return user;
}

// Runs `job` in a forked child as `user` and gives the text it returns, or why it could not run.
QString inChildAs(const Unprivileged& user, const std::function<QString()>& job) {
    if (!user.problem.isEmpty()) {
        return user.problem;
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe to the child";
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        QByteArray said;
        if (user.drop && (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 ||
                          ::setuid(user.uid) != 0 || ::geteuid() == 0)) {
            said = "the child could not drop root";
        } else {
            try {
                said = job().toUtf8();
            } catch (...) {
                said = "the job threw";
            }
        }
        for (qsizetype done = 0; done < said.size();) {
            const ssize_t put = ::write(channel[1], said.constData() + done,
                                        static_cast<size_t>(said.size() - done));
            if (put <= 0) {
                ::_exit(1);
            }
            done += put;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno != EINTR) {
            break;
        }
        if (got > 0) {
            said.append(buffer, got);
        }
    }
    ::close(channel[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return "the child did not finish";
    }
    return QString::fromUtf8(said);
}

// A save, as the child reports it: "saved", or the failure's kind and message.
QString saveOutcome(const QString& path, const QString& record) {
    try {
        WriteRecordFile(path, record);
        return "saved";
    } catch (const EFCreateError& failure) {
        return "EFCreateError: " + QString::fromStdString(failure.message());
    } catch (const EWriteError& failure) {
        return "EWriteError: " + QString::fromStdString(failure.message());
    } catch (const Failure& failure) {
        return "Failure: " + QString::fromStdString(failure.message());
    }
}

// A folder that `user` may enter but not write to, holding one file "record.txt" (unless
// `existing` is Existing::None) with the bytes kLockedOld. Its permissions go back to normal when
// the fixture ends, so that the temporary folder can be removed.
class LockedFolder {
public:
    LockedFolder(const Unprivileged& user, Existing existing) {
        // Its parent must let the unprivileged user through (QTemporaryDir makes it 0700).
        ok_ = base_.isValid() && ::chmod(QFile::encodeName(base_.path()).constData(), 0755) == 0 &&
              QDir(base_.path()).mkdir("locked");
        if (ok_ && existing != Existing::None) {
            const QByteArray file = QFile::encodeName(filePath());
            ok_ = putFile(filePath(), kLockedOld);
            if (existing == Existing::Foreign) {
                ok_ = ok_ && ::chmod(file.constData(), 0444) == 0;
            } else if (user.drop) {
                ok_ = ok_ && ::chown(file.constData(), user.uid, user.gid) == 0;
            }
        }
        ok_ = ok_ && ::chmod(QFile::encodeName(path()).constData(), 0555) == 0;
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    ~LockedFolder() { ::chmod(QFile::encodeName(path()).constData(), 0755); }

    bool isValid() const { return ok_; }
    QString path() const { return base_.filePath("locked"); }
    QString filePath() const { return path() + "/record.txt"; }

private:
    QTemporaryDir base_;
    bool ok_ = false;
};

// A tmpfs of its own, filled to its last block and then given `freeBytes` back, holding one file
// "record.txt" with the bytes `old`. Mounting takes root; `problem` says why there is none.
class FullDisk {
public:
    // `prepare` is given the folder before it is filled.
    FullDisk(const QByteArray& old, qint64 freeBytes,
             const std::function<void(const QString&)>& prepare = {}) {
        if (::geteuid() != 0) {
            problem_ = "mounting a small tmpfs needs root";
            return;
        }
        if (!mountPoint_.isValid() ||
            ::mount("tmpfs", QFile::encodeName(mountPoint_.path()).constData(), "tmpfs", 0,
                    "size=256k,mode=0700") != 0) {
            problem_ = QString("no tmpfs could be mounted: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        if (!putFile(filePath(), old)) {
            problem_ = "the old file could not be written";
            return;
        }
        if (prepare) {
            prepare(mountPoint_.path());
        }
        // Filled by whole blocks while they fit, then byte by byte, to the last block.
        QFile filler(mountPoint_.filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            problem_ = "no filler file";
            return;
        }
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
        const qint64 filled = filler.size();
        filler.close();
        if (::truncate(QFile::encodeName(filler.fileName()).constData(),
                       static_cast<off_t>(std::max<qint64>(0, filled - freeBytes))) != 0) {
            problem_ = "the filler could not give the space back";
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk() {
        if (mounted_) {
            ::umount2(QFile::encodeName(mountPoint_.path()).constData(), MNT_DETACH);
        }
    }

    const QString& problem() const { return problem_; }
    QString folder() const { return mountPoint_.path(); }
    QString filePath() const { return mountPoint_.filePath("record.txt"); }
    QStringList files() const { return entries(mountPoint_.path()); }

private:
    QTemporaryDir mountPoint_;
    bool mounted_ = false;
    QString problem_;
};
#endif

// What a Windows suite cannot check: the POSIX means a case uses have no Windows counterpart.
#if defined(Q_OS_WIN)
#define SKIP_ON_WINDOWS(why) QSKIP("Windows has " why)
#else
#define SKIP_ON_WINDOWS(why)
#endif

// Rows that need the whole of GB18030 (four-byte characters, U+FFFD for what it cannot read)
// skip where GBK stands in for it (Wine has no code page 54936; every Windows has).
#define SKIP_WITHOUT_WHOLE_GB18030(needed)                                                         \
    do {                                                                                           \
        if ((needed) && !Gb18030Complete())                                                        \
            QSKIP("this system converts GBK only, not the whole of GB18030");                      \
    } while (false)

} // namespace

Q_DECLARE_METATYPE(Existing)
Q_DECLARE_METATYPE(tavrin::records::TextEncoding)

class TestRecord : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString previousCurrent_;

    QString at(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
#if !defined(Q_OS_WIN)
        // The system's error texts are compared in English.
        std::setlocale(LC_MESSAGES, "C");
#endif
        // Relative names in the cases resolve inside the temporary folder.
        previousCurrent_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        QVERIFY(QDir(dir_.path()).mkdir("folder"));
        QVERIFY(putFile(at("plain.txt"), "1 2 "));
#if !defined(Q_OS_WIN)
        QCOMPARE(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
#endif
    }
    void cleanupTestCase() {
        QDir::setCurrent(previousCurrent_);
    }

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
        const std::string one[] = {number.toStdString()};
        QCOMPARE(record + NumbersText(one), expected);
    }

    void numbersText_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("in order") << QStringList{"12", "7", "33"} << QString("12 7 33 ");
        QTest::newRow("decimals") << QStringList{"-0.5", "1,25"} << QString("-0.5 1,25 ");
        // Numbers are UTF-8: a locale's digits and separator may lie beyond ASCII.
        QTest::newRow("non-ASCII")
            << QStringList{"\u0663\u066B\u0665", "4"} << QString("\u0663\u066B\u0665 4 ");
        QTest::newRow("leading U+FEFF")
            << QStringList{QStringLiteral("\uFEFF1"), "2"} << QStringLiteral("\uFEFF1 2 ");
    }
    void numbersText() {
        QFETCH(QStringList, numbers);
        QFETCH(QString, expected);
        std::vector<std::string> utf8;
        for (const QString& number : numbers) {
            utf8.push_back(number.toStdString());
        }
        QCOMPARE(NumbersText(utf8), expected);
    }

    // A press's text and its numbers: a blank first only after a word, each number (or name,
    // blanks and characters beyond the BMP included) found again where it stands.
    void numberList_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty record") << QString() << QStringList{"3", "14"} << "3 14 ";
        QTest::newRow("after a blank") << " " << QStringList{"3"} << "3 ";
        QTest::newRow("after a line break") << "\n" << QStringList{"3"} << "3 ";
        QTest::newRow("after a word") << "5" << QStringList{"3", "14"} << " 3 14 ";
        QTest::newRow("after a tab") << "\t" << QStringList{"3"} << " 3 ";
        QTest::newRow("no numbers") << "5" << QStringList{} << "";
        QTest::newRow("a separator beyond ASCII")
            << QString() << QStringList{"0\u066B5", "1"} << QString("0\u066B5 1 ");
        QTest::newRow("names") << "7" << QStringList{"欧阳 娜娜", "\U00020000李", "x"}
                               << QString(" 欧阳 娜娜 \U00020000李 x ");
    }
    void numberList() {
        QFETCH(QString, last);
        QFETCH(QStringList, numbers);
        QFETCH(QString, text);
        std::vector<std::string> utf8;
        for (const QString& number : numbers)
            utf8.push_back(number.toStdString());
        const NumberList list(last.isEmpty() ? QChar() : last.front(), utf8);
        QCOMPARE(list.text(), text);
        QCOMPARE(list.size(), numbers.size());
        for (qsizetype i = 0; i < numbers.size(); ++i)
            QCOMPARE(list.at(i).toString(), numbers[i]);
    }

    // The latest-number field shows the press from its first number, whole numbers only.
    void numberListLeading() {
        const NumberList list(u'5', std::vector<std::string>{"12", "345", "6"});
        QCOMPARE(list.leading(100), QStringLiteral("12 345 6"));
        QCOMPARE(list.leading(8), QStringLiteral("12 345 6"));
        QCOMPARE(list.leading(7), QStringLiteral("12 345"));
        QCOMPARE(list.leading(2), QStringLiteral("12"));
        QCOMPARE(list.leading(1), QString());
        QCOMPARE(NumberList().leading(10), QString());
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
        QCOMPARE(record + AddedText(record.isEmpty() ? QChar() : record.back(), fileText),
                 expected);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("overExisting");
        QTest::addColumn<QString>("readBack");
        const auto row = [](const char* name, const QString& record, const QByteArray& bytes,
                            bool overExisting = false, const QString& readBack = QString()) {
            QTest::newRow(name) << record << bytes << overExisting
                                << (readBack.isNull() ? record : readBack);
        };
        row("drawn", text(u"12 7 33 "), bytes("12 7 33 "));
        row("typed line breaks", text(u"1 2 \n3 \n\n4 "), bytes("1 2 \r\n3 \r\n\r\n4 "));
        row("empty", text(u""), bytes(""));
        row("empty over a longer file", text(u""), bytes(""), true);
        row("shorter over a longer file", text(u"5 "), bytes("5 "), true);
        row("leading and trailing breaks", text(u"\n1 \n"), bytes("\r\n1 \r\n"));
        row("non-ASCII", text(u"\u00BD \u20AC \U0001F600"),
            bytes("\xC2\xBD \xE2\x82\xAC \xF0\x9F\x98\x80"));
        // Written as UTF-8 whatever the locale, and read back as UTF-8, not as GB18030.
        row("Chinese", text(u"\u4E2D\u6587 1 "), bytes("\xE4\xB8\xAD\xE6\x96\x87 1 "));
        // A file never starts with a byte-order mark: leading U+FEFF characters are left out
        // (a reader would take them for the mark); one further in is an ordinary character.
        row("leading U+FEFF", text(u"\uFEFF\uFEFF1 "), bytes("1 "), false, text(u"1 "));
        row("inner U+FEFF", text(u"1\uFEFF "), bytes("1\xEF\xBB\xBF "));
        // A NUL is written as it is, and read back as a place that is no text.
        row("NUL", text(u"1\0 2 "), bytes("1\0 2 "), false, text(u"1\uFFFD 2 "));
        row("U+FFFD", text(u"\uFFFD"), bytes("\xEF\xBF\xBD"));
    }
    void roundTrip() {
        QFETCH(QString, record);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, overExisting);
        QFETCH(QString, readBack);
        QTemporaryDir folder;
        const QString path = folder.filePath("record.txt");
        if (overExisting) {
            QVERIFY(putFile(path, "100 200 300 400 \r\n500 "));
        }

        WriteRecordFile(path, record);

        QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(ReadRecordFile(path).text, readBack);
        QCOMPARE(entries(folder.path()), QStringList{"record.txt"});
    }

    // Folders and files with Chinese names: Windows opens them by their UTF-16 names, whatever
    // code page the system has.
    void chineseNames() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("文档/三年二班")));
        const QString path = folder.filePath(QStringLiteral("文档/三年二班/点名 记录.rand"));
        WriteRecordFile(path, QStringLiteral("3 5 备注 "));
        QCOMPARE(ReadRecordFile(path).text, QStringLiteral("3 5 备注 "));
        WriteRecordFile(path, QStringLiteral("7 "));
        QCOMPARE(fileBytes(path), QByteArray("7 "));
        QCOMPARE(entries(folder.filePath(QStringLiteral("文档/三年二班"))),
                 QStringList{QStringLiteral("点名 记录.rand")});
    }

    void readWrittenByHand_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("wholeGb18030");
        const auto row = [](const char* name, const QByteArray& bytes, const QString& expected,
                            bool wholeGb18030 = false) {
            QTest::newRow(name) << bytes << expected << wholeGb18030;
        };
        row("LF only", bytes("1 \n2 \n"), text(u"1 \n2 \n"));
        row("lone CR dropped", bytes("1 \r2 \r"), text(u"1 2 "));
        row("CR CR LF", bytes("1\r\r\n2"), text(u"1\n2"));
        row("Ctrl-Z ends the text", bytes("1 2 \x1a 3 \r\n4 "), text(u"1 2 "));
        row("Ctrl-Z first", bytes("\x1a 1 2 "), text(u""));
        row("CR before Ctrl-Z", bytes("1\r\x1a\n2"), text(u"1"));
        row("leading line end", bytes("\r\n1 "), text(u"\n1 "));
        row("several lines", bytes("1 2 \r\n3 \r\n"), text(u"1 2 \n3 \n"));
        row("NUL bytes", bytes("1\0\0 2"), text(u"1\uFFFD\uFFFD 2"));
        row("UTF-8", bytes("\xE4\xB8\xAD\xE6\x96\x87 1 "), text(u"\u4E2D\u6587 1 "));
        // Not UTF-8: GB18030, whose two-byte part is GBK, the ANSI code page of Chinese Windows.
        row("GBK", bytes("\xD6\xD0\xCE\xC4 1 2 "), text(u"\u4E2D\u6587 1 2 "));
        row("GBK lines", bytes("\xD6\xD0\r\n\xCE\xC4\r\xA1\xA1"), text(u"\u4E2D\n\u6587\u3000"));
        row("GBK before Ctrl-Z", bytes("\xD6\xD0\x1a\xCE\xC4"), text(u"\u4E2D"));
        row("GB18030 four bytes", bytes("1 \x95\x32\x82\x36 \x81\x30\x81\x30"),
            text(u"1 \U00020000 \u0080"), true);
        row("UTF-8 cut short", bytes("1 \xE2\x82"), text(u"1 \u9227"));
        // Only bytes that are neither become U+FFFD, one for each that cannot start a character,
        // one for an incomplete one, at the end too.
        row("invalid byte", bytes("1 \xFF 2"), text(u"1 \uFFFD 2"), true);
        row("invalid bytes in GBK", bytes("\xD6\xD0\x80\xCE\xC4\xFF"),
            text(u"\u4E2D\uFFFD\u6587\uFFFD"), true);
        row("incomplete at the end", bytes("1 \xD6"), text(u"1 \uFFFD"), true);
        row("incomplete four bytes at the end", bytes("1\x81\x30\x81"), text(u"1\uFFFD"), true);
        row("incomplete before a CR", bytes("1\xE2\r\n"), text(u"1\uFFFD\n"), true);
        // The byte-order mark Notepad writes is no part of the text.
        row("UTF-8 byte-order mark dropped", bytes("\xEF\xBB\xBF") + "1", text(u"1"));
        row("only the mark", bytes("\xEF\xBB\xBF"), text(u""));
        // The mark says UTF-8, whatever follows.
        row("mark before GBK", bytes("\xEF\xBB\xBF\xD6\xD0"), text(u"\uFFFD\uFFFD"));
        row("second mark kept", bytes("\xEF\xBB\xBF\xEF\xBB\xBF") + "1", text(u"\uFEFF1"));
        row("mark further in kept", bytes("1\xEF\xBB\xBF"), text(u"1\uFEFF"));
    }
    void readWrittenByHand() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(bool, wholeGb18030);
        SKIP_WITHOUT_WHOLE_GB18030(wholeGb18030);
        const QString path = at("by-hand.txt");
        QVERIFY(putFile(path, bytes));
        QCOMPARE(ReadRecordFile(path).text, expected);
    }

    // The encoding is chosen on the evidence of the bytes: UTF-8 with a stray or cut-off byte
    // among its Chinese stays UTF-8, with U+FFFD where it cannot be read; GBK and GB18030 stay
    // Chinese; the replaced places are counted.
    void encodingOnEvidence_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<int>("replaced");
        QTest::addColumn<bool>("wholeGb18030");
        const auto row = [](const char* name, const QByteArray& bytes, const QString& expected,
                            TextEncoding encoding, int replaced, bool wholeGb18030 = false) {
            QTest::newRow(name) << bytes << expected << encoding << replaced << wholeGb18030;
        };
        const QByteArray note =
            bytes("3 5 \xE5\xA4\x87\xE6\xB3\xA8\xEF\xBC\x9A\xE4\xBD\xA0\xE5\xA5\xBD 7 ");
        const QString noteText = text(u"3 5 备注：你好 7 ");
        row("UTF-8, one bad byte", note + "\xE9", noteText + u'\uFFFD', TextEncoding::Utf8, 1);
        row("UTF-8, last character cut", note + "\xE5\xA5", noteText + text(u"\uFFFD\uFFFD"),
            TextEncoding::Utf8, 2);
        row("UTF-8, bad byte inside",
            bytes("\xE5\xA4\x87\xFF\xE6\xB3\xA8\xE4\xBD\xA0\xE5\xA5\xBD 1"),
            text(u"备\uFFFD注你好 1"), TextEncoding::Utf8, 1);
        row("mark and a bad byte",
            bytes("\xEF\xBB\xBF"
                  "1 \xE9 2"),
            text(u"1 \uFFFD 2"), TextEncoding::Utf8, 1);
        row("UTF-8 with U+FFFD of its own", bytes("1 \xEF\xBF\xBD 2"), text(u"1 \uFFFD 2"),
            TextEncoding::Utf8, 0);
        row("GBK", bytes("3 5 \xB1\xB8\xD7\xA2\xA3\xBA\xC4\xE3\xBA\xC3 7 "), noteText,
            TextEncoding::Gb18030, 0);
        row("GB18030 four bytes", bytes("1 \x95\x32\x82\x36 2"), text(u"1 \U00020000 2"),
            TextEncoding::Gb18030, 0, true);
        row("GBK, one bad byte", bytes("\xD6\xD0\xCE\xC4\xFF 1"), text(u"中文\uFFFD 1"),
            TextEncoding::Gb18030, 1, true);
        // UTF-16 as Notepad and Excel save "Unicode" text, with its mark, and without one by the
        // pattern of its zero bytes; line ends and Ctrl-Z as in any record file.
        const QString chinese = text(u"12 张三 7 \n5 ");
        for (const bool littleEndian : {true, false}) {
            const TextEncoding order = littleEndian ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
            const char* const name = littleEndian ? "LE" : "BE";
            for (const bool mark : {true, false}) {
                const QByteArray tag =
                    QByteArray("UTF-16 ") + name + (mark ? ", mark" : ", no mark");
                row(tag.constData(), utf16(text(u"12 张三 7 \r\n5 "), littleEndian, mark), chinese,
                    order, 0);
            }
            row((QByteArray("UTF-16 ") + name + ", Ctrl-Z and a lone CR").constData(),
                utf16(text(u"1 \r2 \x1a 3 "), littleEndian, false), text(u"1 2 "), order, 0);
            row((QByteArray("UTF-16 ") + name + ", lone surrogate and a NUL").constData(),
                utf16(text(u"1 \xD800 2 \0 3 "), littleEndian, true), text(u"1 \uFFFD 2 \uFFFD 3 "),
                order, 2);
        }
        row("UTF-16 LE, an odd last byte", utf16(text(u"1 2 "), true, true) + "3",
            text(u"1 2 \uFFFD"), TextEncoding::Utf16Le, 1);
        // A place that cannot be read after the Ctrl-Z is not in the text, so not counted.
        row("UTF-16 BE, an odd last byte after Ctrl-Z",
            utf16(text(u"1 \x1a 2 "), false, true) + "3", text(u"1 "), TextEncoding::Utf16Be, 0);
        // Too few zero bytes for UTF-16: a NUL in UTF-8 text is a place that is no text.
        row("UTF-8 with a NUL", bytes("1\0 2 3 4 "), text(u"1\uFFFD 2 3 4 "), TextEncoding::Utf8,
            1);
        // A stray byte after few Chinese characters: GB18030 reads it no better, so UTF-8 it is.
        row("UTF-8, stray byte after one character", bytes("1 \xE5\xBC\xA0\xFF 2"),
            text(u"1 张\uFFFD 2"), TextEncoding::Utf8, 1, true);
        // Random bytes: neither encoding; every replaced place counted. The expected text comes
        // from Qt's own GB18030 decoder, where Qt has one.
        QByteArray random;
        std::uint32_t x = 2463534242u;
        for (int i = 0; i < 4096; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            random.append(char(x & 0xFF));
        }
        random.replace('\r', 'r').replace('\n', 'n').replace('\x1a', 'z');
        QStringDecoder gb18030("GB18030");
        const QString randomText = gb18030.isValid()
                                       ? QString(gb18030(random + "\n"))
                                             .chopped(1)
                                             .replace(QChar(u'\0'), QChar::ReplacementCharacter)
                                       : QString();
        row("random bytes", random, randomText, TextEncoding::Gb18030,
            int(randomText.count(u'\uFFFD')), true);
    }
    void encodingOnEvidence() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(TextEncoding, encoding);
        QFETCH(int, replaced);
        QFETCH(bool, wholeGb18030);
        SKIP_WITHOUT_WHOLE_GB18030(wholeGb18030);
        if (expected.isEmpty()) {
            QSKIP("Qt has no GB18030 decoder here to give the expected text");
        }
        const QString path = at("evidence.txt");
        QVERIFY(putFile(path, bytes));
        const RecordFileText read = ReadRecordFile(path);
        QCOMPARE(read.text, expected);
        QCOMPARE(read.encoding, encoding);
        QCOMPARE(int(read.replaced), replaced);
    }

    // A file read as GB18030 and written back in it is byte for byte what it was.
    void gbkRoundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("wholeGb18030");
        QTest::newRow("GBK with line breaks")
            << bytes("\xD6\xD0\xCE\xC4 1 2 \r\n3 \xA1\xA1") << false;
        QTest::newRow("GB18030 four bytes") << bytes("1 \x95\x32\x82\x36 \x81\x30\x81\x30") << true;
    }
    void gbkRoundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, wholeGb18030);
        SKIP_WITHOUT_WHOLE_GB18030(wholeGb18030);
        const QString path = at("gbk.txt");
        QVERIFY(putFile(path, bytes));
        const RecordFileText read = ReadRecordFile(path);
        QCOMPARE(read.encoding, TextEncoding::Gb18030);
        WriteRecordFile(path, read.text, read.encoding);
        QCOMPARE(fileBytes(path), bytes);
    }

    // A text written in GB18030 whose bytes the evidence would read as UTF-8 (a read that had to
    // replace a place, a text typed over a GBK file, a leading U+FEFF) gets GB18030's mark in
    // front, and reads back as the text it was saved from.
    // Where GBK stands in, a text it cannot hold is written in UTF-8 instead, and reads back
    // whole all the same.
    void gb18030SavesReadBack_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("read with a replaced place")
            << DecodeText(bytes("\xC2\xBD \xE2\x82\xAC\xD6\xD0 \xF0\x9F\x98\x80 ")).text;
        QTest::newRow("bytes that are UTF-8 too") << text(u"陆 1 ");
        QTest::newRow("leading U+FEFF") << text(u"\uFEFF\u4E2D 1 ");
        QTest::newRow("outside GBK") << text(u"\u4E2D \U00020000 1 ");
    }
    void gb18030SavesReadBack() {
        QFETCH(QString, text);
        const QString path = at("gb.txt");
        WriteRecordFile(path, text, TextEncoding::Gb18030);
        const RecordFileText back = ReadRecordFile(path);
        if (Gb18030Complete() || back.encoding == TextEncoding::Gb18030) {
            QCOMPARE(back.text, text);
            QCOMPARE(back.encoding, TextEncoding::Gb18030);
        } else {
            // GBK could not hold the text: it was written in UTF-8 and reads back as a save in
            // UTF-8 does.
            const QString utf8 = at("utf8.txt");
            WriteRecordFile(utf8, text, TextEncoding::Utf8);
            QCOMPARE(back.text, ReadRecordFile(utf8).text);
        }
    }

    // A read in pieces (files of several pieces of 8 MB, characters of several bytes across
    // their ends) reports its progress and can be stopped; whole, it reads what a plain read does.
    void readInPieces_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("UTF-8") << bytes("12345 \xE5\xA4\x87\xE6\xB3\xA8\r\n").repeated(1800000)
                               << TextEncoding::Utf8;
        QTest::newRow("GBK") << bytes("12345 \xB1\xB8\xD7\xA2\r\n").repeated(2000000)
                             << TextEncoding::Gb18030;
        QTest::newRow("no blank in reach")
            << QByteArray(20 * 1024 * 1024, 'x') + "\xB1\xB8" << TextEncoding::Gb18030;
    }
    void readInPieces() {
        QFETCH(QByteArray, content);
        QFETCH(TextEncoding, encoding);
        const QString path = at("pieces.txt");
        QVERIFY(putFile(path, content));
        const RecordFileText plain = ReadRecordFile(path);
        QCOMPARE(plain.encoding, encoding);
        QList<qint64> seen;
        qint64 whole = 0;
        const std::optional<RecordFileText> pieces =
            ReadRecordFile(path, [&](qint64 done, qint64 total) {
                seen << done;
                whole = total;
                return true;
            });
        QVERIFY(pieces);
        QVERIFY(pieces->text == plain.text);
        QCOMPARE(pieces->encoding, plain.encoding);
        QCOMPARE(pieces->replaced, plain.replaced);
        QVERIFY(seen.size() >= 4);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(seen.last(), whole);
        for (const int stopAt : {1, int(seen.size()) - 1}) {
            int calls = 0;
            QVERIFY(!ReadRecordFile(path, [&](qint64, qint64) { return ++calls < stopAt; }));
            QCOMPARE(calls, stopAt);
        }
        QVERIFY(QFile::remove(path));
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
        if (name == u"fifo") {
            SKIP_ON_WINDOWS("no FIFOs in its folders");
        }
        const QString path = name.isEmpty() ? QString() : at(name);
        try {
            const QString read = ReadRecordFile(path).text;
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
#if defined(Q_OS_WIN)
        // The run-time's table of descriptors has a fixed size: it is filled first.
        std::vector<int> held;
        for (int fd; held.size() < 100000 && (fd = ::_open("NUL", _O_RDONLY)) >= 0;) {
            held.push_back(fd);
        }
        const int filled = errno;
        int code = 0;
        QString message;
        try {
            ReadRecordFile(path);
        } catch (const EInOutError& failure) {
            code = failure.errorCode();
            message = QString::fromStdString(failure.message());
        }
        for (const int fd : held) {
            ::_close(fd);
        }
        QVERIFY2(filled == EMFILE || filled == ENFILE, qPrintable(QString::number(filled)));
        QCOMPARE(code, 4);
        QCOMPARE(message, QStringLiteral("Too many open files"));
        QCOMPARE(ReadRecordFile(path).text, QStringLiteral("1 2 "));
#else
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
#endif
    }

    // The edge itself is checked on the rule: a file at the limit would take a second to read.
    void sizeLimit() {
        QCOMPARE(kRecordFileLimit, qint64{256} * 1024 * 1024);
        QVERIFY(IsReadableSize(kRecordFileLimit));
        QVERIFY(!IsReadableSize(kRecordFileLimit + 1));
    }

    // Sparse files: the sizes cost no disk, and a file that were read would take seconds.
    void hugeFileRefused_data() {
        QTest::addColumn<qint64>("size");
        QTest::newRow("one byte over") << kRecordFileLimit + 1;
        QTest::newRow("64 GiB") << (qint64{64} << 30);
    }
    void hugeFileRefused() {
        QFETCH(qint64, size);
        const QString path = at("sparse.txt");
        QVERIFY(putFile(path, "1 2 "));
        QVERIFY(QFile::resize(path, size));
        try {
            ReadRecordFile(path);
            QFAIL("the file was read");
        } catch (const EFileTooLarge& failure) {
            QCOMPARE(QString::fromStdString(failure.message()),
                     "Cannot read file \"" + QDir::toNativeSeparators(path) +
                         "\". The file is larger than 256 MiB");
        }
        QVERIFY(QFile::remove(path));
    }

    void writeFailure_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("folder");
        // name: the path given, relative to the temporary folder unless it starts with ".";
        // shown: the path the message shows, relative to the temporary folder; reason: on Linux,
        // then on Windows, where "" stands for the system's own words, which differ between
        // Windows and Wine; folder: where nothing may be left behind.
        const auto row = [](const char* tag, const QString& name, const QString& shown,
                            const char* linuxReason, const char* windowsReason,
                            const char* folder) {
#if defined(Q_OS_WIN)
            Q_UNUSED(linuxReason);
            const char* const reason = windowsReason;
#else
            Q_UNUSED(windowsReason);
            const char* const reason = linuxReason;
#endif
            QTest::newRow(tag) << name << shown << QString(reason) << QString(folder);
        };
        const QString missing = text(u"missing/r.txt");
        row("missing folder", missing, missing, "No such file or directory", "", ".");
        row("file as folder", text(u"plain.txt/r.txt"), text(u"plain.txt/r.txt"), "Not a directory",
            "", ".");
        row("folder as target", text(u"folder"), text(u"folder"), "Is a directory",
            "Is a directory", "folder");
        row("name too long", QString(300, u'a'), QString(300, u'a'), "File name too long",
            "File name too long", ".");
        row("NUL in the name", text(u"r\0.txt"), text(u"r\uFFFD.txt"), "Invalid argument",
            "Invalid argument", ".");
        row("relative name, shown absolute", text(u"./missing/../missing/r.txt"), missing,
            "No such file or directory", "", ".");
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
            // The path and the reason apart, so that a long path does not hide the reason.
            const QString message = QString::fromStdString(failure.message());
            const QString path =
                "Cannot create file \"" + QDir::toNativeSeparators(at(shown)) + "\". ";
            QCOMPARE(message.left(path.size()), path);
            if (reason.isEmpty()) {
                QVERIFY2(message.size() > path.size(), qPrintable(message));
            } else {
                QCOMPARE(message.mid(path.size()), reason);
            }
        } catch (const Failure& other) {
            QFAIL(other.what());
        }
        QCOMPARE(entries(at(folder)), before);
    }

    // The write fails on real I/O: a child limited to a small file size saves a large record over
    // an existing file.
    void failedWriteKeepsOldFile() {
        SKIP_ON_WINDOWS("no limit on the size of the files a process writes");
#if !defined(Q_OS_WIN)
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
        QCOMPARE(ReadRecordFile(path).text, record);
#endif
    }

    // A user may own a file in a folder he may not write to: no temporary file can be made there,
    // so the file is written in place. Run in a child as a user without root's rights.
    void saveInLockedFolder_data() {
        QTest::addColumn<Existing>("existing");
        QTest::addColumn<QString>("outcome"); // "%1" is the file's path
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("own file") << Existing::Own << QString("saved") << QByteArray("5 \r\n6 ");
        QTest::newRow("new file")
            << Existing::None
            << QString("EFCreateError: Cannot create file \"%1\". Permission denied")
            << QByteArray("<unreadable>");
        QTest::newRow("another user's file")
            << Existing::Foreign
            << QString("EFCreateError: Cannot create file \"%1\". Permission denied")
            << QByteArray(kLockedOld);
    }
    void saveInLockedFolder() {
        SKIP_ON_WINDOWS("no folder a user may not add files to without access lists, which Wine "
                        "does not apply");
#if !defined(Q_OS_WIN)
        QFETCH(Existing, existing);
        QFETCH(QString, outcome);
        QFETCH(QByteArray, after);
        const Unprivileged user = unprivilegedUser();
        const LockedFolder folder(user, existing);
        QVERIFY(folder.isValid());
        const QString path = folder.filePath();

        const QString saved = inChildAs(user, [&] {
            if (::access(QFile::encodeName(folder.path()).constData(), W_OK) == 0) {
                return QString("the folder is writable");
            }
            return saveOutcome(path, "5 \n6 ");
        });
        QCOMPARE(saved, QString(outcome).replace("%1", path));
        QCOMPARE(fileBytes(path), after);
        QCOMPARE(entries(folder.path()),
                 existing == Existing::None ? QStringList{} : QStringList{"record.txt"});
#endif
    }

    // Written in place, a save that fails on the way puts the old bytes back and says so; when even
    // that fails (the old file is larger than the child may write), it says the file is damaged.
    void failedInPlaceWriteIsReported_data() {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("kept");
        QTest::newRow("old bytes put back")
            << QByteArray(kLockedOld)
            << QString("EWriteError: Stream write error") + kOldContentRestored << true;
        QTest::newRow("old bytes lost")
            << QByteArray("1 2 3 ").repeated(20 * 1024)
            << QString("EWriteError: Stream write error") + kFileDamaged << false;
    }
    void failedInPlaceWriteIsReported() {
        SKIP_ON_WINDOWS("no folder a user may not add files to without access lists, nor a limit "
                        "on the size of the files a process writes");
#if !defined(Q_OS_WIN)
        QFETCH(QByteArray, old);
        QFETCH(QString, outcome);
        QFETCH(bool, kept);
        const Unprivileged user = unprivilegedUser();
        const LockedFolder folder(user, Existing::Own);
        QVERIFY(folder.isValid());
        QVERIFY(putFile(folder.filePath(), old));
        const QString record = QStringLiteral("1234567 ").repeated(64 * 1024); // 512 KiB

        const QString saved = inChildAs(user, [&] {
            const rlimit limit{64 * 1024, 64 * 1024};
            if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR ||
                ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return QString("no file size limit");
            }
            return saveOutcome(folder.filePath(), record);
        });
        QCOMPARE(saved, outcome);
        QCOMPARE(fileBytes(folder.filePath()) == old, kept);
        QCOMPARE(entries(folder.path()), QStringList{"record.txt"});
#endif
    }

    // A save on a full disk: a record that does not fit fails and leaves the old file whole,
    // whether the disk fails it at once or only once the last block is used up; one that fits
    // is saved.
    void saveOnFullDisk_data() {
        QTest::addColumn<qsizetype>("recordBytes");
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("4 KiB record, no block free") << qsizetype{4096} << qint64{0} << false;
        QTest::newRow("10 bytes, no block free") << qsizetype{10} << qint64{0} << false;
        QTest::newRow("16 KiB record, one block free") << qsizetype{16384} << qint64{4096} << false;
        QTest::newRow("12 KiB record, one block free") << qsizetype{12000} << qint64{4096} << false;
        QTest::newRow("1 MiB record, one block free")
            << qsizetype{1 << 20} << qint64{4096} << false;
        QTest::newRow("2 KiB record, one block free") << qsizetype{2048} << qint64{4096} << true;
    }
    void saveOnFullDisk() {
        SKIP_ON_WINDOWS("no tmpfs to fill");
#if !defined(Q_OS_WIN)
        QFETCH(qsizetype, recordBytes);
        QFETCH(qint64, freeBytes);
        QFETCH(bool, saved);
        const QByteArray old = QByteArray("31 4 15 92 6 ").repeated(300); // 3,900 bytes
        const FullDisk disk(old, freeBytes);
        if (!disk.problem().isEmpty()) {
            QSKIP(qPrintable(disk.problem()));
        }
        const QString record = QString("7").repeated(recordBytes);
        const QString outcome = saveOutcome(disk.filePath(), record);
        QCOMPARE(outcome, saved ? QString("saved") : QString("EWriteError: Stream write error"));
        QCOMPARE(fileBytes(disk.filePath()), saved ? record.toUtf8() : old);
        QCOMPARE(disk.files(), (QStringList{"filler", "record.txt"}));
#endif
    }

    // The settings file on a full disk is not replaced by what fit: the write says the settings
    // were not saved and the old file stays as it was.
    void settingsOnFullDisk() {
        SKIP_ON_WINDOWS("no tmpfs to fill");
#if !defined(Q_OS_WIN)
        const QString current = "/lists/" + QString("三年二班").repeated(20) + ".txt";
        const FullDisk disk("", 0, [&](const QString& folder) {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
            WriteListSettings({current, { current }});
        });
        if (!disk.problem().isEmpty()) {
            QSKIP(qPrintable(disk.problem()));
        }
        const QString file = OpenSettings()->fileName();
        QVERIFY(file.startsWith(disk.folder()));
        const QByteArray old = fileBytes(file);
        QVERIFY(old.contains("current="));
        QStringList recent;
        for (int i = 0; i < 8; ++i) {
            recent << "/lists/" + QString::number(i).repeated(200) + ".txt";
        }
        try {
            WriteListSettings({QString(), recent});
            QFAIL("the settings were said to be saved");
        } catch (const Failure& failure) {
            const QString message = QString::fromStdString(failure.message());
            QVERIFY2(message.startsWith("设置没有能保存到") &&
                         message.endsWith("原来的设置已保留。"),
                     qPrintable(message));
        }
        QCOMPARE(fileBytes(file), old);
        // With room again the next write goes through.
        QVERIFY(QFile::remove(disk.folder() + "/filler"));
        WriteListSettings({QString(), recent});
        QVERIFY(fileBytes(file).contains(QFile::encodeName(recent.last())));
        QVERIFY(!fileBytes(file).contains("current="));
#endif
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

        QVERIFY(ReadRecordFile(path).text == record);
    }
};

QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
