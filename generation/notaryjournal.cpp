// The journal's lines and what they add up to, and the chain check of a set of certificates.
#include "notaryjournal.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <map>

namespace tavrin::notary {

namespace {

constexpr std::string_view kKinds[] = {"shown", "kept", "abandoned", "certified"};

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
    std::vector<std::string_view> lines = Split(text, '\n');
    for (std::string_view& line : lines)
        if (line.ends_with('\r'))
            line.remove_suffix(1);
    return lines;
}

// Exactly `size` bytes in hexadecimal.
std::optional<std::string> FromHex(std::string_view text, std::size_t size) {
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

std::optional<Digest> DigestFromHex(std::string_view text) {
    const std::optional<std::string> bytes = FromHex(text, std::tuple_size_v<Digest>);
    if (!bytes)
        return std::nullopt;
    Digest digest;
    std::copy(bytes->begin(), bytes->end(), digest.begin());
    return digest;
}

template <class T> std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<JournalEntry> ReadEntry(std::string_view line) {
    const std::vector<std::string_view> parts = Split(line, '\t');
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
    if (entry.kind != JournalEntry::Kind::Certified)
        return parts.size() == 3 ? std::optional(entry) : std::nullopt;
    const std::optional<std::uint64_t> number =
        parts.size() == 5 ? Number<std::uint64_t>(parts[3]) : std::nullopt;
    const std::optional<Digest> hash = parts.size() == 5 ? DigestFromHex(parts[4]) : std::nullopt;
    if (!number || *number == 0 || !hash)
        return std::nullopt;
    entry.number = *number;
    entry.certificate = *hash;
    return entry;
}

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

} // namespace

std::string JournalLine(const JournalEntry& entry) {
    std::string line(kKinds[std::size_t(entry.kind)]);
    line += '\t' + entry.time + '\t' + Hex(entry.commitment);
    if (entry.kind == JournalEntry::Kind::Certified)
        line += '\t' + std::to_string(entry.number) + '\t' + Hex(entry.certificate);
    return line + '\n';
}

JournalState ReadJournal(std::string_view text) {
    JournalState state;
    std::vector<std::string_view> lines = Lines(text);
    if (!lines.empty() && lines.front().ends_with(kJournalTitle))
        lines.erase(lines.begin());
    for (const std::string_view line : lines) {
        if (line.empty())
            continue;
        const std::optional<JournalEntry> entry = ReadEntry(line);
        if (!entry) {
            ++state.unread;
            continue;
        }
        const Digest& c = entry->commitment;
        switch (entry->kind) {
        case JournalEntry::Kind::Shown:
            if (!Contains(state.open, c) && !Contains(state.kept, c))
                state.open.push_back(c);
            break;
        case JournalEntry::Kind::Kept:
            Erase(state.open, c);
            if (!Contains(state.kept, c))
                state.kept.push_back(c);
            break;
        case JournalEntry::Kind::Abandoned:
            if (Erase(state.open, c) | Erase(state.kept, c))
                ++state.abandonedSince;
            break;
        case JournalEntry::Kind::Certified:
            Erase(state.open, c);
            Erase(state.kept, c);
            state.lastNumber = entry->number;
            state.lastHash = entry->certificate;
            state.abandonedSince = 0;
            break;
        }
    }
    return state;
}

std::vector<Digest> GivenUpBy(const JournalState& state, const Digest& commitment) {
    std::vector<Digest> given = state.open;
    Erase(given, commitment);
    return given;
}

Chain NextChain(const JournalState& state, const Digest& commitment) {
    Chain chain;
    chain.number = state.lastNumber + 1;
    chain.previous = state.lastHash;
    chain.abandoned = state.abandonedSince + GivenUpBy(state, commitment).size();
    chain.kept = state.kept.size() - (Contains(state.kept, commitment) ? 1 : 0);
    return chain;
}

std::vector<ChainFinding> CheckChain(std::vector<ChainLink> links) {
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
        if (number > expected)
            findings.push_back({ChainFinding::Kind::Missing, expected, number - 1, 0, {}, {}});
        expected = number + 1;
        for (std::size_t i = 1; i < same.size(); ++i)
            findings.push_back(
                {ChainFinding::Kind::Twice, number, 0, 0, same[0]->name, same[i]->name});
        const auto before = byNumber.find(number - 1);
        if (before != byNumber.end())
            for (const ChainLink* link : same)
                if (std::none_of(before->second.begin(), before->second.end(),
                                 [link](const ChainLink* other) {
                                     return other->hash == link->chain.previous;
                                 }))
                    findings.push_back({ChainFinding::Kind::WrongPrevious, number, 0, 0, link->name,
                                        before->second.front()->name});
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
