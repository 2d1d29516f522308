// The groups window: has its settings read and remembered, has the generation library form the
// groups with a press generator of their own, shows them, and routes copying, printing,
// exporting and the big display.
#include "groupswindow.h"
#include "ui_groupswindow.h"

#include "dialogs.h"
#include "engine.h"
#include "fonts.h"
#include "groupingsettings.h"
#include "groups.h"
#include "groupspage.h"
#include "guard.h"
#include "printing.h"
#include "random.h"
#include "textcodec.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>

namespace tavrin {

namespace {

// Dark red for the notice label's text.
const QColor kNoticeColour(128, 0, 0);

} // namespace

GroupsWindow::GroupsWindow(DialogSeam& dialogs, QStringList members, QString listName,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::GroupsWindow>()), dialogs_(dialogs),
      members_(std::move(members)), listName_(std::move(listName)) {
    ui->setupUi(this);
    ui->groupsview->setDialogs(&dialogs_);
    // Like the worksheet window: closing it hides it, and it does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(PixelFont(Face::SansSerif, 13));
    // The view gets its own font explicitly, so the window's 13-pixel font does not reach it.
    ui->groupsview->setFont(PixelFont(Face::Hei, 20));
    QPalette notice = ui->notice->palette();
    notice.setColor(QPalette::WindowText, kNoticeColour);
    ui->notice->setPalette(notice);

    // The mode is checked and its range set before the value, so the stored count is clamped to
    // the right mode's range. The signals are connected only below, so restoring neither writes
    // the settings back nor forms groups.
    const records::GroupingSettings stored = records::ReadGroupingSettings();
    (stored.mode == GroupingMode::Size ? ui->bysize : ui->bygroups)->setChecked(true);
    showCountRange();
    ui->countbox->setValue(stored.count);

    // The shortcuts act at once, as the buttons' clicks do (a button's own shortcut would
    // animate the click first).
    const auto shortcut = [this](QPushButton* button, const QKeySequence& keys) {
        // The action belongs to the window, so its shortcut works wherever the focus is in it. The
        // enabled check keeps a disabled command from running through its keys.
        auto* action = new QAction(this);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, button, [button] {
            if (button->isEnabled())
                emit button->clicked();
        });
        addAction(action);
    };
    shortcut(ui->regroup, QKeySequence(Qt::CTRL | Qt::Key_R));
    shortcut(ui->copying, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    shortcut(ui->printing, QKeySequence(Qt::CTRL | Qt::Key_P));
    shortcut(ui->exporting, QKeySequence(Qt::CTRL | Qt::Key_E));

    // A switch between the two modes toggles bygroups either way, so this one connection fires
    // once per change.
    connect(ui->bygroups, &QRadioButton::toggled, this, &GroupsWindow::settingsChange);
    connect(ui->countbox, &QSpinBox::valueChanged, this, &GroupsWindow::settingsChange);
    connect(ui->regroup, &QPushButton::clicked, this, &GroupsWindow::regroupClick);
    connect(ui->copying, &QPushButton::clicked, this, &GroupsWindow::copyingClick);
    connect(ui->printing, &QPushButton::clicked, this, &GroupsWindow::printingClick);
    connect(ui->exporting, &QPushButton::clicked, this, &GroupsWindow::exportingClick);
    connect(ui->bigdisplay, &QPushButton::clicked, this, &GroupsWindow::bigDisplayClick);

    // The groups are formed before the size is worked out, so naturalWidth and heightAt measure
    // the real lines.
    formGroups();
    // Wide enough to show every group on a line of its own and tall enough for all the lines,
    // where the screen allows.
    const int frame = 2 * ui->groupsarea->frameWidth();
    const QMargins margins = layout()->contentsMargins();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize hint = sizeHint();
    const QSize room = screen() ? screen()->availableGeometry().size() * 9 / 10 : QSize(1024, 768);
    // around is what the scroll area adds to the view's width: its frame, the layout's side
    // margins and a vertical scroll bar.
    const int around = frame + margins.left() + margins.right() + bar;
    // For example, a natural width of 600 plus 40 around, against a hint of 500, gives 640, capped
    // at nine tenths of the screen.
    const int width =
        std::min(room.width(), std::max(hint.width(), ui->groupsview->naturalWidth() + around));
    // The window's hint, with the scroll area's own hint replaced by the view's height at the
    // chosen width.
    const int height = hint.height() - ui->groupsarea->sizeHint().height() + frame +
                       ui->groupsview->heightAt(width - around);
    const QSize size(width, std::min(room.height(), height));
    resize(size.expandedTo(QSize(560, 360)));
}

GroupsWindow::~GroupsWindow() = default;

// The old groups are indices into the old members, so new groups must be formed at once.
void GroupsWindow::setMembers(QStringList members, QString listName) {
    members_ = std::move(members);
    listName_ = std::move(listName);
    formGroups();
}

void GroupsWindow::open() {
    show();
    raise();
    activateWindow();
}

records::GroupingSettings GroupsWindow::settings() const {
    return {ui->bysize->isChecked() ? GroupingMode::Size : GroupingMode::Groups,
            ui->countbox->value()};
}

QStringList GroupsWindow::groupLines() const {
    QStringList lines;
    const std::vector<QStringList> names = groupNames();
    for (std::size_t g = 0; g < names.size(); ++g)
        lines << GroupLine(static_cast<int>(g) + 1, names[g]);
    return lines;
}

// The range and suffix follow the mode first. The settings are written on every change before new
// groups are formed.
void GroupsWindow::settingsChange() {
    Guarded(dialogs_, this, [this] {
        showCountRange();
        records::WriteGroupingSettings(settings());
        formGroups();
    });
}

void GroupsWindow::regroupClick() {
    Guarded(dialogs_, this, [this] { formGroups(); });
}

void GroupsWindow::copyingClick() {
    Guarded(dialogs_, this, [this] {
        QString text;
        for (const QString& line : groupLines())
            text += line + u'\n';
        QGuiApplication::clipboard()->setText(text);
        showNotice(QStringLiteral("已复制。"));
    });
}

void GroupsWindow::printingClick() {
    Guarded(dialogs_, this, [this] {
        QPrinter printer(QPrinter::HighResolution);
        // The page setup comes before GroupsPageCount, so the print dialog is offered the page
        // count of the layout that will be printed.
        SetUpWorksheetPage(printer);
        printer.setDocName(QStringLiteral("随机分组"));
        const PrintedGroups page = printed();
        if (!dialogs_.choosePrinter(this, printer, GroupsPageCount(printer, page)))
            return;
        const bool range = printer.printRange() == QPrinter::PageRange;
        // Without a chosen range, 0 and 0 ask PaintGroups for every page.
        PaintGroups(printer, page, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    });
}

void GroupsWindow::exportingClick() {
    Guarded(dialogs_, this, [this] {
        const QString path = dialogs_.getPdfSaveFileName(this, suggestedPdfName());
        // An empty path means the save dialog was cancelled.
        if (path.isEmpty())
            return;
        WriteGroupsPdf(path, printed());
        showNotice(QStringLiteral("已导出：") + QDir::toNativeSeparators(path));
    });
}

void GroupsWindow::bigDisplayClick() {
    Guarded(dialogs_, this, [this] { emit bigDisplayRequested(GroupDisplayLines(groupNames())); });
}

// Forms new groups from the settings with a generator fresh from the system's entropy, or says
// why there are none, and shows them; the commands on groups are there only while there are.
void GroupsWindow::formGroups() {
    const records::GroupingSettings s = settings();
    const auto people = static_cast<std::size_t>(members_.size());
    const std::size_t count = GroupCount(s.mode, static_cast<std::size_t>(s.count), people);
    // GroupCount gives 0 when there is no one to group. The groups are then cleared and the notice
    // says so.
    if (count == 0) {
        groups_.clear();
        groupsNotice_ = QStringLiteral("没有可以分组的人。");
    } else {
        PressGenerator generator = PressGenerator::FromEntropy();
        groups_ = FormGroups(people, count, generator);
        const std::vector<std::size_t> sizes = GroupSizes(people, count);
        // The code takes the first size as the largest and the last as the smallest. Sizes of 7
        // and 6 give "每组 6 或 7 人。", equal sizes a single number.
        const std::size_t largest = sizes.front();
        const std::size_t smallest = sizes.back();
        QString notice = (listName_.isEmpty() ? QString() : listName_ + u' ') +
                         QStringLiteral("共 %1 人，").arg(people);
        // This is said only in the by-groups mode, when GroupCount gave fewer groups than were
        // asked for.
        if (s.mode == GroupingMode::Groups && count < static_cast<std::size_t>(s.count))
            notice += QStringLiteral("不够分成 %1 组：").arg(s.count);
        notice += QStringLiteral("分成 %1 组，每组 ").arg(count);
        notice += largest == smallest ? QStringLiteral("%1 人。").arg(largest)
                                      : QStringLiteral("%1 或 %2 人。").arg(smallest).arg(largest);
        groupsNotice_ = notice;
    }
    ui->groupsview->setGroups(groupNames());
    // The commands are enabled only while there are groups. The empty notice drops any earlier
    // message such as 已复制 and leaves the groups notice.
    for (QWidget* command : {ui->regroup, ui->copying, ui->printing, ui->exporting, ui->bigdisplay})
        command->setEnabled(!groups_.empty());
    showNotice(QString());
}

void GroupsWindow::showCountRange() {
    const GroupingMode mode = ui->bysize->isChecked() ? GroupingMode::Size : GroupingMode::Groups;
    // The blocker keeps a value clamped by the new range from emitting valueChanged and calling
    // settingsChange again.
    const QSignalBlocker quiet(ui->countbox);
    ui->countbox->setRange(LowestCount(mode), HighestCount(mode));
    ui->countbox->setSuffix(mode == GroupingMode::Groups ? QStringLiteral(" 组")
                                                         : QStringLiteral(" 人"));
}

void GroupsWindow::showNotice(const QString& text) {
    QString shown = groupsNotice_;
    // The groups notice stays on top, and a passing message goes on the line below it.
    if (!shown.isEmpty() && !text.isEmpty())
        shown += u'\n';
    ui->notice->setText(shown + text);
}

std::vector<QStringList> GroupsWindow::groupNames() const {
    std::vector<QStringList> names;
    for (const std::vector<std::size_t>& group : groups_) {
        QStringList members;
        for (const std::size_t member : group)
            members << members_[static_cast<qsizetype>(member)];
        names.push_back(std::move(members));
    }
    return names;
}

PrintedGroups GroupsWindow::printed() const {
    return {groupNames(), listName_, QDate::currentDate()};
}

QString GroupsWindow::suggestedPdfName() const {
    QStringList parts{QStringLiteral("随机分组")};
    if (!listName_.isEmpty())
        parts << listName_;
    parts << QDate::currentDate().toString(Qt::ISODate);
    // For example "随机分组-三年二班-" followed by the ISO date and ".pdf"; the list's part is left out
    // when the name is empty.
    return parts.join(u'-') + QStringLiteral(".pdf");
}

std::optional<QStringList> GroupMembersOfEntries(DialogSeam& dialogs, QWidget* over,
                                                 const PressRequest& request) {
    SetMembersOutcome outcome =
        SetMembers(request.minimum, request.maximum, request.precision, request.separator);
    // A refused entry is shown with the general warning title and its message. A range with too
    // many numbers reports their count against kMostGrouped. Anything else is the list of numbers'
    // texts.
    if (const auto* warning = std::get_if<WarningKind>(&outcome)) {
        dialogs.showMessage(over, QMessageBox::Warning, records::FromUtf8(kWarningTitle),
                            records::FromUtf8(WarningMessage(*warning)));
        return std::nullopt;
    }
    if (const auto* tooMany = std::get_if<TooManyToGroup>(&outcome)) {
        dialogs.showMessage(over, QMessageBox::Warning, QStringLiteral("随机分组"),
                            QStringLiteral("最小值和最大值之间有 %1 个数，多于 %2 个，无法分组。"
                                           "请打开名单，或缩小范围。")
                                .arg(tooMany->numbers)
                                .arg(kMostGrouped));
        return std::nullopt;
    }
    QStringList members;
    for (const std::string& member : std::get<std::vector<std::string>>(outcome))
        members << QString::fromStdString(member);
    return members;
}

} // namespace tavrin
