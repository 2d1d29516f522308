// What the worksheet window keeps between runs, and reading and writing it in the settings file.
#pragma once

#include "worksheet.h"

#include <QString>

#include <cstdint>

namespace tavrin::records {

// The 日期 of the title line: today's date for one copy and a blank line for several, today's
// date always, or a blank line always.
enum class DateLine : std::uint8_t { Auto, Today, Blank };

// The spacing of the problem rows: 紧凑, 标准, 宽松.
enum class Spacing : std::uint8_t { Compact, Standard, Wide };

// The settings of a page, its columns, its copies, its date line and its page options.
struct WorksheetChoice {
    WorksheetSettings settings;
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
};

inline constexpr int kLongestTitle = 30;
inline constexpr int kSmallestFontSize = 12;
inline constexpr int kLargestFontSize = 20;

// Whether the title line shows the date, for a document of `copies` copies.
inline bool ShowsDate(DateLine date, int copies) {
    return date == DateLine::Today || (date == DateLine::Auto && copies == 1);
}

inline constexpr int kMostColumns = 5;
inline constexpr int kMostCopies = 50;

// Reads the choice from group `worksheet` of the settings file; a missing or invalid value is
// its default. Writes it back whole.
WorksheetChoice ReadWorksheetChoice();
void WriteWorksheetChoice(const WorksheetChoice& choice);

} // namespace tavrin::records
