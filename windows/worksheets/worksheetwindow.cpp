// The worksheet window: has the generation library draw the page, shows it, routes copying,
// printing and exporting to the clipboard and the shared page layout, and keeps its choice in the
// settings file between runs (records/worksheetchoice.h).
#include "worksheetwindow.h"
#include "ui_worksheetwindow.h"

#include "dialogs.h"
#include "fonts.h"
#include "guard.h"
#include "placement.h"
#include "textcodec.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>

#include <array>
#include <set>
#include <string_view>

namespace tavrin {

namespace {

// Dark red, for the notice under the page and for the range hints beside the fields.
const QColor kNoticeColour(128, 0, 0);

using records::FromUtf8;

} // namespace

WorksheetWindow::WorksheetWindow(DialogSeam& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::WorksheetWindow>()), dialogs_(dialogs) {
    ui->setupUi(this);
    // The page view reports failures of its own event handlers through the same dialogs, which
    // live as long as this window's reference to them.
    ui->page->setDialogs(&dialogs_);
    // Like the help window: closing it hides it, and it does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Set before the controls are filled, so the sizes measured below follow this font.
    setFont(PixelFont(Face::SansSerif, 13));
    ui->setting->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px;"
        " padding-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 7px; padding: 0 2px; }"));
    QPalette notice = ui->notice->palette();
    notice.setColor(QPalette::WindowText, kNoticeColour);
    ui->notice->setPalette(notice);
    // The range hints share the notice's colour, whether or not they are shown.
    for (QLabel* hint :
         {ui->operandsrange, ui->secondrange, ui->limitrange, ui->floorrange, ui->fontboxrange,
          ui->factorrange, ui->countboxrange, ui->columnsboxrange, ui->copiesboxrange})
        hint->setPalette(notice);

    // Each field takes only the numbers of its range; what else is typed is refused there, with
    // the range beside it.
    for (const Field& field : fields()) {
        // Ranges are set before showChoice fills the fields, so a stored value is not clamped by
        // the spin box's default range first.
        field.box->setRange(field.lo, field.hi);
        field.box->setDialogs(&dialogs_);
        field.hint->setText(QStringLiteral("须是 %1 到 %2 之间的整数").arg(field.lo).arg(field.hi));
        // The box is captured by value, so the slot knows which field ended its typing.
        connect(field.box, &NumberField::typingEnded, this,
                [this, box = field.box](bool refused) { fieldTyped(box, refused); });
    }
    // The stored choice gives the groups first, then the controls; group_ still points at the
    // first group here.
    const WorksheetChoice stored = records::ReadWorksheetChoice();
    groups_ = records::Groups(stored);
    showChoice(stored);
    listGroups();

    // Every generation setting redraws the page through settingsChange; the page options below
    // only lay it out again through columnsChange.
    for (QCheckBox* box :
         {ui->plusbox, ui->minusbox, ui->timesbox, ui->dividebox, ui->threebox, ui->limitbox,
          ui->plainbox, ui->remainderbox, ui->differentbox, ui->secondbox, ui->tensbox,
          ui->muladdbox, ui->mulsubbox, ui->bracketbox, ui->onedigitbox})
        connect(box, &QCheckBox::toggled, this, &WorksheetWindow::settingsChange);
    for (NumberField* box :
         {ui->smallest, ui->largest, ui->secondsmallest, ui->secondlargest, ui->limit, ui->floor,
          ui->countbox, ui->factorsmallest, ui->factorlargest, ui->copiesbox})
        connect(box, &QSpinBox::valueChanged, this, &WorksheetWindow::settingsChange);
    for (QComboBox* box : {ui->carrybox, ui->borrowbox, ui->formbox, ui->sharebox, ui->datebox})
        connect(box, &QComboBox::currentIndexChanged, this, &WorksheetWindow::settingsChange);
    // Columns, font, answers, numbering, vertical form, spacing and title change how the page is
    // set, not which problems it holds, so none of them draws again.
    connect(ui->columnsbox, &QSpinBox::valueChanged, this, &WorksheetWindow::columnsChange);
    connect(ui->fontbox, &QSpinBox::valueChanged, this, &WorksheetWindow::columnsChange);
    connect(ui->answersbox, &QCheckBox::toggled, this, &WorksheetWindow::columnsChange);
    connect(ui->numbersbox, &QCheckBox::toggled, this, &WorksheetWindow::columnsChange);
    connect(ui->verticalbox, &QCheckBox::toggled, this, &WorksheetWindow::columnsChange);
    connect(ui->spacingbox, &QComboBox::currentIndexChanged, this, &WorksheetWindow::columnsChange);
    connect(ui->titleedit, &QLineEdit::editingFinished, this, &WorksheetWindow::columnsChange);
    // The drills follow whatever item the form already holds, which is why presetChosen takes
    // index − 1.
    for (const std::string_view name : PresetNames())
        ui->presetbox->addItem(FromUtf8(name));
    // activated, unlike currentIndexChanged, is not emitted when the code sets the index, so
    // resetting it in presetChosen starts nothing.
    connect(ui->presetbox, &QComboBox::activated, this, &WorksheetWindow::presetChosen);
    connect(ui->groupbox, &QComboBox::activated, this, &WorksheetWindow::groupChosen);
    connect(ui->addgroup, &QPushButton::clicked, this, &WorksheetWindow::addgroupClick);
    connect(ui->removegroup, &QPushButton::clicked, this, &WorksheetWindow::removegroupClick);
    connect(ui->redraw, &QPushButton::clicked, this, &WorksheetWindow::redrawClick);
    connect(ui->copying, &QPushButton::clicked, this, &WorksheetWindow::copyingClick);
    connect(ui->printing, &QPushButton::clicked, this, &WorksheetWindow::printingClick);
    connect(ui->exporting, &QPushButton::clicked, this, &WorksheetWindow::exportingClick);

    // Read before drawPage, whose layOutColumns and choice() both use them.
    columns_ = ui->columnsbox->value();
    copies_ = ui->copiesbox->value();
    drawPage();
    // Wide enough for the page's columns and tall enough to show a page of the default
    // settings whole, where the screen allows.
    const int frame = 2 * ui->pagearea->frameWidth();
    // The page's minimum size comes from the grid just laid out by drawPage; the window is sized
    // around it.
    const QMargins margins = layout()->contentsMargins();
    const QSize hint = sizeHint();
    // The width leaves room for the page, the scroll area's frame, the layout margins and a
    // vertical scroll bar; the height swaps the scroll area's preferred height for the whole
    // page's height.
    QSize size(
        std::max(hint.width(), ui->page->minimumWidth() + frame + margins.left() + margins.right() +
                                   style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
        hint.height() - ui->pagearea->sizeHint().height() + ui->page->minimumHeight() + frame);
    // Held to nine tenths of the screen's free area, but expandedTo then lets the size hint win
    // over that bound.
    if (const QScreen* desktop = screen())
        size = size.boundedTo(desktop->availableGeometry().size() * 9 / 10);
    resize(size.expandedTo(hint));
}

