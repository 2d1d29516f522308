// The verifiable draw: SHA-256 from libsodium, the draw over a conceptual array whose swapped
// places alone are stored, and the certificate's text (certificatecheck.cpp reads it back).
#include "notary.h"

#include "arith.h"
#include "numbertext.h"
#include "random.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace tavrin::notary {

namespace {

// The admissible numbers in ascending order: the multiples of the step in the range less the
// excluded ones, reached by rank without listing them.
class Admissible {
public:
    // The inputs are in form: step >= 1, the excluded numbers ascending multiples in the range.
    explicit Admissible(const Inputs& inputs)
        : step_(inputs.step), first_(CeilDiv(inputs.minimum, inputs.step)) {
        // first_ and last are the indices of the lowest and highest multiples of the step in the
        // range: min 3, max 20, step 5 give 1 and 4, so multiples_ is 4 (5, 10, 15, 20); a range
        // with no multiple gives 0.
        const std::int64_t last = FloorDiv(inputs.maximum, inputs.step);
        multiples_ = last >= first_ ? static_cast<std::uint64_t>(last - first_ + 1) : 0;
        // For the i-th excluded index e_i, e_i - i admitted numbers lie below it.
        below_.reserve(inputs.excluded.size());
        // Excluding 10 and 15 there gives indices 1 and 2 past first_, so below_ is {1, 1}. The
        // entries never decrease, which upper_bound in at relies on.
        for (std::size_t i = 0; i < inputs.excluded.size(); ++i)
            below_.push_back(static_cast<std::uint64_t>(inputs.excluded[i] / step_ - first_) - i);
    }

    std::uint64_t size() const { return multiples_ - below_.size(); }

    // L[rank], rank below size().
    std::int64_t at(std::uint64_t rank) const {
        // skipped counts the below_ entries at most rank, each shifting the result one multiple
        // up. With below_ {1, 1}, rank 0 gives 5, and rank 1 skips both to index 3, giving 20.
        const auto skipped = static_cast<std::uint64_t>(
            std::upper_bound(below_.begin(), below_.end(), rank) - below_.begin());
        return (first_ + static_cast<std::int64_t>(rank + skipped)) * step_;
    }

private:
    std::int64_t step_;
    std::int64_t first_;
    std::uint64_t multiples_ = 0;
    std::vector<std::uint64_t> below_;
};

// The words of SHA-256(key, i as 8 bytes big-endian) for i = 0, 1, ..., four big-endian words
// a block.
class HashStream {
public:
    explicit HashStream(const Digest& key) : key_(key) {}

    // used_ starts at words_.size(), so the first call hashes block 0.
    std::uint64_t next() {
        if (used_ == words_.size())
            refill();
        return words_[used_++];
    }

    // 0 .. n-1, n >= 1: a word below the largest multiple of n under 2^64, reduced mod n.
    std::uint64_t below(std::uint64_t n) {
        // In unsigned arithmetic 0 - n is 2^64 - n, whose remainder mod n equals 2^64 mod n. Words
        // from 2^64 - excess up are redrawn so every residue is equally likely: for n = 3 only
        // 2^64 - 1 is rejected. When excess is 0, 0 - excess is also 0 and no word would pass,
        // hence the separate test.
        const std::uint64_t excess = (0 - n) % n; // 2^64 mod n
        for (;;) {
            const std::uint64_t w = next();
            if (excess == 0 || w < 0 - excess)
                return w % n;
        }
    }

private:
    void refill() {
        // The message is the 32-byte key followed by the block counter in 8 big-endian bytes; the
        // counter advances once it is written, so no block repeats, and each digest yields four
        // 64-bit words read big-endian.
        std::array<std::uint8_t, 40> message{};
        std::copy(key_.begin(), key_.end(), message.begin());
        for (int b = 0; b < 8; ++b)
            message[32 + static_cast<std::size_t>(b)] =
                static_cast<std::uint8_t>(block_ >> (56 - 8 * b));
        ++block_;
        Digest digest;
        crypto_hash_sha256(digest.data(), message.data(), message.size());
        for (std::size_t i = 0; i < words_.size(); ++i) {
            std::uint64_t w = 0;
            for (std::size_t b = 0; b < 8; ++b)
                w = (w << 8) | digest[8 * i + b];
            words_[i] = w;
        }
        used_ = 0;
    }

    Digest key_;
    std::uint64_t block_ = 0;
    std::array<std::uint64_t, 4> words_{};
    std::size_t used_ = 4;
};

// The dense array of the draw without repeats takes 4 bytes a number of the list, the map some
// 40 a number drawn.
constexpr std::uint64_t kDenseFactor = 8;

} // namespace

