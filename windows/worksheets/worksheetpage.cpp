// Laying out worksheet problems in aligned columns, and paginating and painting the printed
// worksheet on any paged device, so that the printout and the PDF are the same pages.
#include "worksheetpage.h"

#include "failures.h"
#include "printing.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Sizes on paper, in points.
constexpr qreal kProblemPoints = 14;
constexpr qreal kAnswerPoints = 11;
constexpr qreal kTitlePoints = 18;
constexpr qreal kInfoPoints = 12;
constexpr qreal kHeadingPoints = 16;
constexpr qreal kFooterPoints = 9;
// Row pitch in lines: room to write an answer in, and a compact answer list.
constexpr qreal kProblemPitch = 1.9;
constexpr qreal kAnswerPitch = 1.45;
// The widest a problem may be in its column before its font is made smaller.
constexpr qreal kColumnFill = 0.92;
constexpr qreal kMarginMm = 15;

qreal Mm(const QPaintDevice& device, qreal mm) {
    return mm * device.logicalDpiY() / 25.4;
}

// A grid whose problems fit their columns on a page `width` wide, smaller than `points` when
// the widest problem would not.
ProblemGrid FittedGrid(const PrintedWorksheet& sheet, bool answers, qreal points,
                       const QPaintDevice& device, qreal width) {
    ProblemGrid grid(sheet.problems, sheet.columns, answers, SheetFont(points), &device);
    const qreal room = width / grid.columns() * kColumnFill;
    if (grid.cellWidth() <= room || grid.cellWidth() <= 0)
        return grid;
    return ProblemGrid(sheet.problems, sheet.columns, answers,
                       SheetFont(points * room / grid.cellWidth()), &device);
}

// One printed page: problem rows or answer rows.
struct PageSpan {
    bool answers;
    int firstRow;
    int rows;
};

// The printed worksheet on one device: its fonts, measures and pages.
class PrintLayout {
public:
    PrintLayout(const QPaintDevice& device, const PrintedWorksheet& sheet)
        : sheet_(sheet), width_(device.width()), height_(device.height()),
          problems_(FittedGrid(sheet, false, kProblemPoints, device, width_)),
          answers_(FittedGrid(sheet, true, kAnswerPoints, device, width_)),
          title_(SheetFont(kTitlePoints, true)), info_(SheetFont(kInfoPoints)),
          heading_(SheetFont(kHeadingPoints, true)), footer_(SheetFont(kFooterPoints)),
          space_(Mm(device, 3)), blank_(Mm(device, 35)) {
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
        problemPitch_ = problems_.lineHeight() * kProblemPitch;
        answerPitch_ = answers_.lineHeight() * kAnswerPitch;
        paginate();
    }

    int pageCount() const { return static_cast<int>(pages_.size()); }

    void paintPage(QPainter& painter, int page) const {
        const PageSpan& span = pages_[static_cast<std::size_t>(page - 1)];
        qreal top = 0;
        if (!span.answers && span.firstRow == 0) {
            paintTitle(painter);
            top = titleBlock_;
        } else if (span.answers) {
            painter.setFont(heading_);
            painter.drawText(QRectF(0, 0, width_, headingLine_), Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("答案"));
            top = headingBlock_;
        }
        const ProblemGrid& grid = span.answers ? answers_ : problems_;
        const qreal pitch = span.answers ? answerPitch_ : problemPitch_;
        grid.paint(painter, QRectF(0, top, width_, height_ - footerBlock_ - top), span.firstRow,
                   span.rows, pitch);
        painter.setFont(footer_);
        painter.drawText(QRectF(0, height_ - footerLine_, width_, footerLine_),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pageCount()));
    }

private:
    void paginate() {
        const auto fit = [](qreal room, qreal pitch) {
            return std::max(1, static_cast<int>(std::floor(room / pitch)));
        };
        const int firstRows = fit(height_ - footerBlock_ - titleBlock_, problemPitch_);
        const int nextRows = fit(height_ - footerBlock_, problemPitch_);
        const int answerRows = fit(height_ - footerBlock_ - headingBlock_, answerPitch_);
        for (int row = 0; row < problems_.rows();) {
            const int rows = std::min(row == 0 ? firstRows : nextRows, problems_.rows() - row);
            pages_.push_back({false, row, rows});
            row += rows;
        }
        for (int row = 0; row < answers_.rows();) {
            const int rows = std::min(answerRows, answers_.rows() - row);
            pages_.push_back({true, row, rows});
            row += rows;
        }
    }

    // "口算题" over the date and the blanks for the name and the time taken, then a rule.
    void paintTitle(QPainter& painter) const {
        painter.setFont(title_);
        painter.drawText(QRectF(0, 0, width_, titleLine_), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("口算题"));
        painter.setFont(info_);
        const QFontMetricsF info(info_, painter.device());
        const qreal baseline = titleLine_ + space_ + info.ascent();
        const QString date = QStringLiteral("日期：") + sheet_.date.toString(u"yyyy年M月d日");
        painter.drawText(QPointF(0, baseline), date);
        // Each blank is a line to write on, after its caption.
        const auto blank = [&](qreal right, const QString& caption) {
            const qreal start = right - blank_;
            painter.drawText(QPointF(start - info.horizontalAdvance(caption), baseline), caption);
            painter.drawLine(QPointF(start, baseline + info.descent()),
                             QPointF(right, baseline + info.descent()));
        };
        blank(width_ * 0.68, QStringLiteral("姓名："));
        blank(width_, QStringLiteral("用时："));
        const qreal rule = titleLine_ + space_ + infoLine_ + space_;
        painter.drawLine(QPointF(0, rule), QPointF(width_, rule));
    }

    const PrintedWorksheet& sheet_;
    qreal width_;
    qreal height_;
    ProblemGrid problems_;
    ProblemGrid answers_;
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
    qreal problemPitch_ = 0;
    qreal answerPitch_ = 0;
    std::vector<PageSpan> pages_;
};

} // namespace

