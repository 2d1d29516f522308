// The journal of one installation's verifiable draws: every commitment shown, kept, given up or
// certified, with its time, and what it tells the next certificate (its number, the hash before
// it, the commitments given up since the last one); the draws kept to be finished later, with
// their secret sealed under the installation's key; and the check of a set of certificates as a
// chain.
#pragma once

#include "notary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::notary {

inline constexpr std::string_view kJournalTitle = "Tavrin 公证抽取日志";

// One line of the journal: "<kind>\t<time>\t<commitment>", and for a certificate
// "\t<number>\t<its hash>".
struct JournalEntry {
    enum class Kind {
        Shown,     // the commitment was shown, before the participant's field opened
        Kept,      // its draw was kept, its secret sealed, to be finished later
        Abandoned, // given up: its window closed without a draw, or it was left open
        Certified, // its draw was made and certified
    };
    Kind kind = Kind::Shown;
    std::string time;
    Digest commitment{};
    std::uint64_t number = 0; // Certified only
    Digest certificate{};     // Certified only: CertificateHash
};

// The entry's line, "\n" at its end.
std::string JournalLine(const JournalEntry& entry);

// What the journal's lines add up to.
struct JournalState {
    std::uint64_t lastNumber = 0; // 0 before the first certificate
    Digest lastHash{};
    std::vector<Digest> open; // shown and neither kept, given up nor certified, in their order
    std::vector<Digest> kept; // kept and not yet given up or certified, in their order
    std::uint64_t abandonedSince = 0; // given up after the last certificate
    std::size_t unread = 0;           // lines that were no entry (cut short by a crash)
};

// Reads the journal's text (its title line first); lines that are no entry are counted and
// passed over.
JournalState ReadJournal(std::string_view text);

// The chain of the certificate of `commitment` made now: the next number, the last hash, the
// commitments given up since the last certificate together with those still open other than
// `commitment` (which the certificate gives up), the kept draws other than it.
Chain NextChain(const JournalState& state, const Digest& commitment);
// The open commitments other than `commitment`, which its certificate gives up.
std::vector<Digest> GivenUpBy(const JournalState& state, const Digest& commitment);

// The secretbox key of the installation and the sealing of a kept draw's secret under it:
// a fresh nonce, then the box.
using SealKey = std::array<std::uint8_t, 32>;
SealKey MakeSealKey();
std::string Seal(const Digest& secret, const SealKey& key);
// The secret, or nothing when the box was not sealed under this key or was changed.
std::optional<Digest> Unseal(std::string_view sealed, const SealKey& key);

// A draw kept to be finished later: when it was kept, the entries as the main window showed
// them, the inputs, the commitment shown and the sealed secret.
struct KeptDraw {
    std::string time;
    std::string entries;
    Inputs inputs;
    Digest commitment{};
    std::string sealed;
};

inline constexpr std::string_view kKeptTitle = "Tavrin 保留的公证抽取";
// Its file: the title, then "time=", "entries=", the inputs' lines from "min=" to "excluded=",
// "commitment=" and "sealed=" (hex).
std::string WriteKeptDraw(const KeptDraw& draw);
// Nothing when the text is no kept draw.
std::optional<KeptDraw> ReadKeptDraw(std::string_view text);
// The secret of the kept draw, when the key opens its box and the secret and the inputs give the
// commitment it showed; nothing otherwise.
std::optional<Digest> OpenKeptDraw(const KeptDraw& draw, const SealKey& key);

// A certificate of a folder as the chain check takes it.
struct ChainLink {
    std::string name; // the file's name, for the findings
    Chain chain;
    Digest hash{}; // CertificateTextHash
};

// What the chain of a set of certificates shows, in the order of the numbers.
struct ChainFinding {
    enum class Kind {
        Missing,       // no certificate of `number` (from `number` to `last`)
        Twice,         // two different certificates of `number`: `name` and `other`
        WrongPrevious, // `number`'s previous is not the hash of `number` - 1 (`other`)
        Abandoned,     // `count` commitments given up before `number`
    };
    Kind kind = Kind::Missing;
    std::uint64_t number = 0;
    std::uint64_t last = 0;
    std::uint64_t count = 0;
    std::string name;
    std::string other;
};
std::vector<ChainFinding> CheckChain(std::vector<ChainLink> links);

} // namespace tavrin::notary
