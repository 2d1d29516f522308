// The fairness window: has the generation library check the record's words, shows the bars and
// the figures, and routes copying to the clipboard and exporting through the dialog seam.
#include "fairnesswindow.h"
#include "ui_fairnesswindow.h"

#include "dialogs.h"
#include "fonts.h"
#include "guard.h"
#include "placement.h"
#include "recordwords.h"
#include "savefile.h"
#include "textcodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <string_view>

namespace tavrin {

namespace {

using records::FromUtf8;

// Green, orange or red by verdict. TooFewDraws falls through to grey, the same grey showWarning
// uses for its messages.
QColor VerdictColour(FairnessVerdict verdict) {
    switch (verdict) {
    case FairnessVerdict::Consistent:
        return {0, 110, 40};
    case FairnessVerdict::Unusual:
        return {170, 90, 0};
    case FairnessVerdict::VeryUnusual:
        return {190, 0, 0};
    case FairnessVerdict::TooFewDraws:
        break;
    }
    return {90, 90, 90};
}

// "3，12 次", or "3 等 2 个数，各 12 次" where others were drawn as often; with a list, the
// student's name after the 学号: "3 张三，12 次".
QString CountedText(const CountedNumber& number, const NameOf& nameOf) {
    QString text = QString::fromStdString(number.text);
    // A name is added only when a lookup is given and it returns a non-empty text, so numbers off
    // the class list show bare.
    if (nameOf)
        if (const QString name = nameOf(text); !name.isEmpty())
            text += u' ' + name;
    // alike counts the numbers sharing this count; 0 or 1 gives the single-number form.
    if (number.alike <= 1)
        return QStringLiteral("%1，%2 次").arg(text).arg(number.count);
    return QStringLiteral("%1 等 %2 个数，各 %3 次").arg(text).arg(number.alike).arg(number.count);
}

// The figures as newline-separated lines. reportText copies this label's text as it is.
QString FiguresText(const FairnessStats& stats, const NameOf& nameOf) {
    QStringList lines;
    lines << QStringLiteral("可抽的数：%1 个").arg(stats.numbers);
    lines << QStringLiteral("记录中是这些数的：%1 个；不是这些数的词：%2 个")
                 .arg(stats.drawn)
                 .arg(stats.notAdmissible);
    lines << QStringLiteral("抽中最多：") + CountedText(stats.most, nameOf);
    lines << QStringLiteral("抽中最少：") + CountedText(stats.least, nameOf);
    lines << QStringLiteral("χ² = %1，自由度 = %2，p = %3")
                 .arg(QString::fromStdString(SixDigits(stats.chiSquare)))
                 .arg(stats.freedom)
                 .arg(QString::fromStdString(SixDigits(stats.p)));
    // The grouping note appears only when neighbouring numbers were merged, that is, fewer groups
    // than admissible numbers, and never with TooFewDraws. For example, 40 numbers merged into 8
    // groups prints 8.
    if (stats.verdict != FairnessVerdict::TooFewDraws && stats.groups.size() < stats.numbers)
        lines << QStringLiteral("（相邻的数合并成 %1 组计算，每组在公平抽取时应有至少 5 次）")
                     .arg(stats.groups.size());
    return lines.join(u'\n');
}

// How long the window waits for the changes to stop.
constexpr int kFollowDelayMs = 200;

} // namespace

FairnessWindow::FairnessWindow(DialogSeam& dialogs, std::function<void()> refresh, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::FairnessWindow>()), dialogs_(dialogs),
      refresh_(std::move(refresh)) {
    // setupUi creates the ui widgets, so it must run before any of them get fonts, palettes or
    // connections.
    ui->setupUi(this);
    // Like the help window: closing it hides it, and it does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(PixelFont(Face::SansSerif, 13));
    ui->verdict->setFont(PixelFont(Face::Hei, 16, true));
    ui->evenline->setFont(PixelFont(Face::Hei, 14));
    QPalette legend = ui->legend->palette();
    legend.setColor(QPalette::WindowText, QColor(90, 90, 90));
    ui->legend->setPalette(legend);
    connect(ui->copying, &QPushButton::clicked, this, &FairnessWindow::copyingClick);
    connect(ui->exporting, &QPushButton::clicked, this, &FairnessWindow::exportingClick);
    // The window opens in the empty state: no stats, blank chart, copy and export disabled.
    showWarning(QString(), QString());
    // Single-shot with a fixed interval: each start() restarts the countdown, so a burst of
    // changes ends in one refresh 200 ms after the last.
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kFollowDelayMs);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        // Refresh runs only while the window still shows and a callback was given. Its failures
        // are reported through dialogs_, not thrown out of the timer.
        Guarded(dialogs_, this, [this] {
            if (isVisible() && refresh_)
                refresh_();
        });
    });
}

void FairnessWindow::followSoon() {
    // A hidden window ignores changes; its next showing is expected to bring a fresh check.
    if (isVisible())
        refreshTimer_.start();
}

FairnessWindow::~FairnessWindow() = default;

