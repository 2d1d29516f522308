// The worksheet window: reads its settings, has the generation library draw the page, shows it,
// and routes copying, printing and exporting to the clipboard and the shared page layout.
#include "worksheetwindow.h"
#include "ui_worksheetwindow.h"

#include "dialogs.h"
#include "fonts.h"
#include "guard.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>

#include <string_view>

namespace tavrin {

namespace {

const QColor kNoticeColour(128, 0, 0);

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

WorksheetWindow::WorksheetWindow(DialogSeam& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::WorksheetWindow>()), dialogs_(dialogs) {
    ui->setupUi(this);
    ui->page->setDialogs(&dialogs_);
    // Like the help window: closing it hides it, and it does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(PixelFont(Face::SansSerif, 13));
    ui->setting->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px;"
        " padding-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 7px; padding: 0 2px; }"));
    QPalette notice = ui->notice->palette();
    notice.setColor(QPalette::WindowText, kNoticeColour);
    ui->notice->setPalette(notice);
    ui->page->setColumns(ui->columnsbox->value());

    for (QCheckBox* box :
         {ui->plusbox, ui->minusbox, ui->timesbox, ui->dividebox, ui->threebox, ui->limitbox})
        connect(box, &QCheckBox::toggled, this, &WorksheetWindow::settingsChange);
    for (QSpinBox* box : {ui->smallest, ui->largest, ui->limit, ui->countbox})
        connect(box, &QSpinBox::valueChanged, this, &WorksheetWindow::settingsChange);
    connect(ui->columnsbox, &QSpinBox::valueChanged, this, &WorksheetWindow::columnsChange);
    connect(ui->redraw, &QPushButton::clicked, this, &WorksheetWindow::redrawClick);
    connect(ui->copying, &QPushButton::clicked, this, &WorksheetWindow::copyingClick);
    connect(ui->printing, &QPushButton::clicked, this, &WorksheetWindow::printingClick);
    connect(ui->exporting, &QPushButton::clicked, this, &WorksheetWindow::exportingClick);

    drawPage();
    // Tall enough to show a page of the default settings whole, where the screen allows.
    const int frame = 2 * ui->pagearea->frameWidth();
    const QMargins margins = layout()->contentsMargins();
    const QSize hint = sizeHint();
    QSize size(
        std::max(hint.width(), ui->page->minimumWidth() + frame + margins.left() + margins.right() +
                                   style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
        hint.height() - ui->pagearea->sizeHint().height() + ui->page->minimumHeight() + frame);
    if (const QScreen* desktop = screen())
        size = size.boundedTo(desktop->availableGeometry().size() * 9 / 10);
    resize(size.expandedTo(hint));
}

WorksheetWindow::~WorksheetWindow() = default;

void WorksheetWindow::showBeside(const QWidget& anchor) {
    if (!placed_) {
        placed_ = true;
        const QRect beside = anchor.frameGeometry();
        const QScreen* screen = anchor.screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        const QSize size = frameGeometry().size();
        const int gap = 8;
        // To the right of the main window, else to its left; otherwise the window manager
        // places it.
        if (beside.right() + gap + size.width() <= room.right())
            move(beside.right() + gap, std::max(room.top(), beside.top()));
        else if (beside.left() - gap - size.width() >= room.left())
            move(beside.left() - gap - size.width(), std::max(room.top(), beside.top()));
    }
    show();
    raise();
    activateWindow();
}

WorksheetSettings WorksheetWindow::settings() const {
    WorksheetSettings s;
    s.addition = ui->plusbox->isChecked();
    s.subtraction = ui->minusbox->isChecked();
    s.multiplication = ui->timesbox->isChecked();
    s.division = ui->dividebox->isChecked();
    s.threeOperands = ui->threebox->isChecked();
    s.smallestOperand = ui->smallest->value();
    s.largestOperand = ui->largest->value();
    s.largestResult =
        ui->limitbox->isChecked() ? std::optional<int>(ui->limit->value()) : std::nullopt;
    s.problemCount = ui->countbox->value();
    return s;
}

void WorksheetWindow::settingsChange() {
    Guarded(dialogs_, this, [this] { drawPage(); });
}

void WorksheetWindow::columnsChange() {
    Guarded(dialogs_, this, [this] { ui->page->setColumns(ui->columnsbox->value()); });
}

void WorksheetWindow::redrawClick() {
    Guarded(dialogs_, this, [this] { drawPage(); });
}

void WorksheetWindow::copyingClick() {
    Guarded(dialogs_, this, [this] {
        QString text;
        for (const Problem& problem : sheet_.problems)
            text += QString::fromStdString(ProblemText(problem)) + u'\n';
        QGuiApplication::clipboard()->setText(text);
    });
}

void WorksheetWindow::printingClick() {
    Guarded(dialogs_, this, [this] {
        QPrinter printer(QPrinter::HighResolution);
        SetUpWorksheetPage(printer);
        printer.setDocName(QStringLiteral("口算题"));
        const PrintedWorksheet page = printed();
        if (!dialogs_.choosePrinter(this, printer, WorksheetPageCount(printer, page)))
            return;
        const bool range = printer.printRange() == QPrinter::PageRange;
        PaintWorksheet(printer, page, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    });
}

void WorksheetWindow::exportingClick() {
    Guarded(dialogs_, this, [this] {
        const PrintedWorksheet page = printed();
        const QString path = dialogs_.getPdfSaveFileName(
            this, QStringLiteral("口算题-%1.pdf").arg(page.date.toString(Qt::ISODate)));
        if (path.isEmpty())
            return;
        WriteWorksheetPdf(path, page);
        showNotice(QStringLiteral("已导出：") + QDir::toNativeSeparators(path));
    });
}

// Draws a page from the settings, or says why there is none, and shows it; the commands on a
// page are there only while it has problems.
void WorksheetWindow::drawPage() {
    const WorksheetSettings s = settings();
    ui->limit->setEnabled(ui->limitbox->isChecked());
    if (const std::optional<SettingsFault> fault = CheckSettings(s)) {
        sheet_ = Worksheet{};
        pageNotice_ = FromUtf8(SettingsFaultMessage(*fault));
    } else {
        sheet_ = DrawNewWorksheet(s);
        pageNotice_ = QString::fromStdString(WorksheetNotice(s, sheet_));
    }
    ui->page->setProblems(sheet_.problems);
    const bool any = !sheet_.problems.empty();
    for (QWidget* command : {ui->redraw, ui->copying, ui->printing, ui->exporting})
        command->setEnabled(any);
    showNotice(QString());
}

void WorksheetWindow::showNotice(const QString& text) {
    QString shown = pageNotice_;
    if (!shown.isEmpty() && !text.isEmpty())
        shown += u'\n';
    ui->notice->setText(shown + text);
}

PrintedWorksheet WorksheetWindow::printed() const {
    return {sheet_.problems, ui->columnsbox->value(), QDate::currentDate()};
}

} // namespace tavrin
