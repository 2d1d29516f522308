// The certificate reader: the lines of the text whatever their ends, the strict form of every
// value, and the recomputation of the fingerprint, the commitment, the key and the result.
#include "certificatecheck.h"

#include "arith.h"
#include "notary.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace tavrin::notary {

namespace {

// The fifteen field names in the order their lines must appear. The verdict names one of them, or
// a chain field, when its line or value is wrong.
constexpr std::array<std::string_view, 15> kFields = {
    "title",    "algorithm",   "time",       "min",    "max",   "step", "count", "repeat",
    "excluded", "fingerprint", "commitment", "secret", "input", "key",  "result"};

// Indexes into kFields and into the values array in Checked, so its order must match kFields entry
// for entry.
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

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(std::string_view text) {
    // The lead byte gives the sequence length and its payload bits. C0 and C1 are refused as leads
    // because they can only start overlong two-byte forms, and F5 and above because they would
    // pass U+10FFFF.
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
        // A sequence cut off by the end of the text.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Checked after decoding: E0 80 80 decodes to 0, below 0x800, so it is overlong; ED A0 80
        // decodes to 0xD800, a surrogate.
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// A whole number as FormatInt64 writes it, from `low` to `high`.
std::optional<std::int64_t> Canonical(std::string_view text, std::int64_t low, std::int64_t high) {
    // At most ten digits keeps the value below 10^10, so the loop cannot overflow. A leading zero
    // is refused, so "007" and "-0" fail and only "0" spells zero.
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 10 ||
        (digits[0] == '0' && (digits.size() > 1 || negative)))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// Exactly 64 lowercase hex digits, high nibble first, two per byte of the 32-byte digest.
// Uppercase is refused.
std::optional<Digest> ReadHex(std::string_view text) {
    if (text.size() != 64)
        return std::nullopt;
    Digest digest{};
    for (std::size_t i = 0; i < 64; ++i) {
        const char c = text[i];
        int value = 0;
        if (IsDigit(c))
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
    // Reads text[from .. from+length) unchecked; ValidTime has already made sure the text is 25
    // characters long.
    value = 0;
    for (std::size_t i = from; i < from + length; ++i) {
        if (!IsDigit(text[i]))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return value >= low && value <= high;
}

// yyyy-MM-ddTHH:mm:ss+HH:mm (or -HH:mm): a date of the calendar, a time of the day, an offset
// under a day.
bool ValidTime(std::string_view text) {
    // The separators are checked at fixed places before any digits are read.
    if (text.size() != 25 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || (text[19] != '+' && text[19] != '-') ||
        text[22] != ':')
        return false;
    int year = 0, month = 0, day = 0, value = 0;
    if (!DigitsIn(text, 0, 4, 1, 9999, year) || !DigitsIn(text, 5, 2, 1, 12, month))
        return false;
    // Indexed by month - 1, which is safe only because month has already been held to 1..12. A
    // year divisible by 100 but not by 400 gives February 28 days.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return DigitsIn(text, 8, 2, 1, days, day) && DigitsIn(text, 11, 2, 0, 23, value) &&
           DigitsIn(text, 14, 2, 0, 59, value) && DigitsIn(text, 17, 2, 0, 59, value) &&
           DigitsIn(text, 20, 2, 0, 23, value) && DigitsIn(text, 23, 2, 0, 59, value);
}

// The excluded numbers: ascending, each a multiple of the step in the range.
std::optional<std::vector<std::int64_t>> ReadExcluded(std::string_view text, const Inputs& inputs) {
    // An empty value means no exclusions. Each comma-separated piece must be Canonical within
    // min..max, a multiple of step and above the one before it, so repeats fail. A trailing comma
    // leaves an empty piece, which Canonical refuses. With min 1, max 10, step 2, "2,4" passes,
    // "4,2" fails and "3" fails.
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

// Minimum, maximum and step must fit a signed 32-bit integer.
constexpr std::int64_t kInt32Min = -2147483648LL;
constexpr std::int64_t kInt32Max = 2147483647LL;
// The largest count a certificate may ask for.
constexpr std::uint64_t kMostNumbers = 1'000'000;

// True for an empty line as well as one of only spaces and tabs.
bool Blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

std::span<const std::string_view> FieldNames() {
    return kFields;
}

// A NUL byte fails the check even though it is valid UTF-8.
bool IsUtf8Text(std::string_view bytes) {
    return bytes.find('\0') == std::string_view::npos && ValidUtf8(bytes);
}

// Strips one leading byte order mark, then splits at CRLF, a lone CR or LF, so "a\r\nb\rc" gives
// a, b, c. Blank lines at the end are dropped.
std::vector<std::string> CertificateLines(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        // Consumes the line end: the rest of the text if there is none, two bytes for CRLF, one
        // otherwise.
        text.remove_prefix(end == std::string_view::npos       ? text.size()
                           : text.compare(end, 2, "\r\n") == 0 ? end + 2
                                                               : end + 1);
        if (line.starts_with('\f')) { // a page break, which pdftotext ends with a blank line
            line.remove_prefix(1);
            while (!lines.empty() && Blank(lines.back()))
                lines.pop_back();
        }
        // Nothing from the notes heading on is part of the checked text.
        if (line == kNotesHeading)
            break;
        // A continuation line loses its first character and is appended to the line before. On the
        // very first line it is kept as a line of its own.
        if (!lines.empty() && line.starts_with(kContinuationMark))
            lines.back() += line.substr(1);
        else
            lines.emplace_back(line);
    }
    while (!lines.empty() && Blank(lines.back()))
        lines.pop_back();
    return lines;
}

namespace {

// The lines of a chained certificate after its time: its place in the chain.
constexpr std::array<std::string_view, 4> kChainFields = {"number", "previous", "abandoned",
                                                          "kept"};
// kMin is 3: in a chained certificate the four chain lines take places 3 to 6, and every later
// field moves down by four.
constexpr std::size_t kChainAt = kMin; // the chain's lines stand where the inputs' lines would

// Whether a certificate is chained is decided only by the line at place 3.
bool Chained(const std::vector<std::string>& lines) {
    return lines.size() > kChainAt && lines[kChainAt].starts_with("number=");
}

// A count as std::to_string writes it: decimal digits without a leading zero, below 2^63.
std::optional<std::uint64_t> Count(std::string_view text) {
    // At most 18 digits keeps the value below 10^18, so no overflow. "0" alone is allowed.
    if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// The chain's values, or the name of the first that is malformed: a number from 1, the previous
// hash zero for the first and only for it, two counts.
std::variant<Chain, std::string_view> ReadChain(std::span<const std::string_view, 4> values) {
    // Checked in field order, and the first failure's name is returned. The previous hash must be
    // all zeros exactly when the number is 1.
    Chain chain;
    const std::optional<std::uint64_t> number = Count(values[0]);
    if (!number || *number == 0)
        return kChainFields[0];
    chain.number = *number;
    const std::optional<Digest> previous = ReadHex(values[1]);
    if (!previous || (*previous == Digest{}) != (chain.number == 1))
        return kChainFields[1];
    chain.previous = *previous;
    const std::optional<std::uint64_t> abandoned = Count(values[2]);
    if (!abandoned)
        return kChainFields[2];
    chain.abandoned = *abandoned;
    const std::optional<std::uint64_t> kept = Count(values[3]);
    if (!kept)
        return kChainFields[3];
    chain.kept = *kept;
    return chain;
}

// bad holds the name of the first failing field, or nothing. chain is set only for a chained
// certificate that passed.
struct Check {
    std::optional<std::string_view> bad;
    std::optional<Chain> chain;
};

// First pairs each line with its expected field name, then checks the values in order. The order
// matters: the maximum is bounded by the minimum, the step by both, the exclusions by all three,
// and the secret's check needs the fingerprint.
Check Checked(std::string_view text) {
    const std::vector<std::string> lines = CertificateLines(text);
    const bool chained = Chained(lines);
    // The fields in their order, each with the place its value goes: the fifteen, and the
    // chain's four after the time in a chained certificate.
    std::array<std::string_view, kFields.size()> values;
    std::array<std::string_view, kChainFields.size()> chainValues;
    // Each name with a pointer to the local slot its value goes in.
    std::vector<std::pair<std::string_view, std::string_view*>> fields;
    for (std::size_t field = 0; field < kFields.size(); ++field) {
        if (chained && field == kChainAt)
            for (std::size_t k = 0; k < kChainFields.size(); ++k)
                fields.emplace_back(kChainFields[k], &chainValues[k]);
        fields.emplace_back(kFields[field], &values[field]);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view name = fields[i].first;
        // Too few lines: the first field without a line is reported.
        if (i >= lines.size())
            return {name, {}};
        const std::string_view line = lines[i];
        if (!ValidUtf8(line))
            return {name, {}};
        // Place 0 is the title in both layouts, since the chain lines go in at place 3. It must
        // equal the title exactly, with no "title=".
        if (i == kTitle) {
            if (line != kCertificateTitle)
                return {name, {}};
            continue;
        }
        // The rest of the line after "name=" is the value, which may be empty.
        if (!line.starts_with(name) || line.substr(name.size(), 1) != "=")
            return {name, {}};
        *fields[i].second = line.substr(name.size() + 1);
    }
    const auto bad = [](Field field) { return Check{kFields[field], {}}; };

    // The algorithm line chooses the version, which changes both the input text and the
    // commitment.
    if (values[kAlgorithmLine] != kAlgorithm && values[kAlgorithmLine] != kAlgorithmOne)
        return bad(kAlgorithmLine);
    const Version version = values[kAlgorithmLine] == kAlgorithmOne ? Version::One : Version::Two;
    if (!ValidTime(values[kTime]))
        return bad(kTime);
    std::optional<Chain> chain;
    if (chained) {
        std::variant<Chain, std::string_view> read = ReadChain(chainValues);
        if (const auto* field = std::get_if<std::string_view>(&read))
            return {*field, {}};
        chain = std::get<Chain>(read);
    }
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
    // There must be a multiple of the step in min..max. With min 1, max 4, step 5: CeilDiv gives 1
    // and FloorDiv gives 0, so it fails. With min -7, max -3, step 5: both give -1, so it passes
    // (-5).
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
    // With repeat=yes the exclusions must be empty.
    if (!excluded || (inputs.repeat && !excluded->empty()))
        return bad(kExcluded);
    inputs.excluded = std::move(*excluded);
    // No admissible number, or too few for a draw without repeats, is blamed on the exclusions.
    const std::uint64_t admissible = AdmissibleCount(inputs);
    if (admissible == 0 || (!inputs.repeat && inputs.count > admissible))
        return bad(kExcluded);

    const std::string inputText = InputText(inputs, version);
    const std::optional<Digest> fingerprint = ReadHex(values[kFingerprint]);
    if (!fingerprint || *fingerprint != Sha256(inputText))
        return bad(kFingerprint);
    const std::optional<Digest> commitment = ReadHex(values[kCommitment]);
    if (!commitment)
        return bad(kCommitment);
    const std::optional<Digest> secret = ReadHex(values[kSecret]);
    // The commitment is only read for form here; a mismatch with the recomputed one is reported
    // against the secret.
    if (!secret || Commitment(*fingerprint, *secret, version) != *commitment)
        return bad(kSecret);
    // The input must already be trimmed as TrimBlanks would trim it.
    if (TrimBlanks(values[kInput]) != values[kInput])
        return bad(kInput);
    const Digest key = DrawKey(inputText, *secret, values[kInput]);
    const std::optional<Digest> givenKey = ReadHex(values[kKey]);
    if (!givenKey || *givenKey != key)
        return bad(kKey);
    // Any line beyond the last field also fails the result.
    if (lines.size() != fields.size() || values[kResult] != JoinNumbers(Draw(inputs, key)))
        return bad(kResult);
    return {std::nullopt, chain};
}

} // namespace

std::optional<std::string_view> CheckCertificate(std::string_view text) {
    return Checked(text).bad;
}

std::span<const std::string_view> ChainFieldNames() {
    return kChainFields;
}

// A valid certificate without chain lines gives nullopt, the same as an invalid one.
std::optional<Chain> CertificateChain(std::string_view text) {
    Check check = Checked(text);
    return check.bad ? std::nullopt : check.chain;
}

// Hashes the normalised lines, each ending in '\n', so line ends, the byte order mark and
// continuations do not change it. It does not check that the certificate is valid.
Digest CertificateTextHash(std::string_view text) {
    std::string joined;
    for (const std::string& line : CertificateLines(text))
        joined += line + '\n';
    return Sha256(joined);
}

} // namespace tavrin::notary
