// The open class list's session without widgets: the lists it remembers, and a failed write of
// the class file said once until a write succeeds again.
#include "classsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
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

    // A lock file that names this process but that it does not hold was left by an earlier run
    // that had the same process id (every fresh Wine run has the same one): the list opens, and
    // is still refused to a second session while the first holds it.
    void lockOfAnEarlierRunWithThisId() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QByteArray names[] = {"TMPDIR", "TMP", "TEMP"};
        QByteArray kept[3];
        for (int i = 0; i < 3; ++i) {
            kept[i] = qgetenv(names[i].constData());
            qputenv(names[i].constData(), QFile::encodeName(temp.path()));
        }
        const auto restore = qScopeGuard([&] {
            for (int i = 0; i < 3; ++i)
                qputenv(names[i].constData(), kept[i]);
        });
        const QString list = Fixture(QStringLiteral("三年二班.txt"));
        QByteArray left;
        QString lockPath;
        {
            ClassSession earlier([] { return QString(); });
            earlier.open(list);
            const QStringList locks =
                QDir(temp.path()).entryList({QStringLiteral("tavrin-*.lock")}, QDir::Files);
            QCOMPARE(locks.size(), 1);
            lockPath = temp.filePath(locks.front());
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            left = file.readAll();
        }
        QVERIFY(!QFileInfo::exists(lockPath));
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(left), left.size());
        file.close();

        ClassSession session([] { return QString(); });
        session.open(list);
        QVERIFY(session.isOpen());
        ClassSession second([] { return QString(); });
        QVERIFY_THROWS_EXCEPTION(EClassList, second.open(list));
    }
};

QTEST_GUILESS_MAIN(TestClassSession)
#include "tst_classsession.moc"
