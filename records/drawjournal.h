// The journal of the verifiable draws in the user's data folder, beside the class records: every
// commitment shown is appended, synced, before the participant may type; every certificate takes
// its place in the chain from it; a draw kept for later has its secret sealed under the
// installation's key in a file of its own there.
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
    // The journal in `folder`: "notary-journal.txt", the key "notary.key", the kept draws in
    // "kept-draws". By default the folder of the class records.
    explicit DrawJournal(QString folder = QString());

    QString path() const;
    // What the journal holds. Throws JournalFailure when it is there and cannot be read.
    notary::JournalState read() const;

    // Each appends its entry with the time, synced; JournalFailure when it cannot.
    void shown(const notary::Digest& commitment);
    void abandoned(const notary::Digest& commitment);
    // Gives the certificate its place in the chain and writes it into the journal, after the
    // commitments it gives up; the kept draw's file goes if it was one.
    void certify(notary::Certificate& certificate);
    // Seals the secret under the installation's key (made the first time) into the draw's file,
    // then notes in the journal that it is kept.
    void keep(const notary::Inputs& inputs, const notary::Digest& secret, const QString& entries);

    // A draw the journal holds as kept: its file read, or nothing when the file is missing or
    // damaged (it cannot be finished then, only given up).
    struct Kept {
        notary::Digest commitment{};
        std::optional<notary::KeptDraw> draw;
    };
    // The kept draws, oldest first.
    std::vector<Kept> kept() const;
    // The secret of a kept draw; nothing when the key is missing or does not open it.
    std::optional<notary::Digest> secretOf(const notary::KeptDraw& draw) const;
    // Gives a kept draw up: noted in the journal, its file removed.
    void giveUp(const notary::Digest& commitment);

private:
    void append(const notary::JournalEntry& entry);
    void append(const std::vector<notary::JournalEntry>& entries);
    QString keptPath(const notary::Digest& commitment) const;
    QString keyPath() const;

    QString folder_;
};

} // namespace tavrin::records
