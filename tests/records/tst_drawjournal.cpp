// The journal file of the verifiable draws: certificates numbered and chained from it, the
// commitments given up counted in the next one, a journal that cannot be written refused with
// its reason, draws kept and finished or given up later, and `--verify` of a folder naming each
// gap of the chain.
#include "certificatecheck.h"
#include "drawjournal.h"
#include "verifycommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>

using namespace tavrin;
using namespace tavrin::notary;

namespace {

// A draw as the window makes it: the commitment shown and journaled, then the certificate.
Certificate Drawn(records::DrawJournal& journal, std::int64_t maximum, const char* participant) {
    const Inputs inputs{1, maximum, 1, 2, false, {}};
    const Digest secret = DrawSecret();
    journal.shown(Commitment(Sha256(InputText(inputs)), secret, Version::Two));
    Certificate certificate = Notarize(inputs, secret, participant, records::TimeWithOffset());
    journal.certify(certificate);
    return certificate;
}

// A commitment shown and given up.
void GivenUp(records::DrawJournal& journal) {
    const Digest secret = DrawSecret();
    const Digest commitment =
        Commitment(Sha256(InputText({1, 9, 1, 1, false, {}})), secret, Version::Two);
    journal.shown(commitment);
    journal.abandoned(commitment);
}

// Three certificates, one commitment given up between the second and the third.
std::array<Certificate, 3> ChainOfThree(records::DrawJournal& journal) {
    const Certificate first = Drawn(journal, 50, "1");
    const Certificate second = Drawn(journal, 60, "2");
    GivenUp(journal);
    return {first, second, Drawn(journal, 70, "3")};
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Text(const Certificate& certificate) {
    return QByteArray::fromStdString(WriteCertificate(certificate));
}

} // namespace

class TestDrawJournal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("LC_ALL", "C.UTF-8"); }

    // Three certificates, one commitment given up between the second and the third: numbered,
    // each naming the hash of the one before, the third counting the one given up.
    void chainOfThree() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        records::DrawJournal journal(dir.filePath(QStringLiteral("data")));
        const auto [first, second, third] = ChainOfThree(journal);
        QCOMPARE(first.chain, (Chain{1, Digest{}, 0, 0}));
        QCOMPARE(second.chain, (Chain{2, CertificateHash(first), 0, 0}));
        QCOMPARE(third.chain, (Chain{3, CertificateHash(second), 1, 0}));
        for (const Certificate* c : {&first, &second, &third})
            QCOMPARE(CheckCertificate(WriteCertificate(*c)), std::nullopt);
        // The journal holds every commitment with its time, in the order they came.
        QFile file(journal.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 1 + 8 + 1);
        QCOMPARE(lines[0], QByteArray::fromStdString(std::string(kJournalTitle)));
        QVERIFY(lines[5].startsWith("shown\t"));
        QVERIFY(lines[6].startsWith("abandoned\t"));
        QVERIFY(lines[8].startsWith("certified\t"));
        QVERIFY(
            lines[8].contains("\t3\t" + QByteArray::fromStdString(Hex(CertificateHash(third)))));
    }

    // A commitment left open (a run that ended with the window open) is given up by the next
    // certificate, which writes that into the journal too.
    void leftOpenGivenUpByTheNext() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        records::DrawJournal journal(dir.path());
        journal.shown(Sha256("left open"));
        QCOMPARE(Drawn(journal, 9, "x").chain->abandoned, 1u);
        QCOMPARE(Drawn(journal, 9, "y").chain->abandoned, 0u);
    }

    // No journal, no draw: a folder that is a file, a journal that is a folder.
    void unwritableJournalRefused() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Write(dir.filePath(QStringLiteral("file")), "x");
        records::DrawJournal underFile(dir.filePath(QStringLiteral("file/data")));
        QVERIFY_THROWS_EXCEPTION(records::JournalFailure, underFile.shown(Sha256("c")));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("d/notary-journal.txt"))));
        records::DrawJournal folder(dir.filePath(QStringLiteral("d")));
        try {
            folder.shown(Sha256("c"));
            QFAIL("a journal that is a folder was written");
        } catch (const records::JournalFailure& failure) {
            QVERIFY2(QString::fromUtf8(failure.what()).contains(QStringLiteral("公证抽取日志")),
                     failure.what());
        }
        Certificate certificate =
            Notarize({1, 9, 1, 1, false, {}}, Digest{}, "p", "2026-12-17T08:00:00+08:00");
        QVERIFY_THROWS_EXCEPTION(records::JournalFailure, folder.certify(certificate));
        QVERIFY(!certificate.chain.has_value());
    }

    // A draw kept, then finished by another journal object over the same folder (a later run):
    // its secret sealed in a file of its own, the key beside it, the draw counted as kept by the
    // certificates in between and finished under the commitment it showed.
    void keptAndFinishedLater() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath(QStringLiteral("data"));
        const Inputs inputs{1, 30, 1, 3, false, {4}};
        const Digest secret = DrawSecret();
        const Digest commitment = Commitment(Sha256(InputText(inputs)), secret, Version::Two);
        {
            records::DrawJournal journal(data);
            journal.shown(commitment);
            journal.keep(inputs, secret, QStringLiteral("1 – 30，精确度 1"));
            QCOMPARE(Drawn(journal, 9, "meanwhile").chain->kept, 1u);
        }
        const QDir files(data + QStringLiteral("/kept-draws"));
        QCOMPARE(files.entryList(QDir::Files).size(), 1);
        QFile keptFile(files.filePath(files.entryList(QDir::Files).front()));
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QVERIFY(!keptFile.readAll().contains(QByteArray::fromStdString(Hex(secret))));
        keptFile.close(); // Windows removes no open file
