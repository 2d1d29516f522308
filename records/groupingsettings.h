// What the groups window keeps between runs, and reading and writing it in the settings file.
#pragma once

#include "groups.h"

namespace tavrin::records {

// The settings of the grouping in Tavrin.conf, group "groups": "mode" ("groups" or "size") and
// "count". What is missing or out of range reads as the default: 4 groups.
struct GroupingSettings {
    GroupingMode mode = GroupingMode::Groups;
    int count = 4;
};
GroupingSettings ReadGroupingSettings();
void WriteGroupingSettings(const GroupingSettings& settings);

} // namespace tavrin::records