WorksheetWindow::~WorksheetWindow() {
    // The controls outlive this object's members: a spin box that still has the keyboard takes
    // its typed number as it loses it, and that must not reach the window any more.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

void WorksheetWindow::showBeside(const QWidget& anchor) {
    ShowBeside(*this, anchor, placed_);
}

// The controls set to a choice, without a page drawn for each.
void WorksheetWindow::showChoice(const WorksheetChoice& choice) {
    const WorksheetSettings& s = choice.settings;
    // Every control's signals are held until the function returns, so filling them fires no
    // settingsChange or columnsChange, and no page is drawn or choice written halfway.
    const QSignalBlocker blockers[] = {
        QSignalBlocker(ui->plusbox),        QSignalBlocker(ui->minusbox),
        QSignalBlocker(ui->timesbox),       QSignalBlocker(ui->dividebox),
        QSignalBlocker(ui->threebox),       QSignalBlocker(ui->limitbox),
        QSignalBlocker(ui->plainbox),       QSignalBlocker(ui->remainderbox),
        QSignalBlocker(ui->smallest),       QSignalBlocker(ui->largest),
        QSignalBlocker(ui->limit),          QSignalBlocker(ui->countbox),
        QSignalBlocker(ui->columnsbox),     QSignalBlocker(ui->factorsmallest),
        QSignalBlocker(ui->factorlargest),  QSignalBlocker(ui->copiesbox),
        QSignalBlocker(ui->carrybox),       QSignalBlocker(ui->borrowbox),
        QSignalBlocker(ui->formbox),        QSignalBlocker(ui->sharebox),
        QSignalBlocker(ui->floor),          QSignalBlocker(ui->differentbox),
        QSignalBlocker(ui->datebox),        QSignalBlocker(ui->secondbox),
        QSignalBlocker(ui->secondsmallest), QSignalBlocker(ui->secondlargest),
        QSignalBlocker(ui->titleedit),      QSignalBlocker(ui->answersbox),
        QSignalBlocker(ui->fontbox),        QSignalBlocker(ui->spacingbox),
        QSignalBlocker(ui->numbersbox),     QSignalBlocker(ui->tensbox),
        QSignalBlocker(ui->verticalbox),    QSignalBlocker(ui->muladdbox),
        QSignalBlocker(ui->mulsubbox),      QSignalBlocker(ui->bracketbox),
        QSignalBlocker(ui->onedigitbox)};
    ui->plusbox->setChecked(s.addition);
    ui->minusbox->setChecked(s.subtraction);
    ui->timesbox->setChecked(s.multiplication);
    ui->dividebox->setChecked(s.division);
    ui->threebox->setChecked(s.threeOperands);
    ui->muladdbox->setChecked(s.multiplyAdd);
    ui->mulsubbox->setChecked(s.multiplySubtract);
    ui->bracketbox->setChecked(s.brackets);
    // The limit's value is set only when there is one; otherwise the field keeps its last number,
    // and its enabling is left to the callers.
    ui->limitbox->setChecked(s.largestResult.has_value());
    if (s.largestResult)
        ui->limit->setValue(*s.largestResult);
    ui->plainbox->setChecked(s.noTrivial);
    ui->remainderbox->setChecked(s.remainder);
    ui->floor->setValue(s.smallestResult);
    ui->secondbox->setChecked(s.secondRange);
    ui->secondsmallest->setValue(s.smallestSecond);
    ui->secondlargest->setValue(s.largestSecond);
    // The second range's fields follow their check box here; the limit's enabling is set by
    // showGroup and drawPage.
    ui->secondsmallest->setEnabled(s.secondRange);
    ui->secondlargest->setEnabled(s.secondRange);
    ui->differentbox->setChecked(s.differentOperands);
    ui->tensbox->setChecked(s.wholeTens);
    ui->onedigitbox->setChecked(s.oneDigitFactor);
    // The combo boxes are set from enum values cast to indexes, so their items must stay in the
    // enums' order.
    ui->datebox->setCurrentIndex(static_cast<int>(choice.date));
    ui->titleedit->setText(choice.title);
    ui->answersbox->setChecked(choice.answers);
    ui->fontbox->setValue(choice.fontSize);
    ui->spacingbox->setCurrentIndex(static_cast<int>(choice.spacing));
    ui->numbersbox->setChecked(choice.numbers);
    ui->verticalbox->setChecked(choice.vertical);
    ui->smallest->setValue(s.smallestOperand);
    ui->largest->setValue(s.largestOperand);
    ui->factorsmallest->setValue(s.smallestFactor);
    ui->factorlargest->setValue(s.largestFactor);
    ui->countbox->setValue(s.problemCount);
    // Set after the signals are blocked, so columns_ and copies_ are not updated here; the callers
    // read them or keep their own.
    ui->columnsbox->setValue(choice.columns);
    ui->copiesbox->setValue(choice.copies);
    ui->carrybox->setCurrentIndex(static_cast<int>(s.carry));
    ui->borrowbox->setCurrentIndex(static_cast<int>(s.borrow));
    ui->formbox->setCurrentIndex(static_cast<int>(s.form));
    ui->sharebox->setCurrentIndex(static_cast<int>(s.share));
}

WorksheetSettings WorksheetWindow::settings() const {
    WorksheetSettings s;
    s.addition = ui->plusbox->isChecked();
    s.subtraction = ui->minusbox->isChecked();
    s.multiplication = ui->timesbox->isChecked();
    s.division = ui->dividebox->isChecked();
    s.threeOperands = ui->threebox->isChecked();
    s.multiplyAdd = ui->muladdbox->isChecked();
    s.multiplySubtract = ui->mulsubbox->isChecked();
    s.brackets = ui->bracketbox->isChecked();
    s.smallestOperand = ui->smallest->value();
    s.largestOperand = ui->largest->value();
    // An unchecked limit box gives no limit, whatever number the field still holds.
    s.largestResult =
        ui->limitbox->isChecked() ? std::optional<int>(ui->limit->value()) : std::nullopt;
    s.smallestFactor = ui->factorsmallest->value();
    s.largestFactor = ui->factorlargest->value();
    s.problemCount = ui->countbox->value();
    // currentIndex is −1 while a combo box has no item chosen; max(0, …) maps that to the first
    // enumerator.
    s.share = static_cast<Share>(std::max(0, ui->sharebox->currentIndex()));
    s.noTrivial = ui->plainbox->isChecked();
    s.carry = static_cast<DigitRule>(std::max(0, ui->carrybox->currentIndex()));
    s.borrow = static_cast<DigitRule>(std::max(0, ui->borrowbox->currentIndex()));
    s.form = static_cast<Form>(std::max(0, ui->formbox->currentIndex()));
    s.remainder = ui->remainderbox->isChecked();
    s.secondRange = ui->secondbox->isChecked();
    s.smallestSecond = ui->secondsmallest->value();
    s.largestSecond = ui->secondlargest->value();
    s.smallestResult = ui->floor->value();
    s.differentOperands = ui->differentbox->isChecked();
    s.wholeTens = ui->tensbox->isChecked();
    s.oneDigitFactor = ui->onedigitbox->isChecked();
    return s;
}

std::vector<WorksheetSettings> WorksheetWindow::groups() const {
    std::vector<WorksheetSettings> all = groups_;
    // The group shown is taken from the controls, so edits not yet stored in groups_ count.
    all[group_] = settings();
    return all;
}

// The controls set to a group's settings, the page options as they are, with no hint of a text
// refused in another group.
void WorksheetWindow::showGroup(std::size_t group) {
    // Starts from the whole current choice, so only the generation settings change and the page
    // options stay as they are.
    WorksheetChoice shown = choice();
    shown.settings = groups_[group];
    showChoice(shown);
    ui->limit->setEnabled(ui->limitbox->isChecked());
    // Refused texts belong to the fields as they were, so their hints go once another group's
    // values are shown.
    refused_.clear();
    showHints();
}

// 分组 lists the groups, the chosen one shown; a group is added while there are fewer than the
// most, and removed while there are two or more.
void WorksheetWindow::listGroups() {
    // Held while the list is emptied and refilled, so its index changes emit nothing.
    const QSignalBlocker blocker(ui->groupbox);
    ui->groupbox->clear();
    for (std::size_t g = 0; g < groups_.size(); ++g)
        ui->groupbox->addItem(QStringLiteral("第 %1 组").arg(g + 1));
    ui->groupbox->setCurrentIndex(static_cast<int>(group_));
    // kMostSheetGroups bounds adding; one group must always remain.
    ui->addgroup->setEnabled(groups_.size() < kMostSheetGroups);
    ui->removegroup->setEnabled(groups_.size() > 1);
}

// The number fields with the hint beside them and the range they take.
std::vector<WorksheetWindow::Field> WorksheetWindow::fields() const {
    // Two fields can share one hint (the smallest and largest of a range), so a hint may appear
    // twice here.
    return {
        {ui->smallest, ui->operandsrange, 0, kLargestOperandLimit},
        {ui->largest, ui->operandsrange, 0, kLargestOperandLimit},
        {ui->secondsmallest, ui->secondrange, 0, kLargestOperandLimit},
        {ui->secondlargest, ui->secondrange, 0, kLargestOperandLimit},
        {ui->limit, ui->limitrange, 0, kLargestResultLimit},
        {ui->floor, ui->floorrange, 0, kLargestResultLimit},
        {ui->factorsmallest, ui->factorrange, 0, kLargestOperandLimit},
        {ui->factorlargest, ui->factorrange, 0, kLargestOperandLimit},
        {ui->countbox, ui->countboxrange, 1, kMostProblems},
        {ui->columnsbox, ui->columnsboxrange, 1, kMostColumns},
        {ui->copiesbox, ui->copiesboxrange, 1, kMostCopies},
        {ui->fontbox, ui->fontboxrange, records::kSmallestFontSize, records::kLargestFontSize},
    };
}

// A field's typing ended: the hint beside it shows while what was last typed there was refused.
void WorksheetWindow::fieldTyped(const NumberField* box, bool refused) {
    // A refused text keeps its field in refused_ until a later typing there is taken or another
    // group is shown.
    Guarded(dialogs_, this, [&] {
        if (refused)
            refused_.insert(box);
        else
            refused_.erase(box);
        showHints();
    });
}

void WorksheetWindow::showHints() {
    // Hints are gathered first and then set, because a shared hint must show when any one of its
    // fields refused; a single pass would let the second field hide what the first showed.
    std::set<const QLabel*> shown;
    for (const Field& field : fields()) {
        if (refused_.count(field.box) > 0)
            shown.insert(field.hint);
    }
    for (const Field& field : fields())
        field.hint->setVisible(shown.count(field.hint) > 0);
}

// A value the field took: any hint of a refused text beside it goes.
void WorksheetWindow::takeValue() {
    // sender() is a NumberField only when a spin box's change called the slot; after a check box
    // or combo box the cast gives null and no hint changes.
    if (const auto* box = qobject_cast<const NumberField*>(sender())) {
        if (refused_.erase(box) > 0)
            showHints();
    }
    // Cached here because choice(), layOutColumns and printed read the cache, not the boxes.
    columns_ = ui->columnsbox->value();
    copies_ = ui->copiesbox->value();
}

void WorksheetWindow::settingsChange() {
    Guarded(dialogs_, this, [this] {
        ui->limit->setEnabled(ui->limitbox->isChecked());
        ui->secondsmallest->setEnabled(ui->secondbox->isChecked());
        ui->secondlargest->setEnabled(ui->secondbox->isChecked());
        takeValue();
        // Stored before the choice is written, since choice() reads groups() and the page is drawn
        // from them.
        groups_[group_] = settings();
        records::WriteWorksheetChoice(choice());
        drawPage();
    });
}

// A drill chosen from 常用练习: its settings shown and a page drawn from them; the list then
// offers the drills again.
void WorksheetWindow::presetChosen(int index) {
    Guarded(dialogs_, this, [&] {
        // An index below 1 is the item ahead of the drills, or none.
        if (index < 1)
            return;
        WorksheetChoice chosen = choice();
        // The drill is applied to the current settings; the page options stay as they are.
        chosen.settings = WithPreset(settings(), static_cast<std::size_t>(index - 1));
        showChoice(chosen);
        {
            // Put back on the first item so the same drill can be chosen again.
            const QSignalBlocker blocker(ui->presetbox);
            ui->presetbox->setCurrentIndex(0);
        }
        // Read back from the controls, so the stored group holds the values as the fields took
        // them.
        groups_[group_] = settings();
        records::WriteWorksheetChoice(choice());
        drawPage();
    });
}

// Another group chosen in 分组: its settings shown, the sheet as it is.
void WorksheetWindow::groupChosen(int index) {
    Guarded(dialogs_, this, [&] {
        // Guards against an index outside the groups, such as −1 from an empty list.
        if (index < 0 || static_cast<std::size_t>(index) >= groups_.size())
            return;
        // The group being left is stored first; otherwise its unsaved edits would be lost when the
        // other group's values fill the controls.
        groups_[group_] = settings();
        group_ = static_cast<std::size_t>(index);
        showGroup(group_);
        listGroups();
    });
}

// 加一组: a group like the one shown added at the end of the sheet and shown, to be changed.
void WorksheetWindow::addgroupClick() {
    Guarded(dialogs_, this, [this] {
        if (groups_.size() >= kMostSheetGroups)
            return;
        // The shown group is stored before it is copied, so the new group starts from its edits
        // too.
        groups_[group_] = settings();
        groups_.push_back(groups_[group_]);
        group_ = groups_.size() - 1;
        showGroup(group_);
        listGroups();
        records::WriteWorksheetChoice(choice());
        drawPage();
    });
}

// 删去这组: the group shown taken off the sheet, the one after it shown (or the last).
void WorksheetWindow::removegroupClick() {
    Guarded(dialogs_, this, [this] {
        if (groups_.size() < 2)
            return;
        groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(group_));
        // Stays on the same index, which now holds the next group, unless the last one was
        // removed: with three groups, removing index 2 leaves group_ = min(2, 1) = 1.
        group_ = std::min(group_, groups_.size() - 1);
        showGroup(group_);
        listGroups();
        records::WriteWorksheetChoice(choice());
        drawPage();
    });
}

