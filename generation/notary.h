// The verifiable draw "tavrin-draw-2" (and "tavrin-draw-1" before it): the inputs text and its
// fingerprint, the secret and its commitment, the key that joins them to the participant's text,
// the hash stream and the draw it drives, and the certificate text that carries all of it
// (certificatecheck.h reads it).
#pragma once

#include "engine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrin::notary {

// The versions of the algorithm: the first commits to the secret alone, the second, which new
// draws use, to the inputs' fingerprint and the secret together. Certificates of both verify.
enum class Version { One, Two };
inline constexpr std::string_view kAlgorithmOne = "tavrin-draw-1";
inline constexpr std::string_view kAlgorithm = "tavrin-draw-2";
std::string_view AlgorithmName(Version version);
inline constexpr std::string_view kCertificateTitle = "Tavrin 公证抽取证书";

// A SHA-256 digest, or the 32-byte secret.
using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(std::string_view bytes);
// Lowercase hexadecimal, two digits a byte.
std::string Hex(const Digest& digest);
// 32 bytes from the system's entropy source. Throws std::runtime_error when the cryptographic
// library cannot start.
Digest DrawSecret();

// What a draw is made of: the multiples of `step` from `minimum` to `maximum`, less `excluded`
// (ascending; only without repeats), `count` numbers, repeats allowed or not.
struct Inputs {
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    std::int64_t step = 1;
    std::uint64_t count = 1;
    bool repeat = false;
    std::vector<std::int64_t> excluded;
};

// How many numbers the inputs admit; the inputs are in form (step >= 1, the excluded numbers
// ascending multiples of the step in the range).
std::uint64_t AdmissibleCount(const Inputs& inputs);
// The numbers in decimal, comma-separated.
std::string JoinNumbers(std::span<const std::int64_t> numbers);
// C = SHA-256(S) in the first version, SHA-256(F || S) in the second.
Digest Commitment(const Digest& fingerprint, const Digest& secret, Version version);

// The inputs text: its seven lines, each followed by "\n".
std::string InputText(const Inputs& inputs, Version version = Version::Two);
// The participant's text without its leading and trailing blanks (spaces and tabs).
std::string_view TrimBlanks(std::string_view text);
// SHA-256(inputs text, 0x00, secret, 0x00, the participant's text trimmed).
Digest DrawKey(std::string_view inputText, const Digest& secret, std::string_view participant);

// The numbers the key draws from the inputs, in order. Throws std::invalid_argument when the
// inputs admit no number, or fewer than `count` without repeats.
std::vector<std::int64_t> Draw(const Inputs& inputs, const Digest& key);

// Why the entries give no notarised draw.
enum class Refusal {
    NotWhole, // an entry is not a whole number, or the precision is below 1
    AllDrawn, // without repeats, the record holds every number already
};
// The inputs the entries give, as a press reads them, with the count capped at what is left
// without repeats; the record's words are the numbers drawn before. A warning of the engine's
// checks comes back as it is; its failures are thrown.
std::variant<Inputs, WarningKind, Refusal>
InputsFromEntries(std::string_view minimumText, std::string_view maximumText,
                  std::string_view precisionText, std::string_view separator, std::size_t count,
                  bool noRepeat, std::span<const std::string_view> recordWords);

// The place of a certificate in the chain of one installation's certificates: its number (the
// first is 1), the SHA-256 of the certificate before it (CertificateHash; 32 zero bytes before the
// first), how many commitments were shown and given up since that one and how many draws are kept
// open, to be finished later, as this one is made. Certificates made before the chain have none.
struct Chain {
    std::uint64_t number = 1;
    Digest previous{};
    std::uint64_t abandoned = 0;
    std::uint64_t kept = 0;

    bool operator==(const Chain&) const = default;
};

struct Certificate {
    Version version = Version::Two;
    std::string time;           // ISO 8601 with the offset from UTC: 2026-03-01T09:30:00+08:00
    std::optional<Chain> chain; // its lines follow the time's
    Inputs inputs;
    Digest fingerprint{};
    Digest commitment{};
    Digest secret{};
    std::string input; // the participant's text, trimmed
    Digest key{};
    std::vector<std::int64_t> result;
};

// Draws from the inputs with this secret and participant's text and fills in every field.
Certificate Notarize(const Inputs& inputs, const Digest& secret, std::string_view participant,
                     std::string time, Version version = Version::Two);

// The certificate text (UTF-8, "\n" after each line).
std::string WriteCertificate(const Certificate& certificate);
// The hash the next certificate of the chain names as its previous: the SHA-256 of the text as
// written, which is SHA-256 of its lines as CertificateLines reads them, each followed by "\n".
Digest CertificateHash(const Certificate& certificate);

} // namespace tavrin::notary
