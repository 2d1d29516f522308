// The window 随机分组: the people of the open class list (or the numbers of the entries) cut
// into random groups by number of groups or by people per group, the groups shown in aligned
// columns, and the commands that form new groups, copy them, print them, export them as a PDF
// and put them on the big display. Forming groups changes neither the record nor its memory.
#pragma once

#include "groupingsettings.h"
#include "press.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class GroupsWindow;
}

namespace tavrin {

class DialogSeam;
struct PrintedGroups;

class GroupsWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupsWindow)

public:
    // `members` are the people to group, in the list's order: names, or the numbers' texts when
    // no list is open; `listName` is the list's name, or empty. The window reads its settings
    // and forms its first groups at once. `dialogs` answers the print and export dialogs and
    // shows the failure report; it must outlive the window.
    GroupsWindow(DialogSeam& dialogs, QStringList members, QString listName = QString(),
                 QWidget* parent = nullptr);
    ~GroupsWindow() override;

    // Other people to group (another list was opened): new groups are formed at once.
    void setMembers(QStringList members, QString listName = QString());

    // Shows the window, brings it to the front and gives it the keyboard.
    void open();

    // The settings as the window's controls hold them.
    records::GroupingSettings settings() const;
    // The groups shown, as the members' places in the list given, each in the list's order.
    const std::vector<std::vector<std::size_t>>& groups() const { return groups_; }
    // Each group as a line, "第 1 组：张三、李四".
    QStringList groupLines() const;

signals:
    // 大屏显示: the groups' lines are to be shown on the big display.
    void bigDisplayRequested(const QStringList& lines);

private:
    void settingsChange();
    void regroupClick();
    void copyingClick();
    void printingClick();
    void exportingClick();
    void bigDisplayClick();

    void formGroups();
    void showCountRange();
    void showNotice(const QString& text);
    std::vector<QStringList> groupNames() const;
    PrintedGroups printed() const;
    QString suggestedPdfName() const;

    std::unique_ptr<Ui::GroupsWindow> ui;
    DialogSeam& dialogs_;
    QStringList members_;
    QString listName_;
    std::vector<std::vector<std::size_t>> groups_;
    // What the window says about the groups formed, kept while other notices come and go.
    QString groupsNotice_;
};

// The numbers the entries of `request` admit, as members to group; nothing when the entries
// are refused or admit too many, which is said over `over`.
std::optional<QStringList> GroupMembersOfEntries(DialogSeam& dialogs, QWidget* over,
                                                 const PressRequest& request);

} // namespace tavrin
