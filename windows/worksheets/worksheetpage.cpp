// Laying out worksheet problems in aligned columns with room to write the answers, and
// paginating and painting the printed worksheet, one or many sheets, on any paged device, so
// that the printout and the PDF are the same pages.
#include "worksheetpage.h"

#include "failures.h"
#include "printing.h"
#include "textcodec.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

using records::FromUtf8;

// The result as a grid shows it: "12", or "3……2" with a remainder.
QString ResultText(const Problem& p) {
    QString text = QString::number(p.answer);
    if (p.withRemainder)
        text += FromUtf8(kRemainderMark) + QString::number(p.remainder);
    return text;
}

// Sizes on paper, in points.
constexpr qreal kAnswerPoints = 12;
constexpr qreal kTitlePoints = 18;
constexpr qreal kInfoPoints = 12;
constexpr qreal kHeadingPoints = 16;
constexpr qreal kFooterPoints = 9;
// Row pitch of the answers in lines: a compact list.
constexpr qreal kAnswerPitch = 1.45;
// How much closer problem rows may come than asked, in lines, and the step towards it, when
// that saves a page.
constexpr qreal kPitchGiven = 0.3;
constexpr qreal kPitchStep = 0.05;
// Between two problem fonts tried.
constexpr qreal kPointStep = 0.5;
// The most columns an answer page is given, however short its answers.
constexpr int kMostAnswerColumns = 8;
// Between two columns, beyond the room to write, so that a reader of the page (and pdftotext)
// keeps the columns apart.
constexpr qreal kColumnGapMm = 6;

qreal Mm(const QPaintDevice& device, qreal mm) {
    return mm * device.logicalDpiX() / 25.4;
}

// How many cells `cell` wide, `gap` apart, fit in `width`; at least 1.
int ColumnsFitting(qreal width, qreal cell, qreal gap) {
    if (cell <= 0)
        return 1000;
    return std::max(1, static_cast<int>(std::floor((width + gap) / (cell + gap))));
}

std::vector<Problem> AllProblems(const std::vector<std::vector<Problem>>& sheets) {
    std::vector<Problem> all;
    for (const auto& sheet : sheets)
        all.insert(all.end(), sheet.begin(), sheet.end());
    return all;
}

// The font and the columns of the problem pages: the largest font down to 12 pt at which the
// wanted columns fit with their room to write, else 12 pt and as many columns as fit.
struct Fit {
    qreal points;
    int columns;
};

// The number the widest problem number of the sheets shows, 0 without numbers.
int NumberedUpTo(const std::vector<std::vector<Problem>>& sheets, bool numbered) {
    std::size_t most = 0;
    for (const auto& sheet : sheets)
        most = std::max(most, sheet.size());
    return numbered ? static_cast<int>(most) : 0;
}

Fit FitColumns(const std::vector<Problem>& all, int wanted, bool answers, qreal points,
               const QPaintDevice& device, qreal width, int numberedUpTo, bool vertical = false) {
    const qreal gap = Mm(device, kColumnGapMm);
    const qreal blank = answers ? 0 : Mm(device, kWritingRoomMm);
    // The fonts tried, the chosen one first, then smaller down to the smallest.
    std::vector<qreal> sizes{points};
    for (qreal size = points - kPointStep; !answers && size >= kSmallestProblemPoints - 1e-9;
         size -= kPointStep)
        sizes.push_back(size);
    int fitting = 1;
    for (const qreal size : sizes) {
        const ProblemGrid grid(all, 1, answers, SheetFont(size), &device, blank, numberedUpTo,
                               vertical);
        fitting = ColumnsFitting(width, grid.cellWidth(), gap);
        if (fitting >= wanted)
            return {size, std::max(1, wanted)};
    }
    return {sizes.back(), fitting};
}

// One printed page: problem rows or answer rows of one sheet, and its number among the
// problem pages of its sheet or among all answer pages.
struct PageSpan {
    std::size_t sheet;
    bool answers;
    int firstRow;
    int rows;
    int number;
    int of;
};

