// The journal of the verifiable draws: what its lines add up to for the next certificate, a line
// cut short by a crash, a kept draw's sealed secret and its file, and the chain check of a set of
// certificates naming each gap.
#include "notaryjournal.h"

#include <QTest>

#include <string>
#include <vector>

using namespace tavrin::notary;

// Registers both vector types with Qt's meta-type system so QTest::addColumn can carry them as
// data columns in checkChain_data.
Q_DECLARE_METATYPE(std::vector<ChainLink>)
Q_DECLARE_METATYPE(std::vector<ChainFinding>)

namespace {

// Tests name commitments by small integers; hashing a distinct text per n gives each its own
// digest. Commitment 9 is the one nextChain asks about, so C(9) must differ from every other C(n)
// used in the rows.
Digest C(int n) {
    return Sha256("commitment " + std::to_string(n));
}

// With a nonzero number the line carries Sha256("certificate N"), the same digest Link and
// nextChain compute for certificate N. With number 0 it carries an empty Digest. The rows
// concatenate these lines with nothing between them, so each line supplies its own line break.
std::string Entry(JournalEntry::Kind kind, int commitment, std::uint64_t number = 0) {
    return JournalLine({kind, "2026-12-17T08:00:00+08:00", C(commitment), number,
                        number ? Sha256("certificate " + std::to_string(number)) : Digest{}});
}

using Kind = JournalEntry::Kind;

// The link's own hash defaults to Sha256("certificate N"), so Link("c3", 3, 2) names as previous
// exactly the hash of Link("c2", 2, 1). Passing hash text gives a different digest under the same
// number, which the "two of one number" row relies on. The kept count is always 0 here.
ChainLink Link(const char* name, std::uint64_t number, std::uint64_t previous,
               std::uint64_t abandoned = 0, const char* hash = nullptr) {
    const auto hashOf = [](std::uint64_t n) {
        return n == 0 ? Digest{} : Sha256("certificate " + std::to_string(n));
    };
    return {name, Chain{number, hashOf(previous), abandoned, 0},
            hash ? Sha256(hash) : hashOf(number)};
}

// Renders findings as compact text so a row can state its expected result as one string. For
// example, a Missing finding for numbers 1 through 2 gives "missing 1-2;". kKinds is indexed by
// the enum's value, so its order must follow ChainFinding::Kind's enumerators.
std::string Shown(const std::vector<ChainFinding>& findings) {
    std::string text;
    for (const ChainFinding& f : findings) {
        static const char* const kKinds[] = {"missing", "twice", "previous", "abandoned"};
        text += std::string(kKinds[int(f.kind)]) + ' ' + std::to_string(f.number);
        if (f.kind == ChainFinding::Kind::Missing)
            text += '-' + std::to_string(f.last);
        if (f.kind == ChainFinding::Kind::Abandoned)
            text += " x" + std::to_string(f.count);
        if (!f.name.empty())
            text += ' ' + f.name;
        if (!f.other.empty())
            text += ' ' + f.other;
        text += ';';
    }
    return text;
}

} // namespace

