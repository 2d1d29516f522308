// Group sizes, and the shuffle and cut that form the groups.
#include "groups.h"

#include <algorithm>
#include <numeric>

namespace tavrin {

// By size, the count is people divided by count, rounded up: 25 people with size 4 give (25 + 3) /
// 4 = 7 groups. By number, capping at people keeps every group non-empty.
std::size_t GroupCount(GroupingMode mode, std::size_t count, std::size_t people) {
    if (people == 0 || count == 0)
        return 0;
    if (mode == GroupingMode::Groups)
        return std::min(count, people);
    return (people + count - 1) / count;
}

// Example: 10 people in 4 groups give a base of 2 with remainder 2, so sizes 3, 3, 2, 2; the sizes
// always sum to people.
std::vector<std::size_t> GroupSizes(std::size_t people, std::size_t groups) {
    if (groups == 0)
        return {};
    std::vector<std::size_t> sizes(groups, people / groups);
    for (std::size_t i = 0; i < people % groups; ++i)
        ++sizes[i];
    return sizes;
}

std::vector<std::vector<std::size_t>> FormGroups(std::size_t people, std::size_t groups,
                                                 PressGenerator& generator) {
    std::vector<std::size_t> order(people);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Each step swaps place i-1 with a place the generator picks below i, from the top down to
    // place 1, so the generator is consulted people - 1 times.
    for (std::size_t i = people; i > 1; --i)
        std::swap(order[i - 1], order[generator.below(i)]);

    std::vector<std::vector<std::size_t>> formed;
    auto from = order.begin();
    for (const std::size_t size : GroupSizes(people, groups)) {
        std::vector<std::size_t> group(from, from + static_cast<std::ptrdiff_t>(size));
        // Sorting only reorders members within a group; which people share a group, and its label,
        // come from the shuffle.
        std::sort(group.begin(), group.end());
        formed.push_back(std::move(group));
        from += static_cast<std::ptrdiff_t>(size);
    }
    return formed;
}

SetMembersOutcome SetMembers(std::string_view minimum, std::string_view maximum,
                             std::string_view precision, std::string_view separator) {
    const PrepareOutcome prepared = AdmissibleSet(minimum, maximum, precision, separator);
    if (!prepared.isSet())
        return prepared.warning();
    const DrawSet& set = prepared.set();
    // Sets above kMostGrouped are refused before any text is built, so a huge range never lists
    // its members.
    if (set.size() > kMostGrouped)
        return TooManyToGroup{set.size()};
    std::vector<std::string> members;
    members.reserve(set.size());
    for (std::uint64_t i = 0; i < set.size(); ++i)
        members.push_back(set.text(i));
    return members;
}

} // namespace tavrin
