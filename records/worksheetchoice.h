// What the worksheet window keeps between runs, and reading and writing it in the settings file.
#pragma once

#include "worksheet.h"

#include <cstdint>

namespace tavrin::records {

// The 日期 of the title line: today's date for one copy and a blank line for several, today's
// date always, or a blank line always.
enum class DateLine : std::uint8_t { Auto, Today, Blank };

// The settings of a page, its columns, its copies and its date line.
struct WorksheetChoice {
    WorksheetSettings settings;
    int columns = 4;
    int copies = 1;
    DateLine date = DateLine::Auto;
};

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
