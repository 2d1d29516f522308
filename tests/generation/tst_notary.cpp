// The verifiable draw: fixed vectors of the algorithm, the inputs the entries give, the
// certificate written and read back, every tampered field rejected and named, and the same
// verdicts as the independent checker in tools/ on random certificates.
#include "certificatecheck.h"
#include "notary.h"
#include "words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace tavrin;
using namespace tavrin::notary;

namespace {

// Each byte equals its index, so every vector and sample certificate is built from the same known
// secret on every run.
notary::Digest CountingSecret() {
    notary::Digest secret;
    for (std::size_t i = 0; i < secret.size(); ++i)
        secret[i] = static_cast<std::uint8_t>(i);
    return secret;
}

Inputs Make(std::int64_t minimum, std::int64_t maximum, std::int64_t step, std::uint64_t count,
            bool repeat, std::vector<std::int64_t> excluded = {}) {
    // The braces fill the fields in the order minimum, maximum, step, count, repeat, excluded.
    return {minimum, maximum, step, count, repeat, std::move(excluded)};
}

// Writes the numbers comma-separated with no spaces, and gives an empty string for none, in the
// form of the result column.
std::string Joined(const std::vector<std::int64_t>& numbers) {
    std::string text;
    for (const std::int64_t n : numbers) {
        if (!text.empty())
            text += ',';
        text += std::to_string(n);
    }
    return text;
}

// A certificate of the counting secret over 1 .. 10 less 3 and 7, without repeats.
std::string SampleCertificate() {
    // The participant text has blanks at both ends. Other rows match the written line as
    // "input=0815", so the certificate stores it trimmed.
    return WriteCertificate(Notarize(Make(1, 10, 1, 4, false, {3, 7}), CountingSecret(), " 0815 ",
                                     "2026-03-01T09:30:00+08:00"));
}

// The certificate with the line of `field` given `value` instead.
std::string WithValue(const std::string& certificate, const std::string& field,
                      const std::string& value) {
    // Searching for "\n" + field + "=" matches only at the start of a line, and + 1 steps past
    // that newline. The field must therefore exist on a line after the first and be followed by a
    // newline, which the written certificate's last line has.
    const std::size_t start = certificate.find('\n' + field + '=') + 1;
    const std::size_t end = certificate.find('\n', start);
    return certificate.substr(0, start) + field + '=' + value + certificate.substr(end);
}

std::string ValueOf(const std::string& certificate, const std::string& field) {
    // Adding field.size() + 2 skips the leading newline, the name and the '='; for "min" the start
    // lands on the first character of the value.
    const std::size_t start = certificate.find('\n' + field + '=') + field.size() + 2;
    return certificate.substr(start, certificate.find('\n', start) - start);
}

// The sample as the third certificate of a chain, with one commitment given up before it.
std::string ChainedCertificate() {
    Certificate certificate = Notarize(Make(1, 10, 1, 4, false, {3, 7}), CountingSecret(), " 0815 ",
                                       "2026-03-01T09:30:00+08:00");
    // The chain fields are, in order, number, previous, abandoned and kept; the chain rows below
    // read them back as number=3, abandoned=1 and kept=0.
    certificate.chain = Chain{3, Sha256("the second"), 1, 0};
    return WriteCertificate(certificate);
}

// Builds the same line the reference checker prints: a fixed prefix plus the field
// CheckCertificate names, or the valid text. Callers test IsUtf8Text first, so the not-text
// verdict never comes from here.
QString Verdict(const std::string& text) {
    const std::optional<std::string_view> bad = CheckCertificate(text);
    return bad ? QString::fromUtf8("证书无效：") +
                     QString::fromUtf8(bad->data(), qsizetype(bad->size()))
               : QString::fromUtf8("证书有效");
}

} // namespace