void WorksheetWindow::columnsChange() {
    Guarded(dialogs_, this, [this] {
        takeValue();
        records::WriteWorksheetChoice(choice());
        // Lays out the problems already drawn in the new columns; no new problems are drawn.
        layOutColumns();
        // Clears a message passed in earlier, such as the export path, while keeping the page and
        // column notices.
        showNotice(QString());
    });
}

void WorksheetWindow::redrawClick() {
    Guarded(dialogs_, this, [this] { drawPage(); });
}

void WorksheetWindow::copyingClick() {
    Guarded(dialogs_, this, [this] {
        QString text;
        // One problem per line, each ending in a newline, in the order of the page.
        for (const Problem& problem : sheet_.problems)
            text += QString::fromStdString(ProblemText(problem)) + u'\n';
        QGuiApplication::clipboard()->setText(text);
    });
}

void WorksheetWindow::printingClick() {
    Guarded(dialogs_, this, [this] {
        QPrinter printer(QPrinter::HighResolution);
        SetUpWorksheetPage(printer);
        const PrintedWorksheet page = printed();
        printer.setDocName(page.title);
        // The dialog gets the page count so it can offer a range; cancelling it ends the command
        // without printing.
        if (!dialogs_.choosePrinter(this, printer, WorksheetPageCount(printer, page)))
            return;
        const bool range = printer.printRange() == QPrinter::PageRange;
        // Without a page range, 0 and 0 ask PaintWorksheet for every page from the first to the
        // last.
        PaintWorksheet(printer, page, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    });
}

void WorksheetWindow::exportingClick() {
    Guarded(dialogs_, this, [this] {
        const PrintedWorksheet page = printed();
        // The suggested name carries today's date in ISO form, year-month-day.
        const QString path = dialogs_.getPdfSaveFileName(
            this, QStringLiteral("口算题-%1.pdf").arg(page.date.toString(Qt::ISODate)));
        // An empty path ends the command without writing.
        if (path.isEmpty())
            return;
        WriteWorksheetPdf(path, page);
        showNotice(QStringLiteral("已导出：") + QDir::toNativeSeparators(path));
    });
}

WorksheetChoice WorksheetWindow::choice() const {
    WorksheetChoice chosen;
    // The first group is the choice's own settings, and the others follow in moreGroups; groups()
    // always holds at least one, since a group is removed only while there are two or more.
    const std::vector<WorksheetSettings> all = groups();
    chosen.settings = all.front();
    chosen.moreGroups.assign(all.begin() + 1, all.end());
    chosen.columns = columns_;
    chosen.copies = copies_;
    chosen.date = static_cast<records::DateLine>(std::max(0, ui->datebox->currentIndex()));
    // Trimmed, so a title of spaces is stored as empty, and printed then keeps the default title.
    chosen.title = ui->titleedit->text().trimmed();
    chosen.answers = ui->answersbox->isChecked();
    chosen.fontSize = ui->fontbox->value();
    chosen.spacing = static_cast<records::Spacing>(std::max(0, ui->spacingbox->currentIndex()));
    chosen.numbers = ui->numbersbox->isChecked();
    chosen.vertical = ui->verticalbox->isChecked();
    return chosen;
}

// Draws a page from the settings, or says why there is none, and shows it; the commands on a
// page are there only while it has problems.
void WorksheetWindow::drawPage() {
    const std::vector<WorksheetSettings> all = groups();
    // Kept so further printed copies are drawn from the settings this page was drawn from.
    drawn_ = all;
    ui->limit->setEnabled(ui->limitbox->isChecked());
    // CheckGroups gives the index of the first faulty group and its fault, or nothing; a faulty
    // group leaves the sheet empty.
    if (const auto fault = CheckGroups(all)) {
        sheet_ = Worksheet{};
        pageNotice_ = FromUtf8(SettingsFaultMessage(fault->second));
        // The 1-based group number is shown only when there are several groups: a fault at index 1
        // reads "第 2 组：…".
        if (all.size() > 1)
            pageNotice_.prepend(QStringLiteral("第 %1 组：").arg(fault->first + 1));
    } else {
        const std::vector<Worksheet> drawn = DrawNewGroups(all);
        sheet_ = JoinGroups(drawn);
        pageNotice_ = QString::fromStdString(GroupsNotice(all, drawn));
    }
    ui->page->setProblems(sheet_.problems);
    layOutColumns();
    // With an empty sheet there is nothing to redraw, copy, print or export.
    const bool any = !sheet_.problems.empty();
    for (QWidget* command : {ui->redraw, ui->copying, ui->printing, ui->exporting})
        command->setEnabled(any);
    // A fresh page replaces any earlier command's message.
    showNotice(QString());
}

// The page in the columns chosen, or in as many as the printed page has room for, as column
// arithmetic when it is chosen and every problem has a column form.
void WorksheetWindow::layOutColumns() {
    const bool numbered = ui->numbersbox->isChecked();
    // The view uses column arithmetic only when it is chosen and FitColumnForm accepts the
    // problems.
    const bool vertical = ui->verticalbox->isChecked() && FitColumnForm({sheet_.problems});
    // The view uses the same count as the printed page, capped by what fits there; an empty sheet
    // has nothing to measure, so it keeps the count asked for.
    shownColumns_ =
        sheet_.problems.empty()
            ? columns_
            : PrintedColumns({sheet_.problems}, columns_, ui->fontbox->value(), numbered, vertical);
    ui->page->setNumbered(numbered);
    ui->page->setVertical(vertical);
    ui->page->setColumns(shownColumns_);
    columnsNotice_ =
        shownColumns_ < columns_ ? QStringLiteral("每行最多 %1 列").arg(shownColumns_) : QString();
    // The notice explains only when column arithmetic was asked for and the problems on the page
    // could not take it.
    if (ui->verticalbox->isChecked() && !vertical && !sheet_.problems.empty()) {
        if (!columnsNotice_.isEmpty())
            columnsNotice_ += u'\n';
        columnsNotice_ +=
            QStringLiteral("竖式只排两个数的加减法和乘一位数的乘法（求得数），这一页按横式排。");
    }
}

void WorksheetWindow::showNotice(const QString& text) {
    QStringList shown;
    // The page notice, the column notice and the message passed in appear each on its own line,
    // empty ones left out.
    for (const QString& part : {pageNotice_, columnsNotice_, text}) {
        if (!part.isEmpty())
            shown << part;
    }
    ui->notice->setText(shown.join(u'\n'));
}

// The page shown, and for more copies further pages drawn afresh, each from a generator of its
// own.
PrintedWorksheet WorksheetWindow::printed() const {
    const WorksheetChoice chosen = choice();
    PrintedWorksheet page;
    // The first sheet is the page shown, not drawn again, so the printout matches the screen.
    page.sheets = {sheet_.problems};
    // The column count the view already fitted, so print and screen agree.
    page.columns = shownColumns_;
    page.date = QDate::currentDate();
    // Whether the date is printed depends on the date choice and on the number of copies.
    page.showDate = records::ShowsDate(chosen.date, copies_);
    if (!chosen.title.isEmpty())
        page.title = chosen.title;
    page.answers = chosen.answers;
    page.points = chosen.fontSize;
    // The spacing choice indexes these, so records::Spacing must list compact, standard and wide
    // in this order.
    const std::array<qreal, 3> pitches{kCompactPitch, kStandardPitch, kWidePitch};
    page.pitch = pitches[static_cast<std::size_t>(chosen.spacing)];
    page.numbered = chosen.numbers;
    page.vertical = chosen.vertical;
    // Extra copies are drawn only when the settings the page came from pass the check; otherwise
    // the printout holds only the sheet shown.
    if (!CheckGroups(drawn_)) {
        // Each further copy draws every group again and joins them, as drawPage does, for a sheet
        // different from the first.
        for (int copy = 1; copy < copies_; ++copy)
            page.sheets.push_back(JoinGroups(DrawNewGroups(drawn_)).problems);
    }
    return page;
}

} // namespace tavrin