std::string JoinNumbers(std::span<const std::int64_t> numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i != 0)
            text += ',';
        text += FormatInt64(numbers[i]);
    }
    return text;
}

std::uint64_t AdmissibleCount(const Inputs& inputs) {
    return Admissible(inputs).size();
}

Digest Sha256(std::string_view bytes) {
    StartSodium();
    Digest digest;
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return digest;
}

std::string Hex(const Digest& digest) {
    // Two hex digits per byte plus the terminating zero that sodium_bin2hex writes.
    char text[2 * std::tuple_size_v<Digest> + 1];
    sodium_bin2hex(text, sizeof text, digest.data(), digest.size());
    return text;
}

Digest DrawSecret() {
    StartSodium();
    Digest secret;
    randombytes_buf(secret.data(), secret.size());
    return secret;
}

std::string_view AlgorithmName(Version version) {
    return version == Version::One ? kAlgorithmOne : kAlgorithm;
}

// Version Two hashes the fingerprint followed by the secret, binding the commitment to these
// inputs; version One hashes the secret alone, so recomputing a commitment needs the certificate's
// version.
Digest Commitment(const Digest& fingerprint, const Digest& secret, Version version) {
    std::string message;
    if (version == Version::Two)
        message.append(reinterpret_cast<const char*>(fingerprint.data()), fingerprint.size());
    message.append(reinterpret_cast<const char*>(secret.data()), secret.size());
    return Sha256(message);
}

// This exact text is hashed into the fingerprint and the draw key, so changing any label, the
// order of lines or the number formatting changes every key and result drawn from the same inputs.
std::string InputText(const Inputs& inputs, Version version) {
    std::string text(AlgorithmName(version));
    text += "\nmin=" + FormatInt64(inputs.minimum);
    text += "\nmax=" + FormatInt64(inputs.maximum);
    text += "\nstep=" + FormatInt64(inputs.step);
    text += "\ncount=" + std::to_string(inputs.count);
    text += inputs.repeat ? "\nrepeat=yes" : "\nrepeat=no";
    text += "\nexcluded=" + JoinNumbers(inputs.excluded);
    text += '\n';
    return text;
}

// Only spaces and tabs are removed; newlines and other whitespace stay in the text.
std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Zero bytes separate the parts. The participant is trimmed here, so surrounding blanks never
// change the key, which matches the trimmed text Notarize stores as input.
Digest DrawKey(std::string_view inputText, const Digest& secret, std::string_view participant) {
    std::string message(inputText);
    message += '\0';
    message.append(reinterpret_cast<const char*>(secret.data()), secret.size());
    message += '\0';
    message += TrimBlanks(participant);
    return Sha256(message);
}

std::vector<std::int64_t> Draw(const Inputs& inputs, const Digest& key) {
    const Admissible list(inputs);
    const std::uint64_t size = list.size();
    // An empty list, or more distinct numbers asked for than exist, cannot be drawn.
    if (size == 0 || (!inputs.repeat && inputs.count > size))
        throw std::invalid_argument("too few admissible numbers for the draw");
    HashStream stream(key);
    std::vector<std::int64_t> numbers;
    numbers.reserve(inputs.count);
    if (inputs.repeat) {
        for (std::uint64_t i = 0; i < inputs.count; ++i)
            numbers.push_back(list.at(stream.below(size)));
        return numbers;
    }
    // Where the list is not much longer than the draw, the array itself is cheaper than a map.
    if (size <= kDenseFactor * inputs.count) {
        std::vector<std::uint32_t> places(size); // a set has at most 2^32 numbers
        std::iota(places.begin(), places.end(), std::uint32_t{0});
        for (std::uint64_t j = 0; j < inputs.count; ++j) {
            const std::uint64_t r = j + stream.below(size - j);
            std::swap(places[j], places[r]);
            numbers.push_back(list.at(places[j]));
        }
        return numbers;
    }
    // A[p] is p unless a swap moved another place's number there. Place j is never read again
    // once drawn, so only the places beyond it are kept.
    std::unordered_map<std::uint64_t, std::uint64_t> moved;
    moved.reserve(inputs.count);
    const auto get = [&moved](std::uint64_t place) {
        const auto found = moved.find(place);
        return found == moved.end() ? place : found->second;
    };
    for (std::uint64_t j = 0; j < inputs.count; ++j) {
        const std::uint64_t r = j + stream.below(size - j);
        // Trace with size 10: j = 0, r = 7 draws 7 and records moved[7] = 0; j = 1, r = 7 then
        // draws 0 and stores 1 there. When r equals j nothing moves, and place j is dropped either
        // way.
        const std::uint64_t drawn = get(r);
        if (r != j) {
            const std::uint64_t here = get(j);
            moved[r] = here;
        }
        moved.erase(j);
        numbers.push_back(list.at(drawn));
    }
    return numbers;
}

