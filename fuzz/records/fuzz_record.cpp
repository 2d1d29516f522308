// Arbitrary bytes as a record file: reading must not fail or crash, the text read has no CR and no
// Ctrl-Z left, and saving that text and reading it again gives the same text, in UTF-8 and in the
// encoding it was read in. The text's words are those of a plain split by characters.
#include "failures.h"
#include "record.h"
#include "recordwords.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// tmpfs when there is one: QSaveFile syncs every save to disk.
QString scratchFolder() {
    static const QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                          ? QStringLiteral("/dev/shm/fuzz_record-XXXXXX")
                                          : QDir::tempPath() +
                                                QStringLiteral("/fuzz_record-XXXXXX"));
    if (!folder.isValid()) {
        std::abort();
    }
    return folder.path();
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_record: %s\n", what);
    std::abort();
}

// The words of the text, split character by character.
QStringList plainWords(const QString& text) {
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029)) {
            if (!word.isEmpty()) {
                words << word;
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty()) {
        words << word;
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString given = scratchFolder() + QStringLiteral("/given.txt");
    static const QString saved = scratchFolder() + QStringLiteral("/saved.txt");
    {
        QFile file(given);
        const auto length = static_cast<qint64>(size);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), length) != length) {
            fail("cannot write the input file");
        }
    }

    QString text;
    tavrin::records::TextEncoding encoding = tavrin::records::TextEncoding::Utf8;
    try {
        const tavrin::records::RecordFileText read = tavrin::records::ReadRecordFile(given);
        text = read.text;
        encoding = read.encoding;
        if (read.replaced < 0 || read.replaced > text.count(QChar::ReplacementCharacter)) {
            fail("the replaced places do not match the text");
        }
    } catch (const tavrin::Failure& failure) {
        fail(failure.what());
    }
    if (text.contains(u'\r') || text.contains(QChar(0x1a))) {
        fail("a CR or a Ctrl-Z left in the text");
    }

    // What was read is a record text like any other; lone CRs and Ctrl-Z, two things a save
    // cannot keep, are gone from it already, and a save leaves out leading U+FEFF characters (the
    // third), so without those it must come back unchanged. It is valid Unicode, so it comes
    // back through UTF-8 whether it was read as UTF-8 or as GB18030.
    QString expected = text;
    while (expected.startsWith(QChar(0xFEFF))) {
        expected.remove(0, 1);
    }
    try {
        tavrin::records::WriteRecordFile(saved, text);
        const tavrin::records::RecordFileText again = tavrin::records::ReadRecordFile(saved);
        if (again.text != expected || again.replaced != 0) {
            fail("the saved text reads back different");
        }
        // Saved back in the encoding it was read in, as a save over the same file does, it reads
        // back the same, in that encoding.
        if (encoding == tavrin::records::TextEncoding::Gb18030) {
            tavrin::records::WriteRecordFile(saved, text, encoding);
            const tavrin::records::RecordFileText back = tavrin::records::ReadRecordFile(saved);
            if (back.text != text || back.encoding != encoding) {
                fail("the text saved in GB18030 reads back different");
            }
        }
    } catch (const tavrin::Failure& failure) {
        fail(failure.what());
    }

    // Adding a file's text to a record keeps both and puts at most one blank between them.
    const QString joined = tavrin::records::AddText(text, text);
    if (!joined.startsWith(text) || !joined.endsWith(text) || joined.size() - 2 * text.size() > 1) {
        fail("the joined text lost or gained characters");
    }
    if (joined != text + tavrin::records::AddedText(text.isEmpty() ? QChar() : text.back(), text)) {
        fail("the added text is not what adding appends");
    }

    QStringList words;
    const tavrin::records::RecordWords recordWords(text);
    for (const std::string_view word : recordWords.words()) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        words << utf8(QByteArrayView(word.data(), static_cast<qsizetype>(word.size())));
    }
    if (words != plainWords(text)) {
        fail("the record's words differ from a plain split");
    }
    return 0;
}
