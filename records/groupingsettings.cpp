// The groups window's settings in group "groups" of the settings file.
#include "groupingsettings.h"

#include "settings.h"

#include <utility>

#include <QString>

namespace tavrin::records {

namespace {

// The mode and count keys sit under this group, and each mode is stored as its text.
const QString kGroup = QStringLiteral("groups");
const QString kModeKey = QStringLiteral("mode");
const QString kCountKey = QStringLiteral("count");
const QString kGroupsMode = QStringLiteral("groups");
const QString kSizeMode = QStringLiteral("size");

} // namespace

GroupingSettings ReadGroupingSettings() {
    const auto settings = OpenSettings();
    settings->beginGroup(kGroup);
    GroupingSettings read;
    // Any other mode text, including none at all, leaves the default GroupingMode::Groups.
    if (settings->value(kModeKey).toString() == kSizeMode)
        read.mode = GroupingMode::Size;
    bool ok = false;
    const int count = settings->value(kCountKey).toInt(&ok);
    // The count is checked against the range of the mode just read, so a count that is valid only
    // for the other mode falls back to 4.
    if (ok && count >= LowestCount(read.mode) && count <= HighestCount(read.mode))
        read.count = count;
    return read;
}

void WriteGroupingSettings(const GroupingSettings& settings) {
    auto stored = OpenSettings();
    stored->beginGroup(kGroup);
    stored->setValue(kModeKey, settings.mode == GroupingMode::Size ? kSizeMode : kGroupsMode);
    stored->setValue(kCountKey, settings.count);
    // The settings object is handed over here and is not used afterwards.
    SaveSettings(std::move(stored));
}

} // namespace tavrin::records