// The printed worksheet on one device: its fonts, measures and pages.
class PrintLayout {
public:
    PrintLayout(const QPaintDevice& device, const PrintedWorksheet& sheet)
        : sheet_(sheet), width_(device.width()), height_(device.height()),
          title_(SheetFont(kTitlePoints, true)), info_(SheetFont(kInfoPoints)),
          heading_(SheetFont(kHeadingPoints, true)), footer_(SheetFont(kFooterPoints)),
          space_(Mm(device, 3)), blank_(Mm(device, 35)) {
        const std::vector<Problem> all = AllProblems(sheet.sheets);
        const int numbers = NumberedUpTo(sheet.sheets, sheet.numbered);
        vertical_ = sheet.vertical && FitColumnForm(sheet.sheets);
        const Fit problems =
            FitColumns(all, sheet.columns, false, sheet.points, device, width_, numbers, vertical_);
        const Fit answers =
            FitColumns(all, kMostAnswerColumns, true, kAnswerPoints, device, width_, numbers);
        measureBlocks(device);
        const auto grids = [&](int columns) {
            problems_.clear();
            for (const auto& problemsOfSheet : sheet.sheets)
                problems_.emplace_back(problemsOfSheet, columns, false, SheetFont(problems.points),
                                       &device, Mm(device, kWritingRoomMm), numbers, vertical_);
        };
        grids(problems.columns);
        for (const auto& problemsOfSheet : sheet.sheets)
            answers_.emplace_back(sheet.answers ? problemsOfSheet : std::vector<Problem>{},
                                  answers.columns, true, SheetFont(kAnswerPoints), &device, 0,
                                  numbers);
        if (!problems_.empty()) {
            problemPitch_ =
                problems_.front().lineHeight() * sheet.pitch * (vertical_ ? kColumnRowLines : 1);
            answerPitch_ = answers_.front().lineHeight() * kAnswerPitch;
            if (!vertical_)
                fitToWholePages(device, problems.columns, grids);
        }
        paginate();
    }

    int pageCount() const { return static_cast<int>(pages_.size()); }

    void paintPage(QPainter& painter, int page) const {
        const PageSpan& span = pages_[static_cast<std::size_t>(page - 1)];
        qreal top = 0;
        if (!span.answers && span.firstRow == 0) {
            paintTitle(painter, span.sheet);
            top = titleBlock_;
        } else if (span.answers) {
            painter.setFont(heading_);
            painter.drawText(QRectF(0, 0, width_, headingLine_), Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("答案") + sheetNumber(span.sheet));
            top = headingBlock_;
        }
        const ProblemGrid& grid = span.answers ? answers_[span.sheet] : problems_[span.sheet];
        const qreal pitch = span.answers ? answerPitch_ : problemPitch_;
        grid.paint(painter, QRectF(0, top, width_, height_ - footerBlock_ - top), span.firstRow,
                   span.rows, pitch);
        painter.setFont(footer_);
        const QString count = QStringLiteral("第 %1 页，共 %2 页").arg(span.number).arg(span.of);
        painter.drawText(QRectF(0, height_ - footerLine_, width_, footerLine_),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         span.answers ? QStringLiteral("答案 ") + count : count);
    }

private:
    void measureBlocks(const QPaintDevice& device) {
        const QFontMetricsF title(title_, &device);
        const QFontMetricsF info(info_, &device);
        const QFontMetricsF heading(heading_, &device);
        const QFontMetricsF footer(footer_, &device);
        titleLine_ = title.lineSpacing();
        infoLine_ = info.lineSpacing();
        headingLine_ = heading.lineSpacing();
        footerLine_ = footer.lineSpacing();
        titleBlock_ = titleLine_ + space_ + infoLine_ + space_ + 2 * space_;
        headingBlock_ = headingLine_ + 2 * space_;
        footerBlock_ = footerLine_ + space_;
    }

    // The problem rows on the first page of a sheet and on each further page, at a pitch.
    int firstRows(qreal pitch) const {
        return RowsFitting(height_ - footerBlock_ - titleBlock_, pitch);
    }
    int nextRows(qreal pitch) const { return RowsFitting(height_ - footerBlock_, pitch); }
    static int RowsFitting(qreal room, qreal pitch) {
        return std::max(1, static_cast<int>(std::floor(room / pitch)));
    }
    // The problem pages of the longest sheet at a pitch.
    int problemPages(qreal pitch) const {
        int rows = 0;
        for (const ProblemGrid& grid : problems_)
            rows = std::max(rows, grid.rows());
        const int first = firstRows(pitch);
        if (rows <= first)
            return 1;
        const int next = nextRows(pitch);
        return 1 + (rows - first + next - 1) / next;
    }

