// The worksheet as it is laid out: problems in columns whose signs line up, on screen and on
// paper, and the printed pages (the problems under a title line, then the answers on pages of
// their own) that the printout and the PDF share.
#pragma once

#include "printing.h"
#include "worksheet.h"

#include <QDate>
#include <QFont>
#include <QString>

#include <array>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QRectF;

namespace tavrin {

// Problems row by row in `columns` columns, each set to the right of a field as wide as the
// widest problem on the page, so that "=" lines up down every column, then the result. A
// number asked for is a blank line `blank` wide to write on; on an answers grid every number is
// shown. With `numberedUpTo` above 0 each problem starts with its number, "(1)", "(2)", in a
// field as wide as "(numberedUpTo)". `vertical` sets each problem as column arithmetic (竖式,
// every problem having a column form): its numbers right-aligned over a rule on the first two
// of its lines, the rest of its row left to work in.
class ProblemGrid {
public:
    // Measures with `font` as it is set on `device`.
    ProblemGrid(std::vector<Problem> problems, int columns, bool answers, const QFont& font,
                const QPaintDevice* device, qreal blank = 0, int numberedUpTo = 0,
                bool vertical = false);

    int columns() const { return columns_; }
    int rows() const;
    const QFont& font() const { return font_; }
    // The width of the widest problem with its blanks and the height of a line, in the
    // device's pixels.
    qreal cellWidth() const;
    qreal lineHeight() const { return lineHeight_; }

    // Paints rows firstRow .. firstRow + rowCount - 1 into `area`, one row every `pitch`
    // pixels from its top, the columns sharing its width; each problem is centred on its row.
    void paint(QPainter& painter, const QRectF& area, int firstRow, int rowCount,
               qreal pitch) const;

private:
    void paintColumnForm(QPainter& painter, const Problem& p, std::size_t index, qreal left,
                         qreal top, qreal lineWidth) const;

    std::vector<Problem> problems_;
    int columns_;
    bool answers_;
    QFont font_;
    qreal blank_;
    bool numbered_;
    bool vertical_;
    qreal sign_ = 0;       // the widest sign of a column form
    qreal digits_ = 0;     // the widest number of a column form, its result too
    qreal number_ = 0;     // the number field with the blank after it
    qreal gap_ = 0;        // a blank
    qreal equals_ = 0;     // " = "
    qreal mark_ = 0;       // "……"
    qreal expression_ = 0; // the widest problem before "="
    qreal result_ = 0;     // the widest result field
    qreal ascent_ = 0;
    qreal descent_ = 0;
    qreal lineHeight_ = 0;
};

// The room to write in after "=" and in every blank, in millimetres, at the problem font, which
// is 14 pt and at least 12 pt when the chosen columns would not fit otherwise.
inline constexpr qreal kWritingRoomMm = 20;
inline constexpr qreal kProblemPoints = 14;
inline constexpr qreal kSmallestProblemPoints = 12;
inline constexpr qreal kLargestProblemPoints = 20;
// Row pitches in lines: 紧凑, 标准 (room to write an answer in), 宽松.
inline constexpr qreal kCompactPitch = 1.6;
inline constexpr qreal kStandardPitch = 1.9;
inline constexpr qreal kWidePitch = 2.5;
// Rows of column arithmetic are this many times as far apart: two lines of numbers, the rule,
// and room under it for the result and the working.
inline constexpr qreal kColumnRowLines = 2.9;

// What a printed worksheet shows: one sheet, or several different sheets (份) in one document,
// each with its problem pages, then the answers of every sheet.
struct PrintedWorksheet {
    std::vector<std::vector<Problem>> sheets;
    int columns = 4;
    QDate date; // in the title line
    // Whether the title line shows the date; else 日期 is a blank line to write on.
    bool showDate = true;
    // The title over the first page of each sheet, and whether the answer pages follow.
    QString title = QStringLiteral("口算题");
    bool answers = true;
    // The problems' font, in points (kSmallestProblemPoints .. kLargestProblemPoints), smaller
    // down to kSmallestProblemPoints when the columns would not fit, and the rows' pitch in
    // lines.
    qreal points = kProblemPoints;
    qreal pitch = kStandardPitch;
    // Whether each problem, and its answer, starts with its number on the sheet.
    bool numbered = false;
    // Whether the problem pages set the problems as column arithmetic (竖式), when every problem
    // has a column form; the answers stay a list.
    bool vertical = false;
};

// How many columns the printed page gives these problems when `wanted` are asked for: fewer
// when a problem and its room to write would not fit at the smallest font.
int PrintedColumns(const std::vector<std::vector<Problem>>& sheets, int wanted,
                   qreal points = kProblemPoints, bool numbered = false, bool vertical = false);

// How many pages the worksheet takes on the device with its page layout as it stands.
int WorksheetPageCount(const QPagedPaintDevice& device, const PrintedWorksheet& sheet);

// Paints pages firstPage .. lastPage (counted from 1; 0 for the first or the last) of the
// worksheet on the device: for each sheet its problems, its first page under the title line
// with blanks for 姓名, 日期, 用时 and the score, its pages numbered by themselves; then the
// answers under "答案", numbered by themselves. Throws Failure when the device cannot be
// painted on.
void PaintWorksheet(QPagedPaintDevice& device, const PrintedWorksheet& sheet, int firstPage = 0,
                    int lastPage = 0);

// Writes the worksheet as an A4 PDF through the save helper (savefile.h), once the whole document
// is made. Throws its EFCreateError or EWriteError.
void WriteWorksheetPdf(const QString& path, const PrintedWorksheet& sheet);

} // namespace tavrin
