// The journal's lines and what they add up to, the sealing of a kept draw's secret with
// libsodium's secretbox, the kept draw's file, and the chain check of a set of certificates.
#include "notaryjournal.h"

#include "arith.h"
#include "random.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <map>

namespace tavrin::notary {

namespace {

// The order must match JournalEntry::Kind. ReadEntry turns a word's index into the kind and
// JournalLine indexes by the kind, so reordering either side changes what every journal line
// means.
constexpr std::string_view kKinds[] = {"shown", "kept", "abandoned", "certified"};

// Always returns at least one part, and each part is a view into `text`. An empty text gives one
// empty part, and a trailing separator gives a trailing empty part: "a\tb\t" gives "a", "b", "".
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// Lines without their ends ("\n", or "\r\n" where an editor changed them).
std::vector<std::string_view> Lines(std::string_view text) {
    // A text ending in "\n" yields a last empty line. ReadJournal skips empty lines and
    // ReadKeptDraw drops trailing ones.
    std::vector<std::string_view> lines = Split(text, '\n');
    for (std::string_view& line : lines)
        if (line.ends_with('\r'))
            line.remove_suffix(1);
    return lines;
}

// Exactly `size` bytes in hexadecimal.
std::optional<std::string> FromHex(std::string_view text, std::size_t size) {
    // The length test comes first, so the output buffer fits exactly. The `length` test refuses
    // any conversion that yields fewer than `size` bytes.
    if (text.size() != 2 * size)
        return std::nullopt;
    std::string bytes(size, '\0');
    std::size_t length = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), size, text.data(),
                       text.size(), nullptr, &length, nullptr) != 0 ||
        length != size)
        return std::nullopt;
    return bytes;
}

// Accepts exactly 64 hex digits.
std::optional<Digest> DigestFromHex(std::string_view text) {
    const std::optional<std::string> bytes = FromHex(text, std::tuple_size_v<Digest>);
    if (!bytes)
        return std::nullopt;
    Digest digest;
    std::copy(bytes->begin(), bytes->end(), digest.begin());
    return digest;
}

std::string ToHex(std::string_view bytes) {
    // sodium_bin2hex writes a terminating NUL, so the buffer is one byte longer and pop_back drops
    // it. For example, 3 bytes give a 7-byte buffer and 6 digits.
    std::string text(2 * bytes.size() + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    text.pop_back();
    return text;
}

// The whole text must be consumed, and an empty text is refused. For example, "12x" stops at 'x'
// and gives nothing. from_chars takes no leading '+' or spaces, and for an unsigned T a '-' fails.
template <class T> std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<JournalEntry> ReadEntry(std::string_view line) {
    const std::vector<std::string_view> parts = Split(line, '\t');
    // Checks the kind word and the commitment first. Other kinds then need exactly three fields; a
    // certified line needs exactly five.
    if (parts.size() < 3)
        return std::nullopt;
    const auto kind = std::find(std::begin(kKinds), std::end(kKinds), parts[0]);
    const std::optional<Digest> commitment = DigestFromHex(parts[2]);
    if (kind == std::end(kKinds) || !commitment)
        return std::nullopt;
    JournalEntry entry;
    entry.kind = JournalEntry::Kind(kind - std::begin(kKinds));
    entry.time = std::string(parts[1]);
    entry.commitment = *commitment;
    // Because tabs split the fields, a time containing a tab would change the field count and the
    // line would not read.
    if (entry.kind != JournalEntry::Kind::Certified)
        return parts.size() == 3 ? std::optional(entry) : std::nullopt;
    const std::optional<std::uint64_t> number =
        parts.size() == 5 ? Number<std::uint64_t>(parts[3]) : std::nullopt;
    const std::optional<Digest> hash = parts.size() == 5 ? DigestFromHex(parts[4]) : std::nullopt;
    // Number 0 is refused because JournalState uses lastNumber 0 to mean that no certificate
    // exists yet.
    if (!number || *number == 0 || !hash)
        return std::nullopt;
    entry.number = *number;
    entry.certificate = *hash;
    return entry;
}

// Removes only the first equal digest. ReadJournal never puts a digest twice into `open` or
// `kept`, so that first one is the only one.
bool Erase(std::vector<Digest>& digests, const Digest& digest) {
    const auto found = std::find(digests.begin(), digests.end(), digest);
    if (found == digests.end())
        return false;
    digests.erase(found);
    return true;
}

bool Contains(const std::vector<Digest>& digests, const Digest& digest) {
    return std::find(digests.begin(), digests.end(), digest) != digests.end();
}

// The inputs as InputsFromEntries makes them: step >= 1, a range with a multiple, 1 to
// 1,000,000 numbers, the excluded ascending multiples in the range and only without repeats,
// enough numbers left.
bool InForm(const Inputs& inputs) {
    // Inputs with repeats must have no excluded numbers, and the count is bounded on both sides.
    if (inputs.step < 1 || inputs.minimum > inputs.maximum || inputs.count < 1 ||
        inputs.count > 1'000'000 || (inputs.repeat && !inputs.excluded.empty()))
        return false;
    for (std::size_t i = 0; i < inputs.excluded.size(); ++i) {
        const std::int64_t n = inputs.excluded[i];
        if (n < inputs.minimum || n > inputs.maximum || n % inputs.step != 0 ||
            (i > 0 && n <= inputs.excluded[i - 1]))
            return false;
    }
    if (CeilDiv(inputs.minimum, inputs.step) > FloorDiv(inputs.maximum, inputs.step))
        return false;
    // AdmissibleCount expects inputs already in form, so it is called only after every check above
    // has passed.
    const std::uint64_t admissible = AdmissibleCount(inputs);
    return admissible > 0 && (inputs.repeat || inputs.count <= admissible);
}

} // namespace

