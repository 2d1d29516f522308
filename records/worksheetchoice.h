// What the worksheet window keeps between runs, and reading and writing it in the settings file.
#pragma once

#include "worksheet.h"

namespace tavrin::records {

// The settings of a page, its columns and its copies.
struct WorksheetChoice {
    WorksheetSettings settings;
    int columns = 4;
    int copies = 1;
};

inline constexpr int kMostColumns = 5;
inline constexpr int kMostCopies = 50;

// Reads the choice from group `worksheet` of the settings file; a missing or invalid value is
// its default. Writes it back whole.
WorksheetChoice ReadWorksheetChoice();
void WriteWorksheetChoice(const WorksheetChoice& choice);

} // namespace tavrin::records
