// The verifiable draw: SHA-256 from libsodium, the draw over a conceptual array whose swapped
// places alone are stored, and the strict certificate reader.
#include "notary.h"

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

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}

// The admissible numbers in ascending order: the multiples of the step in the range less the
// excluded ones, reached by rank without listing them.
class Admissible {
public:
    // The inputs are in form: step >= 1, the excluded numbers ascending multiples in the range.
    explicit Admissible(const Inputs& inputs)
        : step_(inputs.step), first_(CeilDiv(inputs.minimum, inputs.step)) {
        const std::int64_t last = FloorDiv(inputs.maximum, inputs.step);
        multiples_ = last >= first_ ? static_cast<std::uint64_t>(last - first_ + 1) : 0;
        // For the i-th excluded index e_i, e_i - i admitted numbers lie below it.
        below_.reserve(inputs.excluded.size());
        for (std::size_t i = 0; i < inputs.excluded.size(); ++i)
            below_.push_back(static_cast<std::uint64_t>(inputs.excluded[i] / step_ - first_) - i);
    }

    std::uint64_t size() const { return multiples_ - below_.size(); }

    // L[rank], rank below size().
    std::int64_t at(std::uint64_t rank) const {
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

    std::uint64_t next() {
        if (used_ == words_.size())
            refill();
        return words_[used_++];
    }

    // 0 .. n-1, n >= 1: a word below the largest multiple of n under 2^64, reduced mod n.
    std::uint64_t below(std::uint64_t n) {
        const std::uint64_t excess = (0 - n) % n; // 2^64 mod n
        for (;;) {
            const std::uint64_t w = next();
            if (excess == 0 || w < 0 - excess)
                return w % n;
        }
    }

private:
    void refill() {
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

std::string Joined(std::span<const std::int64_t> numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i != 0)
            text += ',';
        text += FormatInt64(numbers[i]);
    }
    return text;
}

} // namespace

Digest Sha256(std::string_view bytes) {
    StartSodium();
    Digest digest;
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return digest;
}