std::string JournalLine(const JournalEntry& entry) {
    // A time holding a tab or newline would not read back through ReadEntry.
    std::string line(kKinds[std::size_t(entry.kind)]);
    line += '\t' + entry.time + '\t' + Hex(entry.commitment);
    if (entry.kind == JournalEntry::Kind::Certified)
        line += '\t' + std::to_string(entry.number) + '\t' + Hex(entry.certificate);
    return line + '\n';
}

JournalState ReadJournal(std::string_view text) {
    JournalState state;
    std::vector<std::string_view> lines = Lines(text);
    // ends_with allows any bytes before the title on the first line. Without a title, the first
    // line is read as an entry.
    if (!lines.empty() && lines.front().ends_with(kJournalTitle))
        lines.erase(lines.begin());
    for (const std::string_view line : lines) {
        if (line.empty())
            continue;
        const std::optional<JournalEntry> entry = ReadEntry(line);
        // Lines that are not entries are only counted and do not change the state.
        if (!entry) {
            ++state.unread;
            continue;
        }
        const Digest& c = entry->commitment;
        switch (entry->kind) {
        case JournalEntry::Kind::Shown:
            // A repeated shown line, or one for a commitment already kept, adds nothing.
            if (!Contains(state.open, c) && !Contains(state.kept, c))
                state.open.push_back(c);
            break;
        case JournalEntry::Kind::Kept:
            // A kept line moves the commitment out of `open`. It is added to `kept` even if no
            // shown line came before it.
            Erase(state.open, c);
            if (!Contains(state.kept, c))
                state.kept.push_back(c);
            break;
        case JournalEntry::Kind::Abandoned: {
            // wasOpen is computed first so that the erase from `kept` always runs; a short-circuit
            // `||` of the two erases would leave a commitment in `kept`. Only a commitment that
            // was open or kept counts, so duplicate or unknown abandoned lines count nothing.
            const bool wasOpen = Erase(state.open, c);
            if (Erase(state.kept, c) || wasOpen)
                ++state.abandonedSince;
            break;
        }
        case JournalEntry::Kind::Certified:
            Erase(state.open, c);
            Erase(state.kept, c);
            // The last certified line in file order wins, not the highest number. Certifying also
            // restarts the count of abandoned commitments.
            state.lastNumber = entry->number;
            state.lastHash = entry->certificate;
            state.abandonedSince = 0;
            break;
        }
    }
    return state;
}

