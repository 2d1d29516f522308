// Arbitrary bytes as a record file: reading must not fail or crash, the text read has no CR and no
// Ctrl-Z left, and saving that text and reading it again gives the same text.
#include "failures.h"
#include "record.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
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
    try {
        text = tavrin::records::ReadRecordFile(given);
    } catch (const tavrin::Failure& failure) {
        fail(failure.what());
    }
    if (text.contains(u'\r') || text.contains(QChar(0x1a))) {
        fail("a CR or a Ctrl-Z left in the text");
    }

    // What was read is a record text like any other; lone CRs and Ctrl-Z, the two things a save
    // cannot keep, are gone from it already, so it must come back unchanged.
    try {
        tavrin::records::WriteRecordFile(saved, text);
        if (tavrin::records::ReadRecordFile(saved) != text) {
            fail("the saved text reads back different");
        }
    } catch (const tavrin::Failure& failure) {
        fail(failure.what());
    }

    // Adding a file's text to a record keeps both and puts at most one blank between them.
    const QString joined = tavrin::records::AddText(text, text);
    if (!joined.startsWith(text) || !joined.endsWith(text) || joined.size() - 2 * text.size() > 1) {
        fail("the joined text lost or gained characters");
    }
    return 0;
}