void FairnessWindow::showCheck(const QString& entries, const DrawSet& set, const QString& record,
                               std::span<const std::int64_t> roster, const NameOf& nameOf) {
    // Stopped first, so a pending refresh cannot replace the check shown here.
    refreshTimer_.stop();
    // The record is split into words only for this call; CheckFairness reads them before words
    // goes out of scope.
    const records::RecordWords words(record);
    FairnessStats stats = CheckFairness(set, words.words(), roster);
    // A set with no admissible numbers gives no chart; the warning path also clears any earlier
    // stats.
    if (stats.numbers == 0) {
        showWarning(entries, FromUtf8(WarningMessage(WarningKind::NoListNumberInRange)));
        return;
    }
    // Kept so stats() and reportText describe the check now on screen.
    stats_ = std::move(stats);
    ui->entries->setText(entries);
    ui->chart->setBars(stats_->bars, QString::fromStdString(stats_->lowest),
                       QString::fromStdString(stats_->highest));
    ui->figures->setText(FiguresText(*stats_, nameOf));
    ui->verdict->setText(QStringLiteral("结论：") + FromUtf8(FairnessVerdictText(stats_->verdict)));
    QPalette colours = ui->verdict->palette();
    colours.setColor(QPalette::WindowText, VerdictColour(stats_->verdict));
    ui->verdict->setPalette(colours);
    ui->evenline->setText(stats_->evenCounts ? FromUtf8(kEvenCountsLine) : QString());
    // The even-counts line takes space only when it applies.
    ui->evenline->setVisible(stats_->evenCounts);
    ui->notice->clear();
    // Copy and export are enabled only here, while a check is shown; showWarning disables them
    // again.
    ui->copying->setEnabled(true);
    ui->exporting->setEnabled(true);
}

void FairnessWindow::showEntries(const QString& entries, const FairnessEntries& read,
                                 const QString& record, std::span<const std::int64_t> roster,
                                 const NameOf& nameOf) {
    // read.value holds a warning, a failure or a DrawSet. The first two become warnings, and only
    // the DrawSet is checked.
    if (const auto* warning = std::get_if<WarningKind>(&read.value))
        showWarning(entries, FromUtf8(WarningMessage(*warning)));
    else if (const auto* failure = std::get_if<Failure>(&read.value))
        showWarning(entries, FailureReportText(QString::fromStdString(failure->message())));
    else
        showCheck(entries, std::get<DrawSet>(read.value), record, roster, nameOf);
}

void FairnessWindow::showWarning(const QString& entries, const QString& warning) {
    // Stops a pending refresh, then returns every part of the window to the empty state.
    refreshTimer_.stop();
    stats_.reset();
    ui->entries->setText(entries);
    // An empty axis without end labels; the chart's scale drops back to 1.
    ui->chart->setBars({}, QString(), QString());
    ui->figures->clear();
    ui->verdict->setText(warning);
    QPalette colours = ui->verdict->palette();
    colours.setColor(QPalette::WindowText, VerdictColour(FairnessVerdict::TooFewDraws));
    ui->verdict->setPalette(colours);
    ui->evenline->clear();
    ui->evenline->hide();
    ui->notice->clear();
    ui->copying->setEnabled(false);
    ui->exporting->setEnabled(false);
}

void FairnessWindow::showBeside(const QWidget& anchor) {
    ShowBeside(*this, anchor, placed_);
}

// Empty while no check is shown. Otherwise it is built from the label texts, so it matches the
// screen, including the verdict's prefix, and ends with a newline.
QString FairnessWindow::reportText() const {
    if (!stats_)
        return QString();
    QString text = ui->entries->text() + u'\n' + ui->figures->text() + u'\n' + ui->verdict->text();
    if (stats_->evenCounts)
        text += u'\n' + ui->evenline->text();
    return text + u'\n';
}

void FairnessWindow::copyingClick() {
    // A failure while setting the clipboard is shown through dialogs_ over this window.
    Guarded(dialogs_, this, [this] { QGuiApplication::clipboard()->setText(reportText()); });
}

void FairnessWindow::exportingClick() {
    Guarded(dialogs_, this, [this] {
        // The suggested file name carries today's date in ISO form. An empty path means the dialog
        // was cancelled.
        const QString path = dialogs_.getImageSaveFileName(
            this,
            QStringLiteral("统计与公平性-%1.png").arg(QDate::currentDate().toString(Qt::ISODate)));
        if (path.isEmpty())
            return;
        // Made in memory and saved through the save helper, which knows when the disk is full.
        QByteArray png;
        // The PNG is encoded into the byte array through the buffer. The disk is touched only by
        // SaveFile.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // grab paints the report area as it appears now, chart included. A failed encode throws,
        // and Guarded shows the failure.
        if (!ui->report->grab().toImage().save(&buffer, "PNG"))
            throw Failure(QStringLiteral("无法保存图片“%1”")
                              .arg(QDir::toNativeSeparators(path))
                              .toStdString());
        records::SaveFile(path, png);
        // Reached only when SaveFile returns normally, so a failed save leaves the notice as it
        // was.
        ui->notice->setText(QStringLiteral("已导出：") + QDir::toNativeSeparators(path));
    });
}

} // namespace tavrin