std::vector<Digest> GivenUpBy(const JournalState& state, const Digest& commitment) {
    // If `commitment` is not open, every open commitment is given up.
    std::vector<Digest> given = state.open;
    Erase(given, commitment);
    return given;
}

Chain NextChain(const JournalState& state, const Digest& commitment) {
    Chain chain;
    // Example: lastNumber 4, abandonedSince 1, open {A, B}, kept {C}. Certifying A gives number 5,
    // abandoned 1 + 1 = 2 and kept 1. Certifying C gives abandoned 1 + 2 = 3 and kept 0.
    chain.number = state.lastNumber + 1;
    chain.previous = state.lastHash;
    chain.abandoned = state.abandonedSince + GivenUpBy(state, commitment).size();
    // Cannot underflow, because 1 is subtracted only when `commitment` is in `kept`, which then
    // holds at least one.
    chain.kept = state.kept.size() - (Contains(state.kept, commitment) ? 1 : 0);
    return chain;
}

SealKey MakeSealKey() {
    StartSodium();
    SealKey key;
    crypto_secretbox_keygen(key.data());
    return key;
}

std::string Seal(const Digest& secret, const SealKey& key) {
    StartSodium();
    // Layout: the nonce, then what crypto_secretbox_easy writes, which is the MAC followed by the
    // 32 encrypted bytes. With libsodium's sizes that is 24 + 16 + 32 = 72 bytes.
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(),
                       '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(sealed.data());
    // A fresh random nonce each time, so sealing the same secret twice gives different text.
    randombytes_buf(bytes, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(bytes + crypto_secretbox_NONCEBYTES, secret.data(), secret.size(), bytes,
                          key.data());
    return sealed;
}

std::optional<Digest> Unseal(std::string_view sealed, const SealKey& key) {
    StartSodium();
    Digest secret;
    // A box of any other size is refused before decryption is attempted.
    if (sealed.size() != crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size())
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    // crypto_secretbox_open_easy checks the MAC, so a wrong key or any changed byte gives nothing
    // instead of a secret.
    if (crypto_secretbox_open_easy(secret.data(), bytes + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, bytes,
                                   key.data()) != 0)
        return std::nullopt;
    return secret;
}

std::string WriteKeptDraw(const KeptDraw& draw) {
    std::string text(kKeptTitle);
    // A time or entries value holding a newline would shift the lines, and ReadKeptDraw would then
    // refuse the file.
    text += "\ntime=" + draw.time;
    text += "\nentries=" + draw.entries + '\n';
    const std::string inputs = InputText(draw.inputs);
    // Drops the first line of the inputs text and keeps the rest, which ReadKeptDraw expects to
    // run from "min=" to "excluded=".
    text += inputs.substr(inputs.find('\n') + 1);
    text += "commitment=" + Hex(draw.commitment);
    text += "\nsealed=" + ToHex(draw.sealed) + '\n';
    return text;
}

std::optional<KeptDraw> ReadKeptDraw(std::string_view text) {
    static constexpr std::string_view kNames[] = {"time",       "entries", "min",    "max",
                                                  "step",       "count",   "repeat", "excluded",
                                                  "commitment", "sealed"};
    std::vector<std::string_view> lines = Lines(text);
    // Trailing empty lines are allowed; "\r\n" ends were already removed by Lines.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // The names must appear in exactly this order, one per line, with no extra lines.
    if (lines.size() != 1 + std::size(kNames) || lines[0] != kKeptTitle)
        return std::nullopt;
    std::string_view values[std::size(kNames)];
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        const std::string_view line = lines[i + 1];
        // Requires "=" right after the name. For example, "min2=5" fails at '2', and a line out of
        // order fails starts_with.
        if (!line.starts_with(kNames[i]) || line.substr(kNames[i].size(), 1) != "=")
            return std::nullopt;
        values[i] = line.substr(kNames[i].size() + 1);
    }
    KeptDraw draw;
    draw.time = std::string(values[0]);
    draw.entries = std::string(values[1]);
    const auto minimum = Number<std::int64_t>(values[2]);
    const auto maximum = Number<std::int64_t>(values[3]);
    const auto step = Number<std::int64_t>(values[4]);
    const auto count = Number<std::uint64_t>(values[5]);
    // repeat must be exactly "yes" or "no".
    if (!minimum || !maximum || !step || !count || (values[6] != "yes" && values[6] != "no"))
        return std::nullopt;
    draw.inputs = {*minimum, *maximum, *step, *count, values[6] == "yes", {}};
    // An empty value means no excluded numbers. Otherwise an empty part, as in "3,,6", fails
    // Number and the file is refused.
    if (!values[7].empty())
        for (const std::string_view part : Split(values[7], ',')) {
            const auto n = Number<std::int64_t>(part);
            if (!n)
                return std::nullopt;
            draw.inputs.excluded.push_back(*n);
        }
    const std::optional<Digest> commitment = DigestFromHex(values[8]);
    const std::optional<std::string> sealed = FromHex(
        values[9], crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + sizeof(Digest));
    // Inputs that InputsFromEntries could not have produced are refused here, not later.
    if (!commitment || !sealed || !InForm(draw.inputs))
        return std::nullopt;
    draw.commitment = *commitment;
    draw.sealed = *sealed;
    return draw;
}

