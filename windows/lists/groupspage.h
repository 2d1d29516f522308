// Groups as they are laid out, on screen and on paper: each group a line "第 1 组：张三、李四…",
// the labels in one column and the names in columns of their own, and the printed pages (the
// groups under a title line) that the printout and the PDF share.
#pragma once

#include <QDate>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPointF;

namespace tavrin {

// The label of the group numbered `number` (from 1): "第 3 组："
QString GroupLabel(int number);
// One group as a line of plain text: "第 1 组：张三、李四"
QString GroupLine(int number, const QStringList& members);
// The groups as the big display shows them: a group of more than `namesPerLine` members goes
// on lines of as even lengths as may be, each with its group's label, so that every line fits a
// screen and says which group it is wherever it stands.
QStringList GroupDisplayLines(const std::vector<QStringList>& groups, int namesPerLine = 5);

// The groups laid out in a given width: the labels set to the right in the first column, the
// members after them in cells of one width, so that names stand under each other; a name much
// longer than most takes as many cells as it needs. A group with more members than fit in the
// width goes on in further lines, under its first member.
class GroupGrid {
public:
    // Measures with `font` as it is set on `device`.
    GroupGrid(std::vector<QStringList> groups, const QFont& font, const QPaintDevice* device);

    // Lays the grid out for lines `width` pixels wide.
    void setWidth(qreal width);

    // The lines the groups take at the width, and the height of one.
    int lineCount() const { return static_cast<int>(lines_.size()); }
    qreal lineHeight() const { return lineHeight_; }
    // The width of the widest line, and the width the grid needs for every group on one line.
    qreal contentWidth() const;
    qreal naturalWidth() const;
    // The cells of a line, their width, and the cells a member's name takes.
    int columns() const { return cellsPerLine_; }
    qreal cellWidth() const { return cell_; }
    int cellsOf(int group, int member) const;
    // The line a group starts on.
    int firstLineOf(int group) const;

    // Paints lines firstLine .. firstLine + count - 1 from `topLeft`, one every `pitch` pixels.
    void paint(QPainter& painter, const QPointF& topLeft, int firstLine, int count,
               qreal pitch) const;

private:
    struct Line {
        int group;
        int firstMember;
        int members;
        int cells; // the cells its members take
    };

    std::vector<QStringList> groups_;
    QFont font_;
    // Each member's name with its separator "、" (none after the last of its group), its width,
    // and the cells it takes.
    std::vector<std::vector<qreal>> widths_;
    std::vector<std::vector<int>> spans_;
    qreal labelWidth_ = 0;
    qreal cell_ = 0;
    qreal ascent_ = 0;
    qreal lineHeight_ = 0;
    int cellsPerLine_ = 1;
    std::vector<Line> lines_;
};

// What the printed groups show.
struct PrintedGroups {
    std::vector<QStringList> groups;
    QString listName; // the class list's name, or empty
    QDate date;
};

// The title line of the printed groups: "随机分组 · 三年二班 · 40 人 · 4 组"
QString PrintedGroupsTitle(const PrintedGroups& printed);

// How many pages the groups take on the device with its page layout as it stands.
int GroupsPageCount(const QPagedPaintDevice& device, const PrintedGroups& printed);

// Paints pages firstPage .. lastPage (counted from 1; 0 for the first or the last) on the
// device: the title line and the date on the first page, then the groups, each page numbered at
// its foot. The printout and the PDF set their pages up as the worksheet's (SetUpWorksheetPage).
// Throws Failure when the device cannot be painted on.
void PaintGroups(QPagedPaintDevice& device, const PrintedGroups& printed, int firstPage = 0,
                 int lastPage = 0);

// Writes the groups as an A4 PDF through the save helper (savefile.h), once the whole document
// is made. Throws its EFCreateError or EWriteError.
void WriteGroupsPdf(const QString& path, const PrintedGroups& printed);

} // namespace tavrin