// Table-driven checks of journal reading, sealing, kept-draw files and chain checking. Each *_data
// slot fills rows that the slot of the same name fetches.
class TestNotaryJournal : public QObject {
    Q_OBJECT

private slots:
    // The journal's lines and the place of the next certificate, for commitment 9.
    void nextChain_data() {
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("previous"); // the certificate whose hash it names, 0 for none
        // Commitments given up since the last certificate; "kept" counts kept draws, and "unread"
        // counts journal lines that could not be read.
        QTest::addColumn<int>("abandoned");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("unread");
        // Prefixes the journal title line, so every row built here has a header before its
        // entries.
        const auto text = [](std::initializer_list<std::string> lines) {
            std::string joined = std::string(kJournalTitle) + '\n';
            for (const std::string& line : lines)
                joined += line;
            return QByteArray::fromStdString(joined);
        };
        // An empty input, with not even a title, still yields certificate 1 with no previous hash.
        QTest::newRow("empty") << QByteArray() << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("the first shown") << text({Entry(Kind::Shown, 9)}) << 1 << 0 << 0 << 0 << 0;
        // Two certificates already written, so the next is number 3 and names certificate 2's
        // hash.
        QTest::newRow("two certified")
            << text({Entry(Kind::Shown, 1), Entry(Kind::Certified, 1, 1), Entry(Kind::Shown, 2),
                     Entry(Kind::Certified, 2, 2), Entry(Kind::Shown, 9)})
            << 3 << 2 << 0 << 0 << 0;
        // One closed without a draw, one left open by a run that ended: both given up.
        QTest::newRow("given up and left open")
            << text({Entry(Kind::Shown, 1), Entry(Kind::Certified, 1, 1), Entry(Kind::Shown, 2),
                     Entry(Kind::Abandoned, 2), Entry(Kind::Shown, 3), Entry(Kind::Shown, 9)})
            << 2 << 1 << 2 << 0 << 0;
        // Commitment 1 was given up before certificate 1 was written, so that certificate already
        // accounts for it and the next one counts 0 abandoned.
        QTest::newRow("given up before the last certificate count no more")
            << text({Entry(Kind::Shown, 1), Entry(Kind::Abandoned, 1), Entry(Kind::Shown, 2),
                     Entry(Kind::Certified, 2, 1), Entry(Kind::Shown, 9)})
            << 2 << 1 << 0 << 0 << 0;
        // Two Abandoned lines for one commitment count as one.
        QTest::newRow("given up twice counts once")
            << text({Entry(Kind::Shown, 1), Entry(Kind::Abandoned, 1), Entry(Kind::Abandoned, 1),
                     Entry(Kind::Shown, 9)})
            << 1 << 0 << 1 << 0 << 0;
        // Showing the same commitment twice does not create a second open commitment to give up.
        QTest::newRow("shown again, counted once")
            << text({Entry(Kind::Shown, 9), Entry(Kind::Shown, 9)}) << 1 << 0 << 0 << 0 << 0;
        // Line three is cut to 30 bytes plus a line break. It is skipped and counted once in
        // unread, the lines after it are still read, and commitment 2 is not counted as given up.
        QTest::newRow("a line cut short by a crash")
            << text({Entry(Kind::Shown, 1), Entry(Kind::Certified, 1, 1),
                     Entry(Kind::Shown, 2).substr(0, 30) + '\n', Entry(Kind::Shown, 9)})
            << 2 << 1 << 0 << 0 << 1;
        // Commitment 1 is still open but kept, so certifying 9 counts it under kept rather than
        // abandoned.
        QTest::newRow("kept, then another certified: counted as kept, not given up")
            << text({Entry(Kind::Shown, 1), Entry(Kind::Kept, 1), Entry(Kind::Shown, 9)}) << 1 << 0
            << 0 << 1 << 0;
        // When the kept commitment is 9 itself, the certificate being made for it counts it
        // neither kept nor abandoned.
        QTest::newRow("the kept one itself finished")
            << text({Entry(Kind::Shown, 9), Entry(Kind::Kept, 9), Entry(Kind::Shown, 9)}) << 1 << 0
            << 0 << 0 << 0;
        // The later Abandoned line for commitment 1 replaces its kept state. Because it comes
        // after the last certificate, it counts in the next one: 1 abandoned, 0 kept.
        QTest::newRow("kept and given up later: counted once given up")
            << text({Entry(Kind::Shown, 1), Entry(Kind::Kept, 1), Entry(Kind::Shown, 2),
                     Entry(Kind::Certified, 2, 1), Entry(Kind::Abandoned, 1),
                     Entry(Kind::Shown, 9)})
            << 2 << 1 << 1 << 0 << 0;
        // CRLF line ends must read exactly as LF ones.
        QTest::newRow("CRLF") << QByteArray(
                                     text({Entry(Kind::Shown, 1), Entry(Kind::Certified, 1, 1)}))
                                     .replace("\n", "\r\n")
                              << 2 << 1 << 0 << 0 << 0;
    }
    // Reads each journal and asks for the certificate that would follow for commitment 9. Digests
    // are compared through Hex so a mismatch prints as readable text.
    void nextChain() {
        QFETCH(QByteArray, journal);
        QFETCH(int, number);
        QFETCH(int, previous);
        QFETCH(int, abandoned);
        QFETCH(int, kept);
        QFETCH(int, unread);
        const JournalState state = ReadJournal(journal.toStdString());
        const Chain chain = NextChain(state, C(9));
        QCOMPARE(chain.number, std::uint64_t(number));
        QCOMPARE(Hex(chain.previous),
                 Hex(previous ? Sha256("certificate " + std::to_string(previous)) : Digest{}));
        QCOMPARE(chain.abandoned, std::uint64_t(abandoned));
        QCOMPARE(chain.kept, std::uint64_t(kept));
        QCOMPARE(state.unread, std::size_t(unread));
        // The certificate gives up the open commitments other than its own.
        for (const Digest& given : GivenUpBy(state, C(9)))
            QVERIFY(given != C(9));
    }

    // The secret sealed under the key opens under it alone, and not once a byte changed.
    void sealedSecret() {
        // Seals a fresh secret and checks that it round-trips only under its own key and only if
        // the sealed text is unaltered.
        const Digest secret = DrawSecret();
        const SealKey key = MakeSealKey();
        const std::string sealed = Seal(secret, key);
        // The raw secret bytes must not appear anywhere in the sealed text.
        QVERIFY(sealed.find(std::string(secret.begin(), secret.end())) == std::string::npos);
        QVERIFY(Seal(secret, key) != sealed); // a fresh nonce each time
        QCOMPARE(Unseal(sealed, key), std::optional(secret));
        QCOMPARE(Unseal(sealed, MakeSealKey()), std::nullopt);
        std::string changed = sealed;
        // Flips one bit at index 30, which assumes the sealed text is longer than 30 bytes. Any
        // altered byte must make Unseal fail rather than return a wrong secret.
        changed[30] = char(changed[30] ^ 1);
        QCOMPARE(Unseal(changed, key), std::nullopt);
        // Dropping the first byte must also fail.
        QCOMPARE(Unseal(sealed.substr(1), key), std::nullopt);
    }