std::optional<Digest> OpenKeptDraw(const KeptDraw& draw, const SealKey& key) {
    const std::optional<Digest> secret = Unseal(draw.sealed, key);
    // Recomputes the version two commitment from the inputs' fingerprint and the unsealed secret.
    // A file whose inputs were edited is therefore refused even when the box opens.
    if (!secret || !InForm(draw.inputs) ||
        Commitment(Sha256(InputText(draw.inputs)), *secret, Version::Two) != draw.commitment)
        return std::nullopt;
    return secret;
}

std::vector<ChainFinding> CheckChain(std::vector<ChainLink> links) {
    // links is a copy owned here, and byNumber points into it, so it must not change after this
    // sort. Being stable, the sort keeps the given order within a number, and the first file given
    // for a number becomes same[0].
    std::stable_sort(links.begin(), links.end(), [](const ChainLink& a, const ChainLink& b) {
        return a.chain.number < b.chain.number;
    });
    // The certificates of each number, copies of one (the same hash) counted once.
    std::map<std::uint64_t, std::vector<const ChainLink*>> byNumber;
    for (const ChainLink& link : links) {
        std::vector<const ChainLink*>& same = byNumber[link.chain.number];
        if (std::none_of(same.begin(), same.end(),
                         [&link](const ChainLink* other) { return other->hash == link.hash; }))
            same.push_back(&link);
    }
    std::vector<ChainFinding> findings;
    std::uint64_t expected = 1;
    for (const auto& [number, same] : byNumber) {
        // The map runs in ascending order, so a gap yields one Missing finding. Example: numbers
        // 1, 2, 5 give Missing 3 to 4. Nothing past the highest number is reported.
        if (number > expected)
            findings.push_back({ChainFinding::Kind::Missing, expected, number - 1, 0, {}, {}});
        expected = number + 1;
        for (std::size_t i = 1; i < same.size(); ++i)
            findings.push_back(
                {ChainFinding::Kind::Twice, number, 0, 0, same[0]->name, same[i]->name});
        // The previous hash is checked only when number - 1 is present. It matches if any distinct
        // certificate of number - 1 has that hash.
        const auto before = byNumber.find(number - 1);
        if (before != byNumber.end())
            for (const ChainLink* link : same)
                if (std::none_of(before->second.begin(), before->second.end(),
                                 [link](const ChainLink* other) {
                                     return other->hash == link->chain.previous;
                                 }))
                    findings.push_back({ChainFinding::Kind::WrongPrevious, number, 0, 0, link->name,
                                        before->second.front()->name});
        // Each distinct certificate that gave up commitments yields its own Abandoned finding.
        for (const ChainLink* link : same)
            if (link->chain.abandoned > 0)
                findings.push_back({ChainFinding::Kind::Abandoned,
                                    number,
                                    0,
                                    link->chain.abandoned,
                                    link->name,
                                    {}});
    }
    return findings;
}

} // namespace tavrin::notary