// Without repeats, the record's admissible words become the excluded numbers and count is capped
// at what remains; with repeats the record is ignored and count passes unchanged.
std::variant<Inputs, WarningKind, Refusal>
InputsFromEntries(std::string_view minimumText, std::string_view maximumText,
                  std::string_view precisionText, std::string_view separator, std::size_t count,
                  bool noRepeat, std::span<const std::string_view> recordWords) {
    const PrepareOutcome prepared =
        AdmissibleSet(minimumText, maximumText, precisionText, separator);
    if (!prepared.isSet())
        return prepared.warning();
    const DrawSet& set = prepared.set();
    const long double precision = ParseDecimal(precisionText, separator);
    // Only sets of multiples with a precision of at least 1 become Inputs; anything else is
    // refused as NotWhole.
    if (set.kind() != DrawSet::Kind::Multiples || precision < 1.0L)
        return Refusal::NotWhole;
    Inputs inputs;
    inputs.minimum = RoundToInt64(ParseDecimal(minimumText, separator));
    inputs.maximum = RoundToInt64(ParseDecimal(maximumText, separator));
    inputs.step = std::get<DrawSet::Multiples>(set.form()).step;
    inputs.repeat = !noRepeat;
    std::uint64_t left = set.size();
    if (noRepeat) {
        std::vector<std::uint64_t> indices;
        for (const std::string_view word : recordWords)
            if (const std::optional<std::uint64_t> index = set.indexOf(word))
                indices.push_back(*index);
        std::sort(indices.begin(), indices.end());
        // Sorting and removing duplicates gives the ascending, distinct excluded list Admissible
        // needs, and a number the record holds twice is subtracted once.
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        left -= indices.size();
        if (left == 0)
            return Refusal::AllDrawn;
        const std::int64_t first = std::get<DrawSet::Multiples>(set.form()).first;
        inputs.excluded.reserve(indices.size());
        for (const std::uint64_t index : indices)
            inputs.excluded.push_back((first + static_cast<std::int64_t>(index)) * inputs.step);
    }
    inputs.count = noRepeat ? std::min<std::uint64_t>(count, left) : count;
    return inputs;
}

Certificate Notarize(const Inputs& inputs, const Digest& secret, std::string_view participant,
                     std::string time, Version version) {
    Certificate certificate;
    certificate.version = version;
    certificate.time = std::move(time);
    certificate.inputs = inputs;
    // The order matters: the fingerprint feeds the commitment, the input text feeds the key, and
    // the key feeds the draw.
    const std::string text = InputText(inputs, version);
    certificate.fingerprint = Sha256(text);
    certificate.commitment = Commitment(certificate.fingerprint, secret, version);
    certificate.secret = secret;
    certificate.input = std::string(TrimBlanks(participant));
    certificate.key = DrawKey(text, secret, participant);
    certificate.result = Draw(inputs, certificate.key);
    return certificate;
}

std::string WriteCertificate(const Certificate& certificate) {
    std::string text(kCertificateTitle);
    text += "\nalgorithm=";
    text += AlgorithmName(certificate.version);
    text += "\ntime=" + certificate.time + '\n';
    // The chain lines appear only when a chain is set, between the time and the inputs.
    if (const std::optional<Chain>& chain = certificate.chain) {
        text += "number=" + std::to_string(chain->number);
        text += "\nprevious=" + Hex(chain->previous);
        text += "\nabandoned=" + std::to_string(chain->abandoned);
        text += "\nkept=" + std::to_string(chain->kept) + '\n';
    }
    // The inputs text's lines after its first.
    const std::string inputs = InputText(certificate.inputs, certificate.version);
    // The first line, the algorithm name, is dropped because it is already written as algorithm=;
    // the remaining lines end in a newline.
    text += inputs.substr(inputs.find('\n') + 1);
    text += "fingerprint=" + Hex(certificate.fingerprint);
    text += "\ncommitment=" + Hex(certificate.commitment);
    text += "\nsecret=" + Hex(certificate.secret);
    text += "\ninput=" + certificate.input;
    text += "\nkey=" + Hex(certificate.key);
    text += "\nresult=" + JoinNumbers(certificate.result);
    text += '\n';
    return text;
}

Digest CertificateHash(const Certificate& certificate) {
    return Sha256(WriteCertificate(certificate));
}

} // namespace tavrin::notary
