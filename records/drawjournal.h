// The journal of the verifiable draws in the user's data folder, beside the class records: every
// commitment shown is appended, synced, before the participant may type; every certificate takes
// its place in the chain from it.
#pragma once

#include "failures.h"
#include "notaryjournal.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace tavrin::records {

// The journal could not be read or written: no draw goes on without its trace. The message is
// Chinese and names the file and the cause.
class JournalFailure : public Failure {
public:
    using Failure::Failure;
};

// Now as the certificates and the journal write it: local time with its offset from UTC,
// 2026-03-01T09:30:00+08:00.
std::string TimeWithOffset();

class DrawJournal {
public:
    // The journal in `folder`: "notary-journal.txt". By default the folder of the class records.
    explicit DrawJournal(QString folder = QString());

    QString path() const;
    // What the journal holds. Throws JournalFailure when it is there and cannot be read.
    notary::JournalState read() const;

    // Each appends its entry with the time, synced; JournalFailure when it cannot.
    void shown(const notary::Digest& commitment);
    void abandoned(const notary::Digest& commitment);
    // Gives the certificate its place in the chain and writes it into the journal, after the
    // commitments it gives up.
    void certify(notary::Certificate& certificate);

private:
    void append(const notary::JournalEntry& entry);
    void append(const std::vector<notary::JournalEntry>& entries);

    QString folder_;
};

} // namespace tavrin::records