QFont SheetFont(qreal points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("SimHei")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

ProblemGrid::ProblemGrid(std::vector<Problem> problems, int columns, bool answers,
                         const QFont& font, const QPaintDevice* device)
    : problems_(std::move(problems)), columns_(std::max(1, columns)), answers_(answers),
      font_(font) {
    const QFontMetricsF metrics(font_, device);
    gap_ = metrics.horizontalAdvance(u' ');
    equals_ = metrics.horizontalAdvance(u'=');
    ascent_ = metrics.ascent();
    lineHeight_ = metrics.height();
    for (const Problem& p : problems_) {
        mostOperands_ = std::max(mostOperands_, p.operandCount);
        for (int i = 0; i < p.operandCount; ++i) {
            const auto at = static_cast<std::size_t>(i);
            number_ = std::max(number_, metrics.horizontalAdvance(QString::number(p.operands[at])));
            if (i > 0)
                sign_ = std::max(sign_, metrics.horizontalAdvance(
                                            FromUtf8(OperatorSymbol(p.operators[at - 1]))));
        }
        if (answers_)
            answer_ = std::max(answer_, metrics.horizontalAdvance(QString::number(p.answer)));
    }
}

int ProblemGrid::rows() const {
    const auto count = static_cast<int>(problems_.size());
    return (count + columns_ - 1) / columns_;
}

qreal ProblemGrid::cellWidth() const {
    if (problems_.empty())
        return 0;
    qreal width = number_ + (mostOperands_ - 1) * (gap_ + sign_ + gap_ + number_) + gap_ + equals_;
    if (answers_)
        width += gap_ + answer_;
    return width;
}

void ProblemGrid::paint(QPainter& painter, const QRectF& area, int firstRow, int rowCount,
                        qreal pitch) const {
    painter.setFont(font_);
    const QFontMetricsF metrics(font_, painter.device());
    const qreal columnWidth = area.width() / columns_;
    const int lastRow = std::min(rows(), firstRow + rowCount);
    for (int row = std::max(0, firstRow); row < lastRow; ++row) {
        const qreal baseline =
            area.top() + (row - firstRow) * pitch + (pitch - lineHeight_) / 2 + ascent_;
        for (int column = 0; column < columns_; ++column) {
            const auto index = static_cast<std::size_t>(row * columns_ + column);
            if (index >= problems_.size())
                return;
            const Problem& p = problems_[index];
            qreal x = area.left() + column * columnWidth;
            const auto number = [&](int value) {
                const QString text = QString::number(value);
                painter.drawText(QPointF(x + number_ - metrics.horizontalAdvance(text), baseline),
                                 text);
                x += number_;
            };
            // A sign is set with its blanks on both sides, so that the text read back from a
            // printout has its words apart however the numbers beside it are aligned.
            const auto centred = [&](const QString& text, qreal width) {
                const qreal left = x + gap_ + (width - metrics.horizontalAdvance(text)) / 2;
                painter.drawText(QPointF(left - gap_, baseline), u' ' + text + u' ');
                x += gap_ + width + gap_;
            };
            number(p.operands[0]);
            for (int i = 1; i < p.operandCount; ++i) {
                const auto at = static_cast<std::size_t>(i);
                centred(FromUtf8(OperatorSymbol(p.operators[at - 1])), sign_);
                number(p.operands[at]);
            }
            centred(QStringLiteral("="), equals_);
            if (answers_)
                painter.drawText(QPointF(x, baseline), QString::number(p.answer));
        }
    }
}

void SetUpWorksheetPage(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
}

int WorksheetPageCount(const QPagedPaintDevice& device, const PrintedWorksheet& sheet) {
    return PrintLayout(device, sheet).pageCount();
}

void PaintWorksheet(QPagedPaintDevice& device, const PrintedWorksheet& sheet, int firstPage,
                    int lastPage) {
    PaintPages(device, PrintLayout(device, sheet), firstPage, lastPage);
}

void WriteWorksheetPdf(const QString& path, const PrintedWorksheet& sheet) {
    WritePdf(path, QStringLiteral("口算题"), [&sheet](QPagedPaintDevice& writer) {
        SetUpWorksheetPage(writer);
        PaintWorksheet(writer, sheet);
    });
}

} // namespace tavrin