    // Paper is not spent on a last page of a few rows: when rows a little closer, or one more
    // column where the problems fit in it at the same font, or both, take a page less, the
    // sheet is laid out so, with the rows as far apart as that allows.
    template <class Grids>
    void fitToWholePages(const QPaintDevice& device, int columns, const Grids& grids) {
        const qreal line = problems_.front().lineHeight();
        const int pages = problemPages(problemPitch_);
        if (pages < 2)
            return;
        const auto closer = [&]() -> bool {
            for (qreal lines = sheet_.pitch; lines >= sheet_.pitch - kPitchGiven - 1e-9;
                 lines -= kPitchStep) {
                if (problemPages(line * lines) < pages) {
                    problemPitch_ = line * lines;
                    return true;
                }
            }
            return false;
        };
        if (closer())
            return;
        const qreal cell = problems_.front().cellWidth();
        if (ColumnsFitting(width_, cell, Mm(device, kColumnGapMm)) <= columns)
            return;
        grids(columns + 1);
        problemPitch_ = line * sheet_.pitch;
        if (!closer())
            grids(columns);
    }

    // " 第 2 份" when the document holds several sheets.
    QString sheetNumber(std::size_t sheet) const {
        if (sheet_.sheets.size() < 2)
            return QString();
        return QStringLiteral(" 第 %1 份").arg(sheet + 1);
    }

    void paginate() {
        const int firstRows = this->firstRows(problemPitch_);
        const int nextRows = this->nextRows(problemPitch_);
        const int answerRows = RowsFitting(height_ - footerBlock_ - headingBlock_, answerPitch_);
        for (std::size_t s = 0; s < problems_.size(); ++s) {
            const std::size_t from = pages_.size();
            for (int row = 0; row == 0 || row < problems_[s].rows();) {
                const int rows =
                    std::min(row == 0 ? firstRows : nextRows, problems_[s].rows() - row);
                pages_.push_back({s, false, row, rows, 0, 0});
                row += std::max(rows, 1);
            }
            number(from);
        }
        const std::size_t from = pages_.size();
        for (std::size_t s = 0; s < answers_.size(); ++s) {
            for (int row = 0; row < answers_[s].rows();) {
                const int rows = std::min(answerRows, answers_[s].rows() - row);
                pages_.push_back({s, true, row, rows, 0, 0});
                row += rows;
            }
        }
        number(from);
    }

    // Numbers the pages from `from` to the last one made 1 .. n of n.
    void number(std::size_t from) {
        const auto of = static_cast<int>(pages_.size() - from);
        for (std::size_t i = from; i < pages_.size(); ++i) {
            pages_[i].number = static_cast<int>(i - from) + 1;
            pages_[i].of = of;
        }
    }

    // "口算题" over the blanks for the name, the date, the time taken and the score, then a rule.
    void paintTitle(QPainter& painter, std::size_t sheet) const {
        painter.setFont(title_);
        painter.drawText(QRectF(0, 0, width_, titleLine_), Qt::AlignHCenter | Qt::AlignTop,
                         sheet_.title + sheetNumber(sheet));
        painter.setFont(info_);
        const QFontMetricsF info(info_, painter.device());
        const qreal baseline = titleLine_ + space_ + info.ascent();
        // Each blank is a line to write on, after its caption.
        const auto blank = [&](qreal left, const QString& caption, qreal length) {
            painter.drawText(QPointF(left, baseline), caption);
            const qreal start = left + info.horizontalAdvance(caption);
            painter.drawLine(QPointF(start, baseline + info.descent()),
                             QPointF(start + length, baseline + info.descent()));
        };
        blank(0, QStringLiteral("姓名："), blank_);
        if (sheet_.showDate)
            painter.drawText(QPointF(width_ * 0.30, baseline),
                             QStringLiteral("日期：") + sheet_.date.toString(u"yyyy年M月d日"));
        else
            blank(width_ * 0.30, QStringLiteral("日期："), blank_ * 0.8);
        blank(width_ * 0.58, QStringLiteral("用时："), blank_ * 0.6);
        const QString score = QStringLiteral("得分：____ / %1").arg(sheet_.sheets[sheet].size());
        painter.drawText(QPointF(width_ - info.horizontalAdvance(score), baseline), score);
        const qreal rule = titleLine_ + space_ + infoLine_ + space_;
        painter.drawLine(QPointF(0, rule), QPointF(width_, rule));
    }

    const PrintedWorksheet& sheet_;
    bool vertical_ = false;
    qreal width_;
    qreal height_;
    std::vector<ProblemGrid> problems_;
    std::vector<ProblemGrid> answers_;
    QFont title_;
    QFont info_;
    QFont heading_;
    QFont footer_;
    qreal space_;
    qreal blank_;
    qreal titleLine_ = 0;
    qreal infoLine_ = 0;
    qreal headingLine_ = 0;
    qreal footerLine_ = 0;
    qreal titleBlock_ = 0;
    qreal headingBlock_ = 0;
    qreal footerBlock_ = 0;
    qreal problemPitch_ = 1;
    qreal answerPitch_ = 1;
    std::vector<PageSpan> pages_;
};

} // namespace

