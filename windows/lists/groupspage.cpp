// Measuring and painting the groups' lines, and paginating the printed groups on any paged
// device with the worksheet's page set-up and faces, so that the printout and the PDF are the
// same pages.
#include "groupspage.h"

#include "failures.h"
#include "printing.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tavrin {

namespace {

const QString kSeparator = QStringLiteral("、");

// Sizes on paper, in points.
constexpr qreal kGroupPoints = 14;
constexpr qreal kTitlePoints = 18;
constexpr qreal kInfoPoints = 12;
constexpr qreal kFooterPoints = 9;
// Lines of a group apart by a little more than a line; groups by more again.
constexpr qreal kPrintedPitch = 1.6;

// Converts millimetres to device pixels using the vertical logical resolution: 3 mm at 600 dpi is
// 3 × 600 / 25.4 ≈ 70.9.
qreal Mm(const QPaintDevice& device, qreal mm) {
    return mm * device.logicalDpiY() / 25.4;
}

// The printed groups on one device: its fonts, measures and pages.
class PrintLayout {
public:
    // printed_ is held by reference, so the groups must outlive the layout. The grid takes its own
    // copy of them, is measured on the device, and is then fitted to the page width.
    PrintLayout(const QPaintDevice& device, const PrintedGroups& printed)
        : printed_(printed), width_(device.width()), height_(device.height()),
          grid_(printed.groups, SheetFont(kGroupPoints), &device),
          title_(SheetFont(kTitlePoints, true)), info_(SheetFont(kInfoPoints)),
          footer_(SheetFont(kFooterPoints)), space_(Mm(device, 3)) {
        grid_.setWidth(width_);
        const QFontMetricsF title(title_, &device);
        const QFontMetricsF info(info_, &device);
        const QFontMetricsF footer(footer_, &device);
        titleLine_ = title.lineSpacing();
        infoLine_ = info.lineSpacing();
        footerLine_ = footer.lineSpacing();
        // The title block is the title, a gap and the date line, followed by three more gaps: one
        // above the rule and two below it.
        titleBlock_ = titleLine_ + space_ + infoLine_ + 3 * space_;
        footerBlock_ = footerLine_ + space_;
        pitch_ = grid_.lineHeight() * kPrintedPitch;
        paginate();
    }

    int pageCount() const { return static_cast<int>(pages_.size()); }

    void paintPage(QPainter& painter, int page) const {
        // Pages are numbered from 1. Only the first page carries the title, date and rule, and its
        // lines start below the title block.
        const auto [firstLine, lines] = pages_[static_cast<std::size_t>(page - 1)];
        qreal top = 0;
        if (page == 1) {
            painter.setFont(title_);
            painter.drawText(QRectF(0, 0, width_, titleLine_), Qt::AlignHCenter | Qt::AlignTop,
                             PrintedGroupsTitle(printed_));
            painter.setFont(info_);
            painter.drawText(QRectF(0, titleLine_ + space_, width_, infoLine_),
                             Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("日期：") + printed_.date.toString(u"yyyy年M月d日"));
            const qreal rule = titleLine_ + space_ + infoLine_ + space_;
            painter.drawLine(QPointF(0, rule), QPointF(width_, rule));
            top = titleBlock_;
        }
        grid_.paint(painter, QPointF(0, top), firstLine, lines, pitch_);
        painter.setFont(footer_);
        painter.drawText(QRectF(0, height_ - footerLine_, width_, footerLine_),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pageCount()));
    }

private:
    // Pages of whole lines; a group is split over two pages only when it is longer than one.
    void paginate() {
        const auto fit = [this](qreal room) {
            // Gives the whole lines that fit in a room, but never fewer than one, so each page
            // takes at least one line and the loop always ends.
            return std::max(1, static_cast<int>(std::floor(room / pitch_)));
        };
        // With a height of 1000, a title block of 150, a footer block of 50 and a pitch of 40, the
        // first page holds 20 lines and each later page holds 23.
        const int firstRoom = fit(height_ - footerBlock_ - titleBlock_);
        const int nextRoom = fit(height_ - footerBlock_);
        int line = 0;
        const int total = grid_.lineCount();
        std::vector<int> starts; // the lines groups start on
        for (int g = 0; g < static_cast<int>(printed_.groups.size()); ++g)
            starts.push_back(grid_.firstLineOf(g));
        // The loop runs at least once, so an empty list of groups still gives one page with its
        // title and footer; the break then ends it.
        while (line < total || pages_.empty()) {
            const int room = pages_.empty() ? firstRoom : nextRoom;
            int end = std::min(total, line + room);
            if (end < total) {
                // A group that would be cut goes to the next page whole, when it fits on one
                // and something is left on this one.
                const auto cut = std::upper_bound(starts.begin(), starts.end(), end) - 1;
                const int cutEnd = cut + 1 == starts.end() ? total : *(cut + 1);
                // *cut > line keeps the page from being left empty, and *cut < end skips a group
                // that already starts on the next page. A group longer than nextRoom is split
                // where the room runs out.
                if (*cut > line && *cut < end && cutEnd - *cut <= nextRoom)
                    end = *cut;
            }
            pages_.push_back({line, end - line});
            line = end;
            if (total == 0)
                break;
        }
    }