std::string Hex(const Digest& digest) {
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

std::string InputText(const Inputs& inputs) {
    std::string text(kAlgorithm);
    text += "\nmin=" + FormatInt64(inputs.minimum);
    text += "\nmax=" + FormatInt64(inputs.maximum);
    text += "\nstep=" + FormatInt64(inputs.step);
    text += "\ncount=" + std::to_string(inputs.count);
    text += inputs.repeat ? "\nrepeat=yes" : "\nrepeat=no";
    text += "\nexcluded=" + Joined(inputs.excluded);
    text += '\n';
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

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
                     std::string time) {
    Certificate certificate;
    certificate.time = std::move(time);
    certificate.inputs = inputs;
    const std::string text = InputText(inputs);
    certificate.fingerprint = Sha256(text);
    certificate.commitment =
        Sha256(std::string_view(reinterpret_cast<const char*>(secret.data()), secret.size()));
    certificate.secret = secret;
    certificate.input = std::string(TrimBlanks(participant));
    certificate.key = DrawKey(text, secret, participant);
    certificate.result = Draw(inputs, certificate.key);
    return certificate;
}

std::string WriteCertificate(const Certificate& certificate) {
    std::string text(kCertificateTitle);
    text += "\nalgorithm=";
    text += kAlgorithm;
    text += "\ntime=" + certificate.time + '\n';
    // The inputs text's lines after its first.
    const std::string inputs = InputText(certificate.inputs);
    text += inputs.substr(inputs.find('\n') + 1);
    text += "fingerprint=" + Hex(certificate.fingerprint);
    text += "\ncommitment=" + Hex(certificate.commitment);
    text += "\nsecret=" + Hex(certificate.secret);
    text += "\ninput=" + certificate.input;
    text += "\nkey=" + Hex(certificate.key);
    text += "\nresult=" + Joined(certificate.result);
    text += '\n';
    return text;
}

namespace {

constexpr std::array<std::string_view, 15> kFields = {
    "title",    "algorithm",   "time",       "min",    "max",   "step", "count", "repeat",
    "excluded", "fingerprint", "commitment", "secret", "input", "key",  "result"};

enum Field : std::size_t {
    kTitle,
    kAlgorithmLine,
    kTime,
    kMin,
    kMax,
    kStep,
    kCount,
    kRepeat,
    kExcluded,
    kFingerprint,
    kCommitment,
    kSecret,
    kInput,
    kKey,
    kResult,
};

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// A whole number as FormatInt64 writes it, from `low` to `high`.
std::optional<std::int64_t> Canonical(std::string_view text, std::int64_t low, std::int64_t high) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 10 ||
        (digits[0] == '0' && (digits.size() > 1 || negative)))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (!IsDigitChar(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<Digest> ReadHex(std::string_view text) {
    if (text.size() != 64)
        return std::nullopt;
    Digest digest{};
    for (std::size_t i = 0; i < 64; ++i) {
        const char c = text[i];
        int value = 0;
        if (IsDigitChar(c))
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else
            return std::nullopt;
        digest[i / 2] = static_cast<std::uint8_t>(digest[i / 2] * 16 + value);
    }
    return digest;
}

// Two or four digits from `from` as a number in low .. high.
bool DigitsIn(std::string_view text, std::size_t from, std::size_t length, int low, int high,
              int& value) {
    value = 0;
    for (std::size_t i = from; i < from + length; ++i) {
        if (!IsDigitChar(text[i]))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return value >= low && value <= high;
}

// yyyy-MM-ddTHH:mm:ss+HH:mm (or -HH:mm): a date of the calendar, a time of the day, an offset
// under a day.
bool ValidTime(std::string_view text) {
    if (text.size() != 25 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || (text[19] != '+' && text[19] != '-') ||
        text[22] != ':')
        return false;
    int year = 0, month = 0, day = 0, value = 0;
    if (!DigitsIn(text, 0, 4, 1, 9999, year) || !DigitsIn(text, 5, 2, 1, 12, month))
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return DigitsIn(text, 8, 2, 1, days, day) && DigitsIn(text, 11, 2, 0, 23, value) &&
           DigitsIn(text, 14, 2, 0, 59, value) && DigitsIn(text, 17, 2, 0, 59, value) &&
           DigitsIn(text, 20, 2, 0, 23, value) && DigitsIn(text, 23, 2, 0, 59, value);
}

// The excluded numbers: ascending, each a multiple of the step in the range.
std::optional<std::vector<std::int64_t>> ReadExcluded(std::string_view text, const Inputs& inputs) {
    std::vector<std::int64_t> numbers;
    if (text.empty())
        return numbers;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::optional<std::int64_t> number =
            Canonical(text.substr(0, comma), inputs.minimum, inputs.maximum);
        if (!number || *number % inputs.step != 0 ||
            (!numbers.empty() && *number <= numbers.back()))
            return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string_view::npos)
            return numbers;
        text.remove_prefix(comma + 1);
    }
}

constexpr std::int64_t kInt32Min = -2147483648LL;
constexpr std::int64_t kInt32Max = 2147483647LL;
constexpr std::uint64_t kMostNumbers = 1'000'000;

} // namespace

std::span<const std::string_view> FieldNames() {
    return kFields;
}

std::optional<std::string_view> CheckCertificate(std::string_view text) {
    // The lines, each ended by "\n"; the values after "<field>=".
    std::array<std::string_view, kFields.size()> values;
    for (std::size_t field = 0; field < kFields.size(); ++field) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return kFields[field];
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!ValidUtf8(line))
            return kFields[field];
        if (field == kTitle) {
            if (line != kCertificateTitle)
                return kFields[field];
            continue;
        }
        const std::string_view name = kFields[field];
        if (!line.starts_with(name) || line.substr(name.size(), 1) != "=")
            return kFields[field];
        values[field] = line.substr(name.size() + 1);
    }
    const auto bad = [](Field field) { return std::optional<std::string_view>(kFields[field]); };

    if (values[kAlgorithmLine] != kAlgorithm)
        return bad(kAlgorithmLine);
    if (!ValidTime(values[kTime]))
        return bad(kTime);
    Inputs inputs;
    const std::optional<std::int64_t> minimum = Canonical(values[kMin], kInt32Min, kInt32Max);
    if (!minimum)
        return bad(kMin);
    inputs.minimum = *minimum;
    const std::optional<std::int64_t> maximum = Canonical(values[kMax], inputs.minimum, kInt32Max);
    if (!maximum)
        return bad(kMax);
    inputs.maximum = *maximum;
    const std::optional<std::int64_t> step = Canonical(values[kStep], 1, kInt32Max);
    if (!step || CeilDiv(inputs.minimum, *step) > FloorDiv(inputs.maximum, *step))
        return bad(kStep);
    inputs.step = *step;
    const std::optional<std::int64_t> count =
        Canonical(values[kCount], 1, static_cast<std::int64_t>(kMostNumbers));
    if (!count)
        return bad(kCount);
    inputs.count = static_cast<std::uint64_t>(*count);
    if (values[kRepeat] != "yes" && values[kRepeat] != "no")
        return bad(kRepeat);
    inputs.repeat = values[kRepeat] == "yes";
    std::optional<std::vector<std::int64_t>> excluded = ReadExcluded(values[kExcluded], inputs);
    if (!excluded || (inputs.repeat && !excluded->empty()))
        return bad(kExcluded);
    inputs.excluded = std::move(*excluded);
    const std::uint64_t admissible = Admissible(inputs).size();
    if (admissible == 0 || (!inputs.repeat && inputs.count > admissible))
        return bad(kExcluded);

    const std::string inputText = InputText(inputs);
    const std::optional<Digest> fingerprint = ReadHex(values[kFingerprint]);
    if (!fingerprint || *fingerprint != Sha256(inputText))
        return bad(kFingerprint);
    const std::optional<Digest> commitment = ReadHex(values[kCommitment]);
    if (!commitment)
        return bad(kCommitment);
    const std::optional<Digest> secret = ReadHex(values[kSecret]);
    if (!secret || Sha256(std::string_view(reinterpret_cast<const char*>(secret->data()),
                                           secret->size())) != *commitment)
        return bad(kSecret);
    if (TrimBlanks(values[kInput]) != values[kInput])
        return bad(kInput);
    const Digest key = DrawKey(inputText, *secret, values[kInput]);
    const std::optional<Digest> givenKey = ReadHex(values[kKey]);
    if (!givenKey || *givenKey != key)
        return bad(kKey);
    if (!text.empty() || values[kResult] != Joined(Draw(inputs, key)))
        return bad(kResult);
    return std::nullopt;
}

} // namespace tavrin::notary
