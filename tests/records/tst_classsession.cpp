// The open class list's session without widgets: the lists it remembers, and a failed write of
// the class file said once until a write succeeds again.
#include "classsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin::records;

namespace {

QString Fixture(const QString& name) {
    return QStringLiteral(TAVRIN_LIST_FIXTURES) + u'/' + name;
}

// Puts a file where the class files' folder should be, so that no class file can be written.
void BlockFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

} // namespace

class TestClassSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
#if defined(Q_OS_WIN)
        // Windows takes the settings' and the class files' folders from no environment: the
        // suite's own, never the user's.
        QVERIFY(home_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           home_.filePath(QStringLiteral("config")));
        QStandardPaths::setTestModeEnabled(true);
#endif
    }

    void listsRemembered() {
        ClassSession session([] { return QString(); });
        const QString first = Fixture(QStringLiteral("三年二班.txt"));
        const QString second = Fixture(QStringLiteral("四年一班.csv"));
        session.open(first);
        session.open(second);
        QCOMPARE(session.lastList(), second);
        QCOMPARE(session.recentLists().mid(0, 2), (QStringList{second, first}));
        session.forgetRecentList(first);
        QVERIFY(!session.recentLists().contains(first));
        session.close();
        QVERIFY(session.lastList().isEmpty());
        session.open(first);
        session.forgetLastList();
        QVERIFY(session.lastList().isEmpty());
        QCOMPARE(session.recentLists().front(), first);
    }

    void failedWriteSaidOnce() {
        QString record = QStringLiteral("1 2 ");
        ClassSession session([&record] { return record; });
        QSignalSpy failed(&session, &ClassSession::writeFailed);
        session.open(Fixture(QStringLiteral("三年二班.txt")));
        const QString folder = QFileInfo(session.recordPath()).absolutePath();
        BlockFolder(folder);

        session.recordChanged();
        QVERIFY(!session.writePending());
        QCOMPARE(failed.count(), 1);
        const QString message = failed.at(0).at(0).toString();
        QVERIFY2(message.contains(session.list().name()), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(session.recordPath())),
                 qPrintable(message));
        session.recordChanged();
        QVERIFY(!session.writePending());
        QCOMPARE(failed.count(), 1);

        QVERIFY(QFile::remove(folder));
        record = QStringLiteral("1 2 3 ");
        session.recordChanged();
        QVERIFY(session.writePending());
        QFile written(session.recordPath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("1 2 3 "));
        written.close();

        BlockFolder(folder);
        session.recordChanged();
        QVERIFY(!session.writePending());
        QCOMPARE(failed.count(), 2);
        QVERIFY(QFile::remove(folder));
        session.close();
    }

private:
    QTemporaryDir home_;
};

QTEST_GUILESS_MAIN(TestClassSession)
#include "tst_classsession.moc"