    const PrintedGroups& printed_;
    qreal width_;
    qreal height_;
    GroupGrid grid_;
    QFont title_;
    QFont info_;
    QFont footer_;
    qreal space_;
    qreal titleLine_ = 0;
    qreal infoLine_ = 0;
    qreal footerLine_ = 0;
    qreal titleBlock_ = 0;
    qreal footerBlock_ = 0;
    qreal pitch_ = 0;
    std::vector<std::pair<int, int>> pages_; // first line, line count
};

} // namespace

QString GroupLabel(int number) {
    return QStringLiteral("第 %1 组：").arg(number);
}

QString GroupLine(int number, const QStringList& members) {
    return GroupLabel(number) + members.join(kSeparator);
}

// Each group is split into as few lines as hold namesPerLine names, with the names spread evenly
// and the longer parts last. Seven names at three a line give cuts at 0, 2, 4 and 7, so parts of
// 2, 2 and 3. An empty group still gives one line with its label alone. namesPerLine must be above
// zero.
QStringList GroupDisplayLines(const std::vector<QStringList>& groups, int namesPerLine) {
    QStringList lines;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const QStringList& members = groups[g];
        const qsizetype count = std::max<qsizetype>(1, members.size());
        const qsizetype parts = (count + namesPerLine - 1) / namesPerLine;
        for (qsizetype p = 0; p < parts; ++p) {
            const qsizetype from = count * p / parts;
            const qsizetype to = count * (p + 1) / parts;
            lines << GroupLine(static_cast<int>(g) + 1, members.mid(from, to - from));
        }
    }
    return lines;
}

GroupGrid::GroupGrid(std::vector<QStringList> groups, const QFont& font, const QPaintDevice* device)
    : groups_(std::move(groups)), font_(font) {
    const QFontMetricsF metrics(font_, device);
    ascent_ = metrics.ascent();
    lineHeight_ = metrics.height();
    const qreal separator = metrics.horizontalAdvance(kSeparator);
    std::vector<qreal> all;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        // Measures the widest label, which indents every line, and each name, adding the separator
        // to every name but the group's last.
        labelWidth_ = std::max(labelWidth_, metrics.horizontalAdvance(GroupLabel(int(g) + 1)));
        std::vector<qreal> widths;
        for (qsizetype m = 0; m < groups_[g].size(); ++m)
            widths.push_back(metrics.horizontalAdvance(groups_[g][m]) +
                             (m + 1 < groups_[g].size() ? separator : 0));
        all.insert(all.end(), widths.begin(), widths.end());
        widths_.push_back(std::move(widths));
    }
    // A cell holds the widest of the usual names (up to twice the median), and a blank
    // between it and the next.
    qreal usual = 0;
    // usual is the widest name no wider than twice the median (the upper median for an even
    // count). For widths of 30, 32, 34, 40 and 200, usual is 40, so one long name does not widen
    // every cell. A cell is never narrower than two CJK characters and then adds a blank.
    if (!all.empty()) {
        std::vector<qreal> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        const qreal median = sorted[sorted.size() / 2];
        for (const qreal width : sorted) {
            if (width <= median * 2)
                usual = width;
        }
    }
    cell_ = std::max(usual, metrics.horizontalAdvance(QStringLiteral("一二"))) +
            metrics.horizontalAdvance(u' ');
    for (const auto& widths : widths_) {
        std::vector<int> spans;
        for (const qreal width : widths)
            spans.push_back(std::max(1, static_cast<int>(std::ceil(width / cell_ - 1e-9))));
        spans_.push_back(std::move(spans));
    }
    // An unbounded width lays every group on one line until a real width is set.
    setWidth(std::numeric_limits<qreal>::max());
}

void GroupGrid::setWidth(qreal width) {
    // No more cells than the longest group takes, and as many as fit.
    int most = 1;
    for (const auto& spans : spans_)
        most = std::max(most, std::accumulate(spans.begin(), spans.end(), 0));
    const qreal room = (width - labelWidth_) / cell_;
    // Comparing room with most before flooring keeps the constructor's unbounded room from being
    // cast to int. The clamp keeps at least one cell even when the labels leave no room.
    cellsPerLine_ = std::clamp(room >= most ? most : static_cast<int>(std::floor(room)), 1, most);
    lines_.clear();
    for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
        const auto& spans = spans_[static_cast<std::size_t>(g)];
        Line line{g, 0, 0, 0};
        for (int m = 0; m < static_cast<int>(spans.size()); ++m) {
            const int span = spans[static_cast<std::size_t>(m)];
            // A name starts a new line when it would overflow this one, unless it is the first on
            // its line, so an over-wide name still gets a line of its own. With 5 cells a line,
            // spans of 2, 2, 2 and 1 give lines of 2 + 2 and 2 + 1 cells.
            if (line.members > 0 && line.cells + span > cellsPerLine_) {
                lines_.push_back(line);
                line = {g, m, 0, 0};
            }
            ++line.members;
            line.cells += span;
        }
        // Each group's last line is always pushed, so even an empty group has one line with no
        // members.
        lines_.push_back(line);
    }
}