class TestNotary : public QObject {
    Q_OBJECT

private slots:
    // The vectors the README publishes, for the secret 00 01 .. 1f.
    void fixedVectors_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<std::vector<std::int64_t>>("excluded");
        QTest::addColumn<QString>("participant");
        QTest::addColumn<QByteArray>("fingerprint");
        QTest::addColumn<QByteArray>("commitment");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("result");
        // The version travels through the data table as an int and is cast back in fixedVectors.
        const int one = int(Version::One);
        const int two = int(Version::Two);
        // All four first-version rows share one commitment across different inputs and
        // participants: in that version the commitment does not depend on either.
        const QByteArray c1("630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd");
        QTest::newRow("1: no repeat")
            << one << 1LL << 10LL << 1LL << 3 << false << std::vector<std::int64_t>{} << "12345"
            << QByteArray("94369e2a5fae946080fa8731fd63668f5a564350047864c67591e7c310918f35") << c1
            << QByteArray("fb0f4a9f67c283400c19e3c3d495a037b9d4df77b29c9b5e54cc1d20b455e45b")
            << QByteArray("4,5,9");
        QTest::newRow("1: repeats, blanks trimmed")
            << one << 1LL << 6LL << 1LL << 10 << true << std::vector<std::int64_t>{}
            << "  2026 lottery\t"
            << QByteArray("b9086f527aa1bfb8af3dd0055db61f111a58e81840a1b8510ecd3bbe31eada64") << c1
            << QByteArray("e5f694545fe9f24d70260054979c8837b9b1862bf0ec6f3ce7a2dc774faa9af2")
            << QByteArray("1,5,4,5,5,5,2,1,2,6");
        QTest::newRow("1: step and excluded")
            << one << -20LL << 35LL << 5LL << 4 << false << std::vector<std::int64_t>{-5, 10}
            << QString::fromUtf8("学生 0815")
            << QByteArray("865233e487341c1203c60dc9e1e6e24f1266c6e3dba2e6f66851572575c153f2") << c1
            << QByteArray("756429b398f6f839084886169d9fb3ad35ba7cc18fe769697ea7dde1567d9bf7")
            << QByteArray("-10,5,-15,30");
        // Step 1 over the whole signed 32-bit range, with an empty participant, so the draw must
        // index a span of 2^32 numbers and return values of both signs.
        QTest::newRow("1: the whole 32-bit range")
            << one << -2147483648LL << 2147483647LL << 1LL << 5 << false
            << std::vector<std::int64_t>{} << QString()
            << QByteArray("c04d4b8bf9b59aec7ddfeec729c5a68d786baf8e0668d16ba74824068c1ad851") << c1
            << QByteArray("d0ac2ce8144f1a74822eb39e840c305f20f35e7ce21759a2524e94bd227f3576")
            << QByteArray("-603699048,249365924,-1352288034,1711734219,1668975662");
        QTest::newRow("2: no repeat")
            << two << 1LL << 10LL << 1LL << 3 << false << std::vector<std::int64_t>{} << "12345"
            << QByteArray("88add22691da8fbef9887864a5501b705c295346e555ce48a6d950388237c7f2")
            << QByteArray("3fc1b3ef91c68024801c5539498d62adcd5a0a7e6b3ebe8be6f743fe357067bb")
            << QByteArray("9089698db2d0e368a85b0b68bd18eebaf83bb0ea920e5364546569ea0c611507")
            << QByteArray("5,1,10");
        QTest::newRow("2: repeats, blanks trimmed")
            << two << 1LL << 6LL << 1LL << 10 << true << std::vector<std::int64_t>{}
            << "  2026 lottery\t"
            << QByteArray("0fa51a0f64c6801ec47c28e39ce92220e8c9a676c21dca4ab31395cb1c5af62a")
            << QByteArray("ea9ac6125d73c8f320d92b5131c806143ea29dbcf75e02e029bbf140c81c07b2")
            << QByteArray("516d7d471ef6870060cf40df686987942d7a1b35e4c7f697d339840b360d1eac")
            << QByteArray("3,4,4,6,3,1,4,3,1,5");
        QTest::newRow("2: step and excluded")
            << two << -20LL << 35LL << 5LL << 4 << false << std::vector<std::int64_t>{-5, 10}
            << QString::fromUtf8("学生 0815")
            << QByteArray("28797c5bbff9c63558daa9d0744ee54250c7efb5fdc35f69ac2211e99e29d19c")
            << QByteArray("4dbdef8e887294f0544dabdda2b1e8f3eb710666c8f4b1944b0afb0c552b156c")
            << QByteArray("78f56ec046ccfb8a367287452cf48c7f97ff3f254fa88b93648f6f846c47d663")
            << QByteArray("0,35,15,-20");
        QTest::newRow("2: the whole 32-bit range")
            << two << -2147483648LL << 2147483647LL << 1LL << 5 << false
            << std::vector<std::int64_t>{} << QString()
            << QByteArray("f9affb3f21072c5d2a6eb52d3591cfa31e42479caeebe2757275c9bdcc567bff")
            << QByteArray("925104eeb10f31afb69e9bcf42533836b640bc3900cdf9159e8479081257bf5b")
            << QByteArray("4e15ced85feeb6d6745bcf4e0e889df6724d3563132f3b607e8c6ba9bfaffdf7")
            << QByteArray("1218253384,759246304,1114764137,-1031502882,-1762994326");
    }
    void fixedVectors() {
        QFETCH(int, version);
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(qint64, step);
        QFETCH(int, count);
        QFETCH(bool, repeat);
        QFETCH(std::vector<std::int64_t>, excluded);
        QFETCH(QString, participant);
        QFETCH(QByteArray, fingerprint);
        QFETCH(QByteArray, commitment);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, result);
        const Inputs inputs = Make(minimum, maximum, step, std::uint64_t(count), repeat, excluded);
        const Certificate certificate =
            Notarize(inputs, CountingSecret(), participant.toStdString(),
                     "2026-01-01T00:00:00+00:00", Version(version));
        // Digests are compared as lowercase hex text, so a mismatch prints both values; the
        // tampering rows show the checker refuses capitals.
        QCOMPARE(Hex(certificate.fingerprint), fingerprint.toStdString());
        QCOMPARE(Hex(certificate.commitment), commitment.toStdString());
        QCOMPARE(Hex(certificate.key), key.toStdString());
        QCOMPARE(Joined(certificate.result), result.toStdString());
        // Each vector must also survive being written out and checked, which ties the published
        // values to the file form.
        QCOMPARE(CheckCertificate(WriteCertificate(certificate)), std::nullopt);
    }

    // A whole certificate made again with the same secret over other inputs (a record with one
    // number more left out, a narrower range) keeps the published commitment in the first
    // version; in the second the commitment shows the change.
    void commitmentBindsTheInputs() {
        const Inputs published = Make(1, 40, 1, 3, false, {7});
        for (const Inputs& other :
             {Make(1, 40, 1, 3, false, {7, 12}), Make(1, 30, 1, 3, false, {7})}) {
            for (const Version version : {Version::One, Version::Two}) {
                const Certificate first = Notarize(published, CountingSecret(), "5",
                                                   "2026-01-01T00:00:00+00:00", version);
                const Certificate again =
                    Notarize(other, CountingSecret(), "5", "2026-01-01T00:00:00+00:00", version);
                // The certificate remade over changed inputs passes the checker on its own. Only
                // the comparison with the earlier commitment tells the two apart, and in the first
                // version even that cannot.
                QCOMPARE(CheckCertificate(WriteCertificate(again)), std::nullopt);
                QCOMPARE(first.commitment == again.commitment, version == Version::One);
            }
        }
    }

    // All of a range without repeats is each of its numbers once.
    void noRepeatDrawsEveryNumberOnce() {
        // The multiples of 3 from -6 to 300 number (300 + 6) / 3 + 1 = 103. Leaving out the four
        // listed leaves 99, exactly the count, so the draw must return each remaining number once.
        const Inputs inputs = Make(-7, 300, 3, 99, false, {-6, 0, 150, 297});
        const std::vector<std::int64_t> drawn = Draw(inputs, Sha256("any key"));
        std::set<std::int64_t> expected;
        for (std::int64_t n = -6; n <= 300; n += 3)
            expected.insert(n);
        for (const std::int64_t n : inputs.excluded)
            expected.erase(n);
        QCOMPARE(drawn.size(), expected.size());
        QCOMPARE(std::set<std::int64_t>(drawn.begin(), drawn.end()), expected);
        // Asking for 100 when only 99 remain must throw rather than repeat a number.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 Draw(Make(-7, 300, 3, 100, false, inputs.excluded), Sha256("")));
    }

    void inputsFromEntries_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<bool>("noRepeat");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("expected"); // the inputs text's lines after the first
        // With repeats allowed the record is ignored: nothing is excluded, and the count stays at
        // the 5 passed in.
        QTest::newRow("whole") << QByteArray("1") << QByteArray("50") << QByteArray("1") << false
                               << QByteArray("3 4")
                               << QByteArray("min=1|max=50|step=1|count=5|repeat=yes|excluded=");
        // Of the record words, only those read as numbers on the grid -10, -5, 0, 5, 10 are
        // excluded. 7 is off the grid, "+10" and "10x" are not taken, and duplicates merge into
        // one ascending list. That leaves 5 - 3 = 2 numbers, so the count of 5 drops to 2.
        QTest::newRow("record words as a press reads them")
            << QByteArray("-10") << QByteArray("10") << QByteArray("5") << true
            << QByteArray("5 05 +10 -10\n5 7 0 10x")
            << QByteArray("min=-10|max=10|step=5|count=2|repeat=no|excluded=-10,0,5");
        // Blanks, an exponent and a zero fraction are accepted as whole numbers: 10 to 20 by 2
        // gives six numbers, so the count of 5 stands.
        QTest::newRow("entries written otherwise")
            << QByteArray(" 1e1 ") << QByteArray("20.0") << QByteArray("2") << false << QByteArray()
            << QByteArray("min=10|max=20|step=2|count=5|repeat=yes|excluded=");
        // 1 to 4 less 2 leaves three numbers, so a count of 5 becomes 3.
        QTest::newRow("count capped at what is left")
            << QByteArray("1") << QByteArray("4") << QByteArray("1") << true << QByteArray("2")
            << QByteArray("min=1|max=4|step=1|count=3|repeat=no|excluded=2");
        // Any precision or bound that is not a positive whole number is refused as NotWhole rather
        // than warned about.
        QTest::newRow("decimal precision")
            << QByteArray("1") << QByteArray("5") << QByteArray("0.5") << false << QByteArray()
            << QByteArray("not whole");
        QTest::newRow("decimal bounds") << QByteArray("1.5") << QByteArray("5") << QByteArray("0.1")
                                        << false << QByteArray() << QByteArray("not whole");
        QTest::newRow("negative precision")
            << QByteArray("1") << QByteArray("5") << QByteArray("-1") << false << QByteArray()
            << QByteArray("not whole");
        // Excluding every number of 1 to 3 leaves nothing to draw, which is the other refusal.
        QTest::newRow("all drawn") << QByteArray("1") << QByteArray("3") << QByteArray("1") << true
                                   << QByteArray("1 2 3") << QByteArray("all drawn");
        QTest::newRow("warning") << QByteArray("5") << QByteArray("1") << QByteArray("1") << false
                                 << QByteArray() << QByteArray("warning");
    }
    void inputsFromEntries() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(bool, noRepeat);
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, expected);
        const std::string text = record.toStdString();
        const std::vector<std::string_view> words = SplitWords(text);
        const auto outcome = InputsFromEntries(minimum.toStdString(), maximum.toStdString(),
                                               precision.toStdString(), ".", 5, noRepeat, words);
        std::string got;
        if (const auto* inputs = std::get_if<Inputs>(&outcome)) {
            got = InputText(*inputs);
            // Drops the first line, which the rows do not compare, then the final newline, and
            // joins the rest with '|' to match one-line expectations.
            got = got.substr(got.find('\n') + 1);
            got.pop_back();
            std::replace(got.begin(), got.end(), '\n', '|');
        } else if (std::holds_alternative<WarningKind>(outcome)) {
            got = "warning";
        } else {
            // Any refusal other than NotWhole is printed as "all drawn", so these rows can only
            // tell those two apart.
            got = std::get<Refusal>(outcome) == Refusal::NotWhole ? "not whole" : "all drawn";
        }
        QCOMPARE(got, expected.toStdString());
    }

    // Every field changed, each named; the time's form is checked, its value covered by nothing.
    void tamperedFieldRejected_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("reported");
        const std::string c = SampleCertificate();
        const auto row = [](const char* name, const char* field, const std::string& value,
                            const char* reported) {
            QTest::newRow(name) << QByteArray(field) << QByteArray::fromStdString(value)
                                << QByteArray(reported);
        };
        // Throughout the rows, a value in the wrong form is named at its own line, while a
        // well-formed but different value is named at the first line whose hash or check covers
        // it.
        row("algorithm: unknown", "algorithm", "tavrin-draw-3", "algorithm");
        row("algorithm: the first version", "algorithm", "tavrin-draw-1", "fingerprint");
        row("time: month 13", "time", "2026-13-01T09:30:00+08:00", "time");
        row("time: 29 February of a common year", "time", "2025-02-29T09:30:00+08:00", "time");
        row("time: no offset", "time", "2026-03-01T09:30:00", "time");
        row("min: other value", "min", "2", "fingerprint");
        row("min: leading zero", "min", "01", "min");
        row("max: below min", "max", "0", "max");
        row("max: other value", "max", "11", "fingerprint");
        // 1 to 10 holds no multiple of 11, which is caught by form before any hash.
        row("step: no multiple in range", "step", "11", "step");
        row("step: other value", "step", "2", "excluded"); // 3 and 7 are no multiples of 2
        row("count: other value", "count", "3", "fingerprint");
        row("count: zero", "count", "0", "count");
        // 1 to 10 less 3 and 7 leaves 8 numbers, so 9 cannot be drawn without repeats; the checker
        // names the excluded line for this.
        row("count: more than left", "count", "9", "excluded");
        // With repeats turned on, the excluded list 3,7 is no longer accepted, so the excluded
        // line is named.
        row("repeat: other value", "repeat", "yes", "excluded");
        row("repeat: capital", "repeat", "No", "repeat");
        row("excluded: other value", "excluded", "3,8", "fingerprint");
        row("excluded: not ascending", "excluded", "7,3", "excluded");
        row("excluded: out of range", "excluded", "3,7,11", "excluded");
        row("fingerprint: other digest", "fingerprint", std::string(64, '0'), "fingerprint");
        // The same digest in capitals is refused: only lowercase hex is accepted.
        row("fingerprint: capitals", "fingerprint",
            QByteArray::fromStdString(ValueOf(c, "fingerprint")).toUpper().toStdString(),
            "fingerprint");
        // A well-formed commitment the secret does not match is reported at the secret line, not
        // at its own.
        row("commitment: other digest", "commitment", std::string(64, 'a'), "secret");
        row("commitment: short", "commitment", "abc", "commitment");
        row("secret: other secret", "secret", std::string(64, '1'), "secret");
        // The key is derived from the input, so changed text shows up as a key mismatch; added
        // blanks fail the input's own form first.
        row("input: other text", "input", "0816", "key");
        row("input: blanks around", "input", " 0815", "input");
        row("key: other digest", "key", std::string(64, 'f'), "key");
        std::string result = ValueOf(c, "result");
        // Swapping the first and last numbers keeps the same set, so the result is checked in
        // order, not only as a set.
        std::swap(result.front(), result.back());
        row("result: other order", "result", result, "result");
        // 5 is in range and not excluded, so only the count of numbers catches this one.
        row("result: one more", "result", ValueOf(c, "result") + ",5", "result");
    }
    void tamperedFieldRejected() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, reported);
        const std::string certificate = SampleCertificate();
        // The untouched sample must pass first, so any failure below comes from the single changed
        // line.
        QCOMPARE(CheckCertificate(certificate), std::nullopt);
        const std::string tampered =
            WithValue(certificate, field.toStdString(), value.toStdString());
        // A replacement value equal to the original would test nothing, so the row must actually
        // change the text.
        QVERIFY(tampered != certificate);
        const std::optional<std::string_view> bad = CheckCertificate(tampered);
        QVERIFY(bad.has_value());
        QCOMPARE(std::string(*bad), reported.toStdString());
    }

    // A chained certificate: its four lines after the time, each checked in its form; its values
    // are covered by no hash of its own (the next certificate's previous covers them all).
    void chainedCertificate_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("reported");
        const auto row = [](const char* name, const char* field, const std::string& value,
                            const char* reported) {
            QTest::newRow(name) << QByteArray(field) << QByteArray::fromStdString(value)
                                << QByteArray(reported);
        };
        // Rewriting kept with its own value leaves the certificate valid; an empty reported field
        // means no complaint.
        row("as written", "kept", "0", "");
        // Another well-formed number is accepted, since no hash in this certificate covers the
        // chain lines.
        row("number: another", "number", "4", "");
        row("number: zero", "number", "0", "number");
        row("number: leading zero", "number", "03", "number");
        // A number of 1 marks the first of a chain, which may not name a previous certificate, so
        // the hash written here is refused.
        row("number: the first with a previous", "number", "1", "previous");
        row("previous: zero after the first", "previous", std::string(64, '0'), "previous");
        row("previous: capitals", "previous", std::string(64, 'A'), "previous");
        row("abandoned: negative", "abandoned", "-1", "abandoned");
        row("abandoned: empty", "abandoned", "", "abandoned");
        row("kept: a word", "kept", "two", "kept");
    }
    void chainedCertificate() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, reported);
        const std::string text =
            WithValue(ChainedCertificate(), field.toStdString(), value.toStdString());
        const std::optional<std::string_view> bad = CheckCertificate(text);
        // An empty string stands for a valid certificate on both sides of the comparison.
        QCOMPARE(bad ? std::string(*bad) : std::string(), reported.toStdString());
        if (reported.isEmpty()) {
            // Only valid texts are read back, to show CertificateChain returns the values as
            // written.
            const std::optional<Chain> chain = CertificateChain(text);
            QVERIFY(chain.has_value());
            QCOMPARE(chain->abandoned, 1u);
            QCOMPARE(Hex(chain->previous), Hex(Sha256("the second")));
        }
    }

    // The chain's lines stand between the time and the inputs, all four or none; a certificate
    // made before the chain has none and still holds.
    void chainLinesInPlace_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("reported");
        const QByteArray c = QByteArray::fromStdString(ChainedCertificate());
        const QByteArray kept = "kept=0\n";
        // The missing line is named where it was expected, once the chain has begun.
        QTest::newRow("without the kept line")
            << QByteArray(c).replace(kept, "") << QByteArray("kept");
        // With the number line moved below the inputs and kept removed, the chain lines are out of
        // place, and the first line the checker cannot accept is reported at min.
        QTest::newRow("the chain after the inputs")
            << QByteArray(c)
                   .replace(kept, "")
                   .replace("number=3\n", "")
                   .replace("excluded=3,7\n", "excluded=3,7\nnumber=3\n")
            << QByteArray("min");
        QTest::newRow("unchained")
            << QByteArray::fromStdString(SampleCertificate()) << QByteArray();
    }
    void chainLinesInPlace() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, reported);
        const std::optional<std::string_view> bad = CheckCertificate(text.toStdString());
        QCOMPARE(bad ? QByteArray(bad->data(), qsizetype(bad->size())) : QByteArray(), reported);
    }

    // The hash the next certificate names is that of the lines, whatever a copy did to their
    // ends.
    void certificateHashOfCopies() {
        Certificate certificate = Notarize(Make(1, 10, 1, 4, false, {3, 7}), CountingSecret(),
                                           "0815", "2026-03-01T09:30:00+08:00");
        certificate.chain = Chain{2, Sha256("the first"), 0, 1};
        const QByteArray text = QByteArray::fromStdString(WriteCertificate(certificate));
        const Digest hash = CertificateHash(certificate);
        // The hash is SHA-256 of the written text byte for byte.
        QCOMPARE(Hex(hash), Hex(Sha256(text.toStdString())));
        // A byte-order mark, CRLF ends with an extra blank line, and bare CR ends must all give
        // the same hash, so line ends and the mark are normalised before hashing.
        for (const QByteArray& copy :
             {text, "\xEF\xBB\xBF" + QByteArray(text).replace("\n", "\r\n") + "\r\n",
              QByteArray(text).replace("\n", "\r")})
            QCOMPARE(Hex(CertificateTextHash(copy.toStdString())), Hex(hash));
        // kept is covered by this hash, which the next certificate names, so changing it must
        // change the result.
        QVERIFY(Hex(CertificateTextHash(
                    QByteArray(text).replace("kept=1", "kept=0").toStdString())) != Hex(hash));
    }

    // The text as a whole: its lines, their ends and their encoding.
    void malformedText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("reported");
        const QByteArray c = QByteArray::fromStdString(SampleCertificate());
        // An empty text fails at the first line, the title.
        QTest::newRow("empty") << QByteArray() << QByteArray("title");
        // A single byte-order mark is accepted (see handledCopies), but a second one makes the
        // title line wrong.
        QTest::newRow("two byte-order marks")
            << "\xEF\xBB\xBF\xEF\xBB\xBF" + c << QByteArray("title");
        // A truncated text is reported at the first line that is missing.
        QTest::newRow("cut after the count")
            << c.left(c.indexOf("repeat=")) << QByteArray("repeat");
        QTest::newRow("a line more") << c + "note=1\n" << QByteArray("result");
        // Blank lines at the end are tolerated only when nothing follows them.
        QTest::newRow("a line more after a blank one")
            << c + "\r\n\r\nnote=1" << QByteArray("result");
        // A blank line inside the text takes the place of max, so max is reported.
        QTest::newRow("a blank line inside")
            << QByteArray(c).replace("min=1\n", "min=1\n\n") << QByteArray("max");
        QTest::newRow("lines swapped")
            << QByteArray(c).replace("min=1\nmax=10\n", "max=10\nmin=1\n") << QByteArray("min");
        // Bytes that are not valid UTF-8 are named at the line that holds them.
        QTest::newRow("not UTF-8")
            << QByteArray(c).replace("input=0815", "input=\xB2\xE2") << QByteArray("input");
        // A surrogate code point is not allowed in UTF-8, even when its bytes follow the usual
        // pattern.
        QTest::newRow("encoded surrogate")
            << QByteArray(c).replace("input=0815", "input=\xED\xA0\x80") << QByteArray("input");
    }
    void malformedText() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, reported);
        const std::optional<std::string_view> bad = CheckCertificate(text.toStdString());
        QVERIFY(bad.has_value());
        QCOMPARE(std::string(*bad), reported.toStdString());
    }

    // A certificate as copies through editors and chat programs leave it, and such copies
    // tampered with: both checkers give the same verdict and exit status.
    void handledCopies_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("verdict");
        const QByteArray c = QByteArray::fromStdString(SampleCertificate());
        const QByteArray crlf = QByteArray(c).replace("\n", "\r\n");
        const QByteArray bom = "\xEF\xBB\xBF";
        const QString valid = QString::fromUtf8("证书有效");
        const QString notText = QString::fromUtf8("证书文件不是 UTF-8 文本");
        const auto invalid = [](const char* field) {
            // Field names are ASCII, so Latin-1 conversion is enough to append them to the prefix.
            return QString::fromUtf8("证书无效：") + QString::fromLatin1(field);
        };
        QTest::newRow("as written") << c << valid;
        const QByteArray chained = QByteArray::fromStdString(ChainedCertificate());
        QTest::newRow("chained, CRLF") << QByteArray(chained).replace("\n", "\r\n") << valid;
        // Bare CR line ends still let the form check of number run.
        QTest::newRow("chained, number zero, CR")
            << QByteArray(chained).replace("number=3", "number=0").replace("\n", "\r")
            << invalid("number");
        QTest::newRow("chained, first with a previous")
            << QByteArray(chained).replace("number=3", "number=1") << invalid("previous");
        QTest::newRow("chained, a line lost")
            << QByteArray(chained).replace("abandoned=1\n", "") << invalid("abandoned");
        QTest::newRow("CRLF") << crlf << valid;
        QTest::newRow("CR") << QByteArray(c).replace("\n", "\r") << valid;
        QTest::newRow("byte-order mark") << bom + c << valid;
        // chopped(1) removes the final newline, which the writer always adds.
        QTest::newRow("no last line end") << c.chopped(1) << valid;
        QTest::newRow("CRLF, mark, blank line at the end") << bom + crlf + "\r\n" << valid;
        QTest::newRow("blank lines with spaces at the end") << c + " \n\t\n\n" << valid;
        QTest::newRow("line ends mixed")
            << QByteArray(c).replace("min=1\n", "min=1\r\n").replace("max=10\n", "max=10\r")
            << valid;
        // As pdftotext copies it out of the PDF: long lines broken with the mark, a page break
        // (a blank line, then a form feed), the notes below.
        const QByteArray notes =
            QByteArray("\n说明（不属于证书，不在任何哈希之内）\n这份证书证明：…\n\f");
        // The ">" at the start of a line continues the line before it, even across a blank line
        // and a form feed. Here "12" ends up in front of the key value, so the key fails.
        QTest::newRow("copied out of the PDF, key changed across a page break")
            << QByteArray(c).replace("input=08", "input=0\n>8").replace("key=", "key=12\n\n\f>") +
                   notes
            << invalid("key");
        // The result line continues across the page break, and the notes after it are ignored, so
        // the copy stays valid.
        QTest::newRow("copied out of the PDF") << QByteArray(c)
                                                          .replace("input=08", "input=0\n>8")
                                                          .replace("result=", "result=\n\n\f>") +
                                                      notes
                                               << valid;
        QTest::newRow("copied out of the PDF, a digit changed")
            << QByteArray(c).replace("input=0815", "input=0\n>816") + notes << invalid("key");
        QTest::newRow("a line between the result and the notes")
            << c + "note=1\n" + notes << invalid("result");
        // 1,2,4,5 is a well-formed result from 1 to 10 less 3 and 7 with the right count, so only
        // the draw itself can catch it.
        QTest::newRow("CRLF, result changed")
            << bom + QByteArray(crlf).replace(QByteArray("result=") +
                                                  ValueOf(c.toStdString(), "result").data(),
                                              "result=1,2,4,5")
            << invalid("result");
        QTest::newRow("CRLF, input changed")
            << QByteArray(crlf).replace("input=0815", "input=0816") + "\r\n"
            << invalid("key");
        // This matches the plain tampering row where count is changed: the fingerprint mismatch
        // survives bare CR line ends.
        QTest::newRow("CR, count changed")
            << QByteArray(c).replace("count=4", "count=3").replace("\n", "\r")
            << invalid("fingerprint");
        // FF FE is the UTF-16 little-endian byte-order mark, followed by the text's 16-bit units,
        // which are not UTF-8.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") +
                                       QByteArray(reinterpret_cast<const char*>(
                                                      QString::fromUtf8(c).utf16()),
                                                  QString::fromUtf8(c).size() * 2)
                                << notText;
        // Swaps the UTF-8 bytes of the title's last word for the bytes given here, which
        // IsUtf8Text refuses.
        QTest::newRow("GB18030") << QByteArray(c).replace(
                                        "Tavrin \xE5\x85\xAC\xE8\xAF\x81\xE6\x8A\xBD\xE5\x8F\x96"
                                        "\xE8\xAF\x81\xE4\xB9\xA6",
                                        "Tavrin \xB9\xAB\xD6\xA4\xB3\xE9\xC8\xA1\xD6\xA4\xCA\xE9")
                                 << notText;
    }
    void handledCopies() {
        QFETCH(QByteArray, text);
        QFETCH(QString, verdict);
        const std::string_view bytes(text.constData(), std::size_t(text.size()));
        // Only texts that pass IsUtf8Text reach Verdict; the rest get the not-text line, as the
        // reference checker prints it.
        QCOMPARE(IsUtf8Text(bytes) ? Verdict(text.toStdString())
                                   : QString::fromUtf8("证书文件不是 UTF-8 文本"),
                 verdict);
#if defined(Q_OS_WIN)
        QSKIP("the reference checker runs under the host's Python, which a Windows run has not");
#else
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("copy.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        QProcess checker;
        // TAVRIN_CERTIFICATE_CHECKER is a path fixed when the test is built; the file is passed as
        // the script's argument.
        checker.start(python, {QStringLiteral(TAVRIN_CERTIFICATE_CHECKER), file.fileName()});
        QVERIFY(checker.waitForFinished(60000));
        // The checker prints the verdict followed by one newline.
        QCOMPARE(QString::fromUtf8(checker.readAllStandardOutput()), verdict + u'\n');
        // The expected exit status is 0 for valid, 1 for any invalid verdict, and 2 otherwise,
        // which here means not text.
        const int status = verdict == QString::fromUtf8("证书有效")            ? 0
                           : verdict.startsWith(QString::fromUtf8("证书无效")) ? 1
                                                                               : 2;
        QCOMPARE(checker.exitCode(), status);
#endif
    }

    // Random certificates, whole and with one byte changed: the checker in tools/ gives the
    // same verdict as this one on each.
    void agreesWithReferenceChecker() {
#if defined(Q_OS_WIN)
        QSKIP("the reference checker runs under the host's Python, which a Windows run has not");
#else
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QRandomGenerator random(20261217);
        const QString checker = QStringLiteral(TAVRIN_CERTIFICATE_CHECKER);
        QStringList paths;
        QStringList verdicts;
        for (int round = 0; round < 60; ++round) {
            Inputs inputs;
            // Every fifth round spans the whole signed 32-bit range with a step of up to 1000; the
            // others stay within roughly -60 to 139.
            const bool wide = round % 5 == 0;
            inputs.minimum = wide ? -2147483648LL : random.bounded(-60, 60);
            inputs.maximum = wide ? 2147483647LL : inputs.minimum + random.bounded(0, 80);
            inputs.step = 1 + random.bounded(wide ? 1000 : 6);
            inputs.repeat = round % 2 == 1;
            // Scanning stops after 200 multiples, so a wide range is not walked to its end; with a
            // step of at most 1000, 200 are found within 200,000 numbers.
            std::vector<std::int64_t> multiples; // the first 200 at most
            for (std::int64_t m = inputs.minimum; m <= inputs.maximum && multiples.size() < 200;
                 ++m)
                if (m % inputs.step == 0)
                    multiples.push_back(m);
            // A narrow range can hold no multiple, for example 1 to 1 with step 5, so it shrinks
            // to its minimum with step 1.
            if (multiples.empty()) {
                inputs.maximum = inputs.minimum;
                inputs.step = 1;
                multiples = {inputs.minimum};
            }
            // For wide ranges only the first 200 multiples are listed, so left starts at 1 << 30,
            // which the count, capped at 40, never reaches.
            std::uint64_t left = wide ? 1u << 30 : multiples.size();
            if (!inputs.repeat)
                for (const std::int64_t m : multiples)
                    if (left > 1 && random.bounded(3) == 0) {
                        inputs.excluded.push_back(m);
                        --left;
                    }
            // The count falls between 1 and 40, and without repeats it never exceeds what is left.
            inputs.count = 1 + random.bounded(std::uint32_t(
                                   inputs.repeat ? 40 : std::min<std::uint64_t>(left, 40)));
            notary::Digest secret;
            for (auto& byte : secret)
                byte = static_cast<std::uint8_t>(random.bounded(256));
            std::string participant =
                std::to_string(random.generate()) + (round % 3 ? " 彩票" : "");
            Certificate certificate =
                Notarize(inputs, secret, participant, "2026-12-17T15:00:00-05:30",
                         round % 4 == 3 ? Version::One : Version::Two);
            if (round % 3 != 0) { // chained, now and then the first of its chain
                // Rounds where round % 7 == 1 are the first of a chain, though the random branch
                // can also yield 1. The condition below therefore gives Digest{} as the previous
                // for every number 1, matching the rule the chain rows check.
                const std::uint32_t number = round % 7 == 1 ? 1 : 1 + random.bounded(5000u);
                certificate.chain =
                    Chain{number, number == 1 ? Digest{} : Sha256(std::to_string(round)),
                          random.bounded(4u), random.bounded(3u)};
            }
            std::string text = WriteCertificate(certificate);
            // A flip of one of the low seven bits may break the form, change a value, or turn a
            // multibyte character into invalid UTF-8, and so any of the three verdicts can result.
            if (round % 2 == 0) { // one byte changed, perhaps the form, perhaps a value
                const auto at = random.bounded(std::uint32_t(text.size()));
                text[at] = static_cast<char>(text[at] ^ (1 << random.bounded(7)));
            }
            const QString path = dir.filePath(QStringLiteral("c%1.txt").arg(round));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.data(), qint64(text.size()));
            paths << path;
            // The expected verdict is computed here by this checker, for comparison with the
            // reference one.
            verdicts << (IsUtf8Text(text) ? Verdict(text)
                                          : QString::fromUtf8("证书文件不是 UTF-8 文本"));
        }
        // One interpreter for all of them (it takes half a second to start on a loaded machine),
        // and the command itself on the first two, for its exit status.
        const QString driver = QStringLiteral(
            "import sys; sys.path.insert(0, sys.argv[1]); import check_certificate as c\n"
            "for path in sys.argv[2:]:\n"
            "    try: c.check(open(path, 'rb').read()); v = '证书有效'\n"
            "    except c.Bad as bad: v = '证书无效：' + str(bad)\n"
            "    except c.NotText: v = '证书文件不是 UTF-8 文本'\n"
            "    sys.stdout.buffer.write((v + '\\n').encode())\n");
        QProcess all;
        // The checker's directory goes first on sys.path so the driver can import
        // check_certificate from it; the paths follow in round order.
        all.start(python,
                  QStringList{QStringLiteral("-c"), driver, QFileInfo(checker).path()} + paths);
        QVERIFY(all.waitForFinished(120000));
        // SkipEmptyParts drops the empty piece after the last newline, leaving one verdict per
        // path.
        QCOMPARE(QString::fromUtf8(all.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                 verdicts);
        // The thirty odd rounds are written unchanged, so at least those must come out valid.
        QVERIFY(verdicts.count(QString::fromUtf8("证书有效")) >= 30);
        // Round 0 is a changed certificate and round 1 an unchanged one, so the command's exit
        // status is checked on both kinds.
        for (int i = 0; i < 2; ++i) {
            QProcess one;
            one.start(python, {checker, paths[i]});
            QVERIFY(one.waitForFinished(60000));
            QCOMPARE(QString::fromUtf8(one.readAllStandardOutput()), verdicts[i] + u'\n');
            QCOMPARE(one.exitCode(), verdicts[i] == QString::fromUtf8("证书有效")            ? 0
                                     : verdicts[i].startsWith(QString::fromUtf8("证书无效")) ? 1
                                                                                             : 2);
        }
#endif
    }
};

// Builds main without creating a QApplication; QProcess and the file classes need no event loop
// for blocking waits.
QTEST_APPLESS_MAIN(TestNotary)
#include "tst_notary.moc"