// The problem before "=" as runs of text and blanks: "7 + 5", or "7 + ", a blank, "" for
// 7 + ____. Each run of text is painted whole, so that a reader of the page finds the words of
// a problem together.
struct Runs {
    QStringList texts; // one more than the blanks
    int blanks = 0;
};

Runs Expression(const Problem& p, bool answers) {
    Runs runs;
    QString text;
    const bool brackets = InBrackets(p);
    for (int i = 0; i < p.operandCount; ++i) {
        if (i > 0)
            text += u' ' + FromUtf8(OperatorSymbol(p.operators[static_cast<std::size_t>(i - 1)])) +
                    u' ';
        if (brackets && i == 1)
            text += u'(';
        if (!answers && p.blank == i) {
            runs.texts << text;
            text.clear();
            ++runs.blanks;
        } else {
            text += QString::number(p.operands[static_cast<std::size_t>(i)]);
        }
    }
    if (brackets)
        text += u')';
    runs.texts << text;
    return runs;
}

// A problem's number as it stands before it: "(12)".
QString NumberText(std::size_t index) {
    return QStringLiteral("(%1)").arg(index + 1);
}

ProblemGrid::ProblemGrid(std::vector<Problem> problems, int columns, bool answers,
                         const QFont& font, const QPaintDevice* device, qreal blank,
                         int numberedUpTo, bool vertical)
    : problems_(std::move(problems)), columns_(std::max(1, columns)), answers_(answers),
      font_(font), blank_(answers ? 0 : blank), numbered_(numberedUpTo > 0),
      vertical_(vertical && !answers) {
    const QFontMetricsF metrics(font_, device);
    gap_ = metrics.horizontalAdvance(u' ');
    if (numbered_)
        number_ = metrics.horizontalAdvance(
                      NumberText(static_cast<std::size_t>(std::max(numberedUpTo, 1)) - 1)) +
                  2 * gap_;
    equals_ = metrics.horizontalAdvance(QStringLiteral(" = "));
    mark_ = metrics.horizontalAdvance(FromUtf8(kRemainderMark));
    ascent_ = metrics.ascent();
    descent_ = metrics.descent();
    lineHeight_ = metrics.height();
    for (const Problem& p : problems_) {
        if (const std::optional<ColumnForm> form = ColumnFormOf(p); vertical_ && form) {
            sign_ = std::max(sign_, metrics.horizontalAdvance(FromUtf8(OperatorSymbol(form->op))));
            for (const int n : {form->top, form->bottom, p.answer})
                digits_ = std::max(digits_, metrics.horizontalAdvance(QString::number(n)));
            continue;
        }
        const Runs runs = Expression(p, answers_);
        qreal width = runs.blanks * blank_;
        for (const QString& text : runs.texts)
            width += metrics.horizontalAdvance(text);
        expression_ = std::max(expression_, width);
        if (answers_ || p.blank != -1)
            result_ = std::max(result_, metrics.horizontalAdvance(ResultText(p)));
        else
            result_ =
                std::max(result_, p.withRemainder ? 2 * blank_ + gap_ + mark_ + gap_ : blank_);
    }
}

int ProblemGrid::rows() const {
    const auto count = static_cast<int>(problems_.size());
    return (count + columns_ - 1) / columns_;
}

qreal ProblemGrid::cellWidth() const {
    if (problems_.empty())
        return 0;
    if (vertical_)
        return number_ + std::max(blank_, sign_ + 2 * gap_ + digits_);
    return number_ + expression_ + equals_ + result_;
}