qreal GroupGrid::contentWidth() const {
    // This is the width the lines take at the current setting, whereas naturalWidth gives the
    // width with each group on one line.
    int widest = 0;
    for (const Line& line : lines_)
        widest = std::max(widest, line.cells);
    return labelWidth_ + widest * cell_;
}

qreal GroupGrid::naturalWidth() const {
    int most = 0;
    for (const auto& spans : spans_)
        most = std::max(most, std::accumulate(spans.begin(), spans.end(), 0));
    return labelWidth_ + most * cell_;
}

int GroupGrid::cellsOf(int group, int member) const {
    return spans_[static_cast<std::size_t>(group)][static_cast<std::size_t>(member)];
}

int GroupGrid::firstLineOf(int group) const {
    for (int i = 0; i < lineCount(); ++i) {
        if (lines_[static_cast<std::size_t>(i)].group == group)
            return i;
    }
    // Every group has at least one line, so this end value only comes back for a group number out
    // of range.
    return lineCount();
}

void GroupGrid::paint(QPainter& painter, const QPointF& topLeft, int firstLine, int count,
                      qreal pitch) const {
    painter.setFont(font_);
    const QFontMetricsF metrics(font_, painter.device());
    const int last = std::min(lineCount(), firstLine + count);
    for (int i = std::max(0, firstLine); i < last; ++i) {
        const Line& line = lines_[static_cast<std::size_t>(i)];
        // The font's height is centred in the pitch: with a pitch of 40 and a height of 25, each
        // baseline lies 7.5 plus the ascent below the top of its line.
        const qreal baseline =
            topLeft.y() + (i - firstLine) * pitch + (pitch - lineHeight_) / 2 + ascent_;
        // The label is drawn right-aligned against labelWidth_, on a group's first line only;
        // later lines leave that column blank so the names line up.
        if (line.firstMember == 0) {
            const QString label = GroupLabel(line.group + 1);
            painter.drawText(
                QPointF(topLeft.x() + labelWidth_ - metrics.horizontalAdvance(label), baseline),
                label);
        }
        const QStringList& members = groups_[static_cast<std::size_t>(line.group)];
        const auto& spans = spans_[static_cast<std::size_t>(line.group)];
        qreal x = topLeft.x() + labelWidth_;
        for (int m = line.firstMember; m < line.firstMember + line.members; ++m) {
            const bool lastOne = m + 1 == members.size();
            painter.drawText(QPointF(x, baseline), lastOne ? members[m] : members[m] + kSeparator);
            // The next name starts a whole number of cells further on, not where this one ends, so
            // the names fall into columns.
            x += spans[static_cast<std::size_t>(m)] * cell_;
        }
    }
}

QString PrintedGroupsTitle(const PrintedGroups& printed) {
    qsizetype people = 0;
    for (const QStringList& group : printed.groups)
        people += group.size();
    // The title reads 随机分组 · list name · N 人 · M 组, with the list name left out when it is empty.
    QStringList parts{QStringLiteral("随机分组")};
    if (!printed.listName.isEmpty())
        parts << printed.listName;
    parts << QStringLiteral("%1 人").arg(people)
          << QStringLiteral("%1 组").arg(printed.groups.size());
    return parts.join(QStringLiteral(" · "));
}

int GroupsPageCount(const QPagedPaintDevice& device, const PrintedGroups& printed) {
    // A whole layout is built to count the pages and built again to paint them; both are measured
    // on the same device, so the counts agree.
    return PrintLayout(device, printed).pageCount();
}

void PaintGroups(QPagedPaintDevice& device, const PrintedGroups& printed, int firstPage,
                 int lastPage) {
    PaintPages(device, PrintLayout(device, printed), firstPage, lastPage);
}

void WriteGroupsPdf(const QString& path, const PrintedGroups& printed) {
    WritePdf(path, PrintedGroupsTitle(printed), [&printed](QPagedPaintDevice& writer) {
        // The worksheet page set-up is applied before painting, so the PDF is laid out on the same
        // page as a printout set up the same way.
        SetUpWorksheetPage(writer);
        PaintGroups(writer, printed);
    });
}

} // namespace tavrin