    // A kept draw's file read back; it opens only when the secret and the inputs still give the
    // commitment shown.
    void keptDrawFile_data() {
        // Each row replaces "from" with "to" in the written file before reading it back. "read"
        // says whether reading succeeds, and "opens" whether the secret comes out.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("opens");
        // Empty from and to leave the text as written.
        QTest::newRow("as written") << QByteArray() << QByteArray() << true << true;
        QTest::newRow("CRLF") << QByteArray("\n") << QByteArray("\r\n") << true << true;
        // The entries text does not enter the commitment, so changing it still opens.
        QTest::newRow("the entries changed")
            << QByteArray("entries=1") << QByteArray("entries=2") << true << true;
        // These inputs do enter the commitment, so the file still reads but no longer opens.
        QTest::newRow("a number left out more")
            << QByteArray("excluded=3,7") << QByteArray("excluded=3,7,8") << true << false;
        QTest::newRow("the range made narrower")
            << QByteArray("max=10") << QByteArray("max=9") << true << false;
        // An excluded list that is not ascending is refused at reading.
        QTest::newRow("excluded out of order")
            << QByteArray("excluded=3,7") << QByteArray("excluded=7,3") << false << false;
        // Renaming the sealed key leaves no sealed line, so reading fails.
        QTest::newRow("no sealed line")
            << QByteArray("sealed=") << QByteArray("sealer=") << false << false;
        // A count of 0 is refused at reading.
        QTest::newRow("a count of nothing")
            << QByteArray("count=2") << QByteArray("count=0") << false << false;
    }
    void keptDrawFile() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, read);
        QFETCH(bool, opens);
        const SealKey key = MakeSealKey();
        const Digest secret = DrawSecret();
        KeptDraw draw;
        draw.time = "2026-12-17T08:00:00+08:00";
        draw.entries = "1 – 10，精确度 1";
        draw.inputs = Inputs{1, 10, 1, 2, false, {3, 7}};
        draw.sealed = Seal(secret, key);
        // The commitment is computed from the hash of the inputs' text, the secret and
        // Version::Two. Any change to the inputs therefore breaks the match that OpenKeptDraw
        // checks.
        draw.commitment = Commitment(Sha256(InputText(draw.inputs)), secret, Version::Two);
        const QByteArray text = QByteArray::fromStdString(WriteKeptDraw(draw)).replace(from, to);
        const std::optional<KeptDraw> back = ReadKeptDraw(text.toStdString());
        QCOMPARE(back.has_value(), read);
        if (back)
            QCOMPARE(OpenKeptDraw(*back, key), opens ? std::optional(secret) : std::nullopt);
    }

    // A folder's certificates as a chain: each gap named where it lies.
    void checkChain_data() {
        QTest::addColumn<std::vector<ChainLink>>("links");
        QTest::addColumn<QByteArray>("findings");
        // Links given out of order still form a whole chain: CheckChain orders them by number
        // itself.
        QTest::newRow("whole") << std::vector{Link("c3", 3, 2), Link("c1", 1, 0), Link("c2", 2, 1)}
                               << QByteArray();
        // c3 reports one commitment given up since c2, and that gap is named on c3.
        QTest::newRow("one given up between the second and the third")
            << std::vector{Link("c1", 1, 0), Link("c2", 2, 1), Link("c3", 3, 2, 1)}
            << QByteArray("abandoned 3 x1 c3;");
        // A gap is reported as a range of absent numbers, here from 2 to 2.
        QTest::newRow("the second missing")
            << std::vector{Link("c1", 1, 0), Link("c3", 3, 2)} << QByteArray("missing 2-2;");
        // The chain must start at 1, so with 3 and 4 present, numbers 1 to 2 are missing.
        QTest::newRow("the first two missing")
            << std::vector{Link("c3", 3, 2), Link("c4", 4, 3)} << QByteArray("missing 1-2;");
        // c3 names certificate 1's hash; the finding names c3 and the link c2 whose hash it should
        // have named.
        QTest::newRow("a previous hash that is not the one before")
            << std::vector{Link("c1", 1, 0), Link("c2", 2, 1), Link("c3", 3, 1)}
            << QByteArray("previous 3 c3 c2;");
        // Two different certificates carry number 2; both names are reported.
        QTest::newRow("two of one number")
            << std::vector{Link("c1", 1, 0), Link("c2", 2, 1), Link("other", 2, 1, 0, "other")}
            << QByteArray("twice 2 c2 other;");
        // An identical copy, with the same number and hash, is not a duplicate.
        QTest::newRow("a copy of one counts once")
            << std::vector{Link("c1", 1, 0), Link("c1 copy", 1, 0)} << QByteArray();
    }
    void checkChain() {
        QFETCH(std::vector<ChainLink>, links);
        QFETCH(QByteArray, findings);
        // The findings are compared as text through Shown, so order and format both matter.
        QCOMPARE(QByteArray::fromStdString(Shown(CheckChain(links))), findings);
    }
};

QTEST_APPLESS_MAIN(TestNotaryJournal)
#include "tst_notaryjournal.moc"