#if !defined(Q_OS_WIN)
        QCOMPARE(QFile::permissions(data + QStringLiteral("/notary.key")) & 0x0077, 0);
#endif

        records::DrawJournal later(data);
        const std::vector<records::DrawJournal::Kept> kept = later.kept();
        QCOMPARE(kept.size(), 1u);
        QCOMPARE(Hex(kept[0].commitment), Hex(commitment));
        QVERIFY(kept[0].draw.has_value());
        QCOMPARE(kept[0].draw->entries, std::string("1 – 30，精确度 1"));
        QCOMPARE(kept[0].draw->inputs.excluded, std::vector<std::int64_t>{4});
        QCOMPARE(later.secretOf(*kept[0].draw), std::optional(secret));
        later.shown(commitment); // shown again in the later run
        Certificate certificate =
            Notarize(kept[0].draw->inputs, secret, "lottery 0815", records::TimeWithOffset());
        later.certify(certificate);
        QCOMPARE(Hex(certificate.commitment), Hex(commitment));
        QCOMPARE(certificate.chain->number, 2u);
        QCOMPARE(certificate.chain->kept, 0u);
        QCOMPARE(certificate.chain->abandoned, 0u);
        QVERIFY(later.kept().empty());
        QVERIFY(files.entryList(QDir::Files).isEmpty());
    }

    // A kept draw never finished, given up: it counts as given up in the next certificate. One
    // whose file is lost is still listed, to be given up.
    void keptAndGivenUp() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        records::DrawJournal journal(dir.path());
        for (int i = 0; i < 2; ++i) {
            const Inputs inputs{1, 30, 1, 1, true, {}};
            const Digest secret = DrawSecret();
            journal.shown(Commitment(Sha256(InputText(inputs)), secret, Version::Two));
            journal.keep(inputs, secret, QStringLiteral("1 – 30"));
        }
        QVERIFY(QDir(dir.filePath(QStringLiteral("kept-draws"))).removeRecursively());
        const std::vector<records::DrawJournal::Kept> kept = journal.kept();
        QCOMPARE(kept.size(), 2u);
        QVERIFY(!kept[0].draw && !kept[1].draw);
        journal.giveUp(kept[0].commitment);
        const Certificate next = Drawn(journal, 9, "next");
        QCOMPARE(next.chain->abandoned, 1u);
        QCOMPARE(next.chain->kept, 1u);
        // A damaged key opens nothing.
        Write(dir.filePath(QStringLiteral("notary.key")), "not a key\n");
        const Inputs inputs{1, 30, 1, 1, true, {}};
        QVERIFY_THROWS_EXCEPTION(records::JournalFailure,
                                 journal.keep(inputs, DrawSecret(), QStringLiteral("1 – 30")));
    }

    // `--verify FOLDER`: a line for each certificate, then each gap, or that the chain is whole.
    void verifyFolder_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("gaps");
        const QString given =
            QStringLiteral("缺口：第 2 号和第 3 号证书之间，有 1 个承诺公布后没有完成抽取（放弃）");
        QTest::newRow("as saved") << QString() << 1 << QStringList{given};
        QTest::newRow("the second missing")
            << QStringLiteral("remove 2") << 1
            << QStringList{QStringLiteral("缺口：缺少第 2 号证书"), given};
        QTest::newRow("the second changed where no hash of its own covers it")
            << QStringLiteral("change 2") << 1
            << QStringList{QStringLiteral("缺口：第 3 号证书（c3.txt）的 previous 不是第 2 号证书"
                                          "（c2.txt）的 SHA-256"),
                           given};
        QTest::newRow("the first two only, a copy of one beside them")
            << QStringLiteral("remove 3") << 0
            << QStringList{QStringLiteral("证书链完整：第 1 到第 2 号，没有缺口")};
    }
    void verifyFolder() {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QStringList, gaps);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        records::DrawJournal journal(dir.filePath(QStringLiteral("data")));
        const auto [first, second, third] = ChainOfThree(journal);
        const QString folder = dir.filePath(QStringLiteral("证书"));
        QVERIFY(QDir().mkpath(folder));
        Write(folder + QStringLiteral("/c1.txt"), Text(first));
        Write(folder + QStringLiteral("/c1 副本.txt"),
              "\xEF\xBB\xBF" + Text(first).replace("\n", "\r\n"));
        if (change != QStringLiteral("remove 2"))
            Write(folder + QStringLiteral("/c2.txt"), change == QStringLiteral("change 2")
                                                          ? Text(second).replace("kept=0", "kept=1")
                                                          : Text(second));
        if (change != QStringLiteral("remove 3"))
            Write(folder + QStringLiteral("/c3.txt"), Text(third));
        Write(folder + QStringLiteral("/notes.txt"), "not a certificate\n");
        const records::CertificateFolderVerdict verdict = records::VerifyCertificateFolder(folder);
        QCOMPARE(int(verdict.status), status);
        QVERIFY2(verdict.lines.contains(QStringLiteral("c1.txt：证书有效，第 1 号")),
                 qPrintable(verdict.lines.join(u'\n')));
        QVERIFY(!verdict.lines.join(u'\n').contains(QStringLiteral("notes")));
        const QStringList found = verdict.lines.filter(QStringLiteral("缺口："));
        QCOMPARE(found + verdict.lines.filter(QStringLiteral("证书链完整")), gaps);
    }

    // Certificates made before the chain still verify in a folder, off the chain; a forged one
    // fails the folder.
    void verifyFolderUnchainedAndForged() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const Certificate old =
            Notarize({1, 9, 1, 1, false, {}}, Digest{}, "p", "2026-12-17T08:00:00+08:00");
        Write(dir.filePath(QStringLiteral("old.txt")), Text(old));
        records::CertificateFolderVerdict verdict = records::VerifyCertificateFolder(dir.path());
        QCOMPARE(verdict.status, records::CertificateVerdictText::Valid);
        QCOMPARE(verdict.lines, QStringList{QStringLiteral(
                                    "old.txt：证书有效，不在证书链上（链出现以前的证书）")});
        Write(dir.filePath(QStringLiteral("forged.txt")), Text(old).replace("input=p", "input=q"));
        verdict = records::VerifyCertificateFolder(dir.path());
        QCOMPARE(verdict.status, records::CertificateVerdictText::Invalid);
        QVERIFY(verdict.lines.contains(QStringLiteral("forged.txt：证书无效：key")));
        QTemporaryDir empty;
        QCOMPARE(records::VerifyCertificateFolder(empty.path()).status,
                 records::CertificateVerdictText::Unchecked);
    }
};

QTEST_GUILESS_MAIN(TestDrawJournal)
#include "tst_drawjournal.moc"
