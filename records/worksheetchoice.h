// What the worksheet window keeps between runs, and reading and writing it in the settings file.
#pragma once

#include "worksheet.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tavrin::records {

// The 日期 of the title line: today's date for one copy and a blank line for several, today's
// date always, or a blank line always.
enum class DateLine : std::uint8_t { Auto, Today, Blank };

// The spacing of the problem rows: 紧凑, 标准, 宽松.
enum class Spacing : std::uint8_t { Compact, Standard, Wide };

// The settings of a page, its columns, its copies, its date line and its page options.
struct WorksheetChoice {
    // The first group of problems on the sheet, or its only one.
    WorksheetSettings settings;
    // The groups after it, in their order on the sheet (at most kMostSheetGroups − 1).
    std::vector<WorksheetSettings> moreGroups;
    int columns = 4;
    int copies = 1;
    DateLine date = DateLine::Auto;
    // The page: its title (at most kLongestTitle characters; empty: "口算题"), whether the answer
    // pages follow, the problems' font in points and the spacing of their rows.
    QString title;
    bool answers = true;
    int fontSize = 14;
    Spacing spacing = Spacing::Standard;
    // Whether every problem, and its answer, starts with its number: "(1)".
    bool numbers = false;
    // Whether the problems are set as column arithmetic (竖式) where they all can be.
    bool vertical = false;
};

inline constexpr int kLongestTitle = 30;
inline constexpr int kSmallestFontSize = 12;
inline constexpr int kLargestFontSize = 20;

// Every group of the sheet, the first one first.
inline std::vector<WorksheetSettings> Groups(const WorksheetChoice& choice) {
    std::vector<WorksheetSettings> groups{choice.settings};
    groups.insert(groups.end(), choice.moreGroups.begin(), choice.moreGroups.end());
    return groups;
}

// Whether the title line shows the date, for a document of `copies` copies.
inline bool ShowsDate(DateLine date, int copies) {
    return date == DateLine::Today || (date == DateLine::Auto && copies == 1);
}

inline constexpr int kMostColumns = 5;
inline constexpr int kMostCopies = 50;

// Reads the choice from group `worksheet` of the settings file; a missing or invalid value is
// its default. The groups after the first are the array `groups`, each under the first group's
// keys, a missing or invalid value being the first group's. Writes it back whole.
WorksheetChoice ReadWorksheetChoice();
void WriteWorksheetChoice(const WorksheetChoice& choice);

} // namespace tavrin::records
