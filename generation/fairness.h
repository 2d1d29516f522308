// The fairness check of a record: how often each admissible number of the entries was drawn,
// the bars that show it, Pearson's chi-square test of those counts against a fair draw and the
// verdict on it in plain words.
#pragma once

#include "engine.h"
#include "failures.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrin {

// The most bars the counts are shown in, and what a merged group must expect at least for the
// test to count it.
inline constexpr std::uint64_t kMostBars = 60;
inline constexpr double kLeastExpected = 5;

enum class FairnessVerdict { TooFewDraws, Consistent, Unusual, VeryUnusual };

// The verdict in the words the check shows (UTF-8).
std::string_view FairnessVerdictText(FairnessVerdict verdict);
// The line shown when every admissible number was drawn R or R + 1 times.
inline constexpr std::string_view kEvenCountsLine = "每个数被抽中的次数相差不超过 1";

// Neighbouring admissible numbers taken together: the places first .. end-1 among them (the
// set's indices, or the places among a list's admissible numbers), how often the record holds
// one of them and how often a fair draw would be expected to.
struct CountGroup {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    std::uint64_t count = 0;
    double expected = 0;
};

// A number of the set and how often the record holds it; `alike` is how many numbers (this
// one included) were drawn exactly as often.
struct CountedNumber {
    std::string text;
    std::uint64_t count = 0;
    std::uint64_t alike = 0;
};

struct FairnessStats {
    // How many different numbers the entries admit; 0 when a class list has none of them (and
    // nothing else is filled in).
    std::uint64_t numbers = 0;
    // The record's words that are admissible numbers, and those that are not.
    std::uint64_t drawn = 0;
    std::uint64_t notAdmissible = 0;
    // The texts of the lowest and the highest admissible number.
    std::string lowest;
    std::string highest;
    // The most and the least drawn number (the lowest of those drawn equally often).
    CountedNumber most;
    CountedNumber least;
    // At most kMostBars bars of neighbouring numbers, in increasing order.
    std::vector<CountGroup> bars;
    // The groups the test counts: neighbours merged until each expects kLeastExpected. When
    // even two groups expect less, the figures are those of two groups and the verdict says
    // that the draws are too few.
    std::vector<CountGroup> groups;
    double chiSquare = 0;
    std::uint64_t freedom = 0;
    double p = 1;
    FairnessVerdict verdict = FairnessVerdict::TooFewDraws;
    // Every admissible number was drawn R or R + 1 times, for some R, and something was drawn:
    // what drawing without repeats guarantees.
    bool evenCounts = false;
};

// The check of the record's words against the numbers `set` admits, or with a class list open
// (`roster`, its 学号) those of them on the list, as a press draws. A word counts as the number
// whose text it is exactly, as the no-repeat draw reads the record.
FairnessStats CheckFairness(const DrawSet& set, std::span<const std::string_view> recordWords,
                            std::span<const std::int64_t> roster = {});

// The entries of a check, read once: the set they admit, the warning they give, or the failure
// reading them raised, for the caller to report or show.
struct FairnessEntries {
    std::variant<DrawSet, WarningKind, Failure> value;
};
FairnessEntries ReadFairnessEntries(std::string_view minimum, std::string_view maximum,
                                    std::string_view precision, std::string_view separator = ".");

// The verdict for a test that could merge the numbers into enough groups, by its p-value.
FairnessVerdict VerdictForP(double p);

// The probability that a chi-square variable with `freedom` degrees of freedom (at least 1)
// exceeds `chiSquare`.
double ChiSquareUpperTail(double chiSquare, double freedom);

// `value` in six significant digits, in the shortest of fixed and exponent form, with "." as
// the separator and no trailing zeros ("12.3457", "0.000123457", "1.5e-20").
std::string SixDigits(double value);

// The lines the command-line check prints: the number of draws counted, χ², the degrees of
// freedom, p and the verdict.
std::vector<std::string> FairnessLines(const FairnessStats& stats);

} // namespace tavrin