void ProblemGrid::paint(QPainter& painter, const QRectF& area, int firstRow, int rowCount,
                        qreal pitch) const {
    painter.setFont(font_);
    const QFontMetricsF metrics(font_, painter.device());
    const qreal columnWidth = area.width() / columns_;
    const int lastRow = std::min(rows(), firstRow + rowCount);
    const qreal lineWidth = std::max<qreal>(1, lineHeight_ / 24);
    for (int row = std::max(0, firstRow); row < lastRow; ++row) {
        const qreal baseline =
            area.top() + (row - firstRow) * pitch + (pitch - lineHeight_) / 2 + ascent_;
        // A blank to write on: a line under where the number would stand.
        const auto line = [&](qreal left, qreal width) {
            const qreal y = baseline + descent_ / 2;
            painter.fillRect(QRectF(left, y, width, lineWidth), painter.pen().color());
        };
        for (int column = 0; column < columns_; ++column) {
            const auto index = static_cast<std::size_t>(row * columns_ + column);
            if (index >= problems_.size())
                return;
            const Problem& p = problems_[index];
            // The problem is set to the right of its field, so that "=" lines up down the
            // column.
            const Runs runs = Expression(p, answers_);
            qreal width = runs.blanks * blank_;
            for (const QString& text : runs.texts)
                width += metrics.horizontalAdvance(text);
            const qreal left = area.left() + column * columnWidth;
            if (vertical_) {
                paintColumnForm(painter, p, index, left,
                                area.top() + (row - firstRow) * pitch + lineHeight_ * 0.3,
                                lineWidth);
                continue;
            }
            if (numbered_)
                painter.drawText(QPointF(left, baseline), NumberText(index));
            const qreal equals = left + number_ + expression_;
            qreal x = equals - width;
            for (qsizetype i = 0; i < runs.texts.size(); ++i) {
                if (i > 0) {
                    line(x, blank_);
                    x += blank_;
                }
                painter.drawText(QPointF(x, baseline), runs.texts[i]);
                x += metrics.horizontalAdvance(runs.texts[i]);
            }
            if (answers_ || p.blank != -1) {
                painter.drawText(QPointF(equals, baseline), QStringLiteral(" = ") + ResultText(p));
                continue;
            }
            painter.drawText(QPointF(equals, baseline), QStringLiteral(" ="));
            x = equals + equals_;
            line(x, blank_);
            if (p.withRemainder) {
                x += blank_ + gap_;
                painter.drawText(QPointF(x, baseline), FromUtf8(kRemainderMark));
                line(x + mark_ + gap_, blank_);
            }
        }
    }
}

// One problem as column arithmetic from `top` down: its number, the top number, the sign and
// the number under it, both right-aligned, and the rule under them.
void ProblemGrid::paintColumnForm(QPainter& painter, const Problem& p, std::size_t index,
                                  qreal left, qreal top, qreal lineWidth) const {
    const std::optional<ColumnForm> form = ColumnFormOf(p);
    if (!form)
        return;
    const QFontMetricsF metrics(font_, painter.device());
    const qreal first = top + ascent_;
    const qreal second = first + lineHeight_;
    if (numbered_)
        painter.drawText(QPointF(left, first), NumberText(index));
    const qreal start = left + number_;
    const qreal right = left + cellWidth();
    const auto rightAligned = [&](int n, qreal baseline) {
        const QString text = QString::number(n);
        painter.drawText(QPointF(right - metrics.horizontalAdvance(text), baseline), text);
    };
    rightAligned(form->top, first);
    painter.drawText(QPointF(right - digits_ - 2 * gap_ - sign_, second),
                     FromUtf8(OperatorSymbol(form->op)));
    rightAligned(form->bottom, second);
    const qreal rule = second + descent_ + lineHeight_ * 0.15;
    const qreal from = std::max(start, right - digits_ - 2 * gap_ - sign_ - gap_);
    painter.fillRect(QRectF(from, rule, right - from, lineWidth), painter.pen().color());
}

int PrintedColumns(const std::vector<std::vector<Problem>>& sheets, int wanted, qreal points,
                   bool numbered, bool vertical) {
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    QPdfWriter writer(&nowhere);
    SetUpWorksheetPage(writer);
    return FitColumns(AllProblems(sheets), wanted, false, points, writer, writer.width(),
                      NumberedUpTo(sheets, numbered), vertical && FitColumnForm(sheets))
        .columns;
}

int WorksheetPageCount(const QPagedPaintDevice& device, const PrintedWorksheet& sheet) {
    return PrintLayout(device, sheet).pageCount();
}

void PaintWorksheet(QPagedPaintDevice& device, const PrintedWorksheet& sheet, int firstPage,
                    int lastPage) {
    PaintPages(device, PrintLayout(device, sheet), firstPage, lastPage);
}

void WriteWorksheetPdf(const QString& path, const PrintedWorksheet& sheet) {
    WritePdf(path, sheet.title, [&sheet](QPagedPaintDevice& writer) {
        SetUpWorksheetPage(writer);
        PaintWorksheet(writer, sheet);
    });
}

} // namespace tavrin
