// Random groups: a class cut into groups whose sizes differ by at most one, every division into
// labelled groups of those sizes equally likely (a uniform shuffle, then cut in order).
#pragma once

#include "engine.h"
#include "random.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrin {

// How the size of the groups is asked for: by their number, or by the people in each.
enum class GroupingMode { Groups, Size };

// The number of groups that may be asked for.
inline constexpr int kFewestGroups = 2;
inline constexpr int kMostGroups = 50;
// The people per group that may be asked for.
inline constexpr int kSmallestGroup = 1;
inline constexpr int kLargestGroup = 1000;
// The counts that may be asked for in a mode.
constexpr int LowestCount(GroupingMode mode) {
    return mode == GroupingMode::Groups ? kFewestGroups : kSmallestGroup;
}
constexpr int HighestCount(GroupingMode mode) {
    return mode == GroupingMode::Groups ? kMostGroups : kLargestGroup;
}

// How many groups `people` are cut into: `count` groups, but never more than there are people;
// or, by size, as few groups as keep each at most `count` people. 0 for no people.
std::size_t GroupCount(GroupingMode mode, std::size_t count, std::size_t people);

// The sizes of `groups` groups over `people`, in the order of their labels: the first
// people % groups groups have one person more than the others. Empty for no groups.
std::vector<std::size_t> GroupSizes(std::size_t people, std::size_t groups);

// Cuts the people 0 .. people-1 into the groups GroupSizes gives, each group's members in
// ascending order. Every division into groups of those sizes under their labels is equally
// likely: the people are shuffled uniformly with `generator` (Fisher–Yates), then cut.
std::vector<std::vector<std::size_t>> FormGroups(std::size_t people, std::size_t groups,
                                                 PressGenerator& generator);

// Without a list, groups are formed over the entries' numbers up to this many.
inline constexpr std::uint64_t kMostGrouped = 1000;

// The entries admit more numbers than kMostGrouped: how many.
struct TooManyToGroup {
    std::uint64_t numbers = 0;
    friend bool operator==(TooManyToGroup, TooManyToGroup) = default;
};

// Who is grouped without a list: the texts of the numbers the entries (UTF-8, as the fields
// hold them, with the locale's separator) admit, in increasing order, or why there are none.
// Throws the engine's failures.
using SetMembersOutcome = std::variant<std::vector<std::string>, WarningKind, TooManyToGroup>;
SetMembersOutcome SetMembers(std::string_view minimum, std::string_view maximum,
                             std::string_view precision, std::string_view separator = ".");

} // namespace tavrin
