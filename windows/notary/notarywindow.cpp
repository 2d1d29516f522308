// The 公证抽取 window: the secret is drawn (or a kept one opened) and its commitment shown when
// the window is made, and only once the journal holds it does the participant's field take input;
// a draw happens once per window. The journal and the sealing are records/drawjournal's.
#include "notarywindow.h"

#include "certificatecheck.h"
#include "drawjournal.h"
#include "engine.h"
#include "guard.h"
#include "printing.h"
#include "savefile.h"
#include "textcodec.h"
#include "ui_notarywindow.h"
#include "verifycommand.h"
#include "words.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace tavrin {

namespace {

using records::FromUtf8;

// Returns the digest's hexadecimal text from notary::Hex as a QString read as Latin-1, in the form
// the fingerprint and commitment fields and the messages show it.
QString Hex(const notary::Digest& digest) {
    return QString::fromLatin1(notary::Hex(digest));
}

// The results box shows the first numbers of a longer draw: laying out a paragraph of a
// million numbers would hold the window for seconds. The record and the certificate hold all.
constexpr std::size_t kShownNumbers = 1000;

// Joins at most kShownNumbers numbers with single spaces. A longer result gets an ellipsis and a
// note with the total and the shown count: 1500 numbers give the first 1000, then "共 1500
// 个数，这里只显示前 1000 个". An empty result gives empty text.
QString ShownResult(const std::vector<std::int64_t>& result) {
    QStringList shown;
    for (std::size_t i = 0; i < std::min(result.size(), kShownNumbers); ++i)
        shown << QString::number(result[i]);
    QString text = shown.join(u' ');
    if (result.size() > kShownNumbers)
        text += QStringLiteral(" ……\n（共 %1 个数，这里只显示前 %2 个；全部都在记录和证书里。）")
                    .arg(result.size())
                    .arg(kShownNumbers);
    return text;
}

// The same margin on all four sides of the A4 page, in millimetres; WriteCertificatePdf sets it
// before the layout measures the page.
constexpr double kMarginMm = 18;
// The PDF prints the first of the numbers of a longer result, with their count and the hash of
// the whole result line; the text certificate holds it all.
constexpr std::size_t kPdfResultNumbers = 1000;
// Rows a little apart: pdftotext joins rows whose boxes touch into one line.
constexpr double kLeading = 1.15;

// The certificate's pages: its lines as the text certificate has them, long ones broken into
// rows that begin with the continuation mark (so that text copied out of the PDF verifies), and,
// below the notes heading, what the certificate proves.
class CertificateLayout {
public:
    // Reads the device's width and height once, here, so the page layout must already be set on
    // the device. All rows are built and split into pages at construction; paintPage only draws
    // them.
    CertificateLayout(const QPagedPaintDevice& device, const notary::Certificate& certificate)
        : width_(device.width()), height_(device.height()), device_(&device),
          title_(SheetFont(16, true)), body_(SheetFont(10)),
          fixed_(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {
        // The certificate's lines use the system's fixed font at 9 pt, so digests and numbers keep
        // their columns.
        fixed_.setPointSizeF(9);

        add(FromUtf8(std::string(notary::kCertificateTitle)), title_);
        // An empty row, without which pdftotext sets the title apart from the lines below.
        rows_.push_back({QString(), body_});
        // When the result is longer than kPdfResultNumbers, only a copy of the certificate is cut
        // down; the certificate passed in keeps every number.
        const std::size_t total = certificate.result.size();
        const bool cut = total > kPdfResultNumbers;
        notary::Certificate shown = certificate;
        if (cut)
            shown.result.resize(kPdfResultNumbers);
        // Empty lines are dropped, and so is the first line of the written certificate; the title
        // row added above comes first instead.
        const QStringList lines =
            FromUtf8(notary::WriteCertificate(shown)).split(u'\n', Qt::SkipEmptyParts).mid(1);
        for (const QString& line : lines)
            addLine(line);
        if (cut) {
            // The hash is taken over the full, uncut result. A reader of the cut PDF can then
            // compare it with the result line of the .txt certificate.
            const std::string all = notary::JoinNumbers(certificate.result);
            add(QStringLiteral("……结果共 %1 个数，这里只印出前 %2 个；完整的结果在同名的 .txt "
                               "证书里。result 一行等号后的全部文字的 SHA-256：%3")
                    .arg(total)
                    .arg(kPdfResultNumbers)
                    .arg(Hex(notary::Sha256(all))),
                body_);
        }
        // An empty row separates the certificate's lines from the notes heading.
        rows_.push_back({QString(), body_});
        add(FromUtf8(std::string(notary::kNotesHeading)), body_);
        // The note depends on the certificate's version: version one commits only the secret
        // before P, while later versions also commit the inputs.
        if (certificate.version == notary::Version::One)
            add(QStringLiteral(
                    "这份证书证明：抽取结果由上面的输入按 tavrin-draw-1 算法确定地得出；"
                    "秘密 S 在参与者输入 P 之前就已固定（它的承诺 C 在输入前公布）。它不能"
                    "证明记录或名单本身是对的，除非输入的指纹 F 在抽取前已经公布。time "
                    "一栏不在任何哈希之内，只作参考。"),
                body_);
        else
            add(QStringLiteral("这份证书证明：抽取结果由上面的输入按 tavrin-draw-2 算法确定地得出；"
                               "秘密 S 和输入（范围、个数、是否重复、不参加的数）在参与者输入 P "
                               "之前就已固定：它们的承诺 C 在输入前公布。它不能证明记录或名单本身是"
                               "对的，只证明抽取时用的就是公布 C 时的那些。time 一栏不在任何哈希"
                               "之内，只作参考。"),
                body_);
        add(QStringLiteral("任何人都可以离线核对：tavrin --verify 证书.txt，或用 Python 标准库写的 "
                           "tools/check_certificate.py；算法见 Tavrin 的 README。"),
            body_);
        // Pages: as many rows as fit, from the top.
        double y = 0;
        // pages_ holds the index of the first row of each page, so page 1 always starts at row 0.
        pages_.push_back(0);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            // Row heights are measured for this device with the same kLeading that paintPage uses.
            // Otherwise the page breaks found here would not match the drawing.
            const double h = QFontMetricsF(rows_[i].font, &device).lineSpacing() * kLeading;
            // A row that would pass the bottom starts a new page unless it is the first on its
            // page (y > 0). A row taller than the page is therefore put on its own page, and no
            // empty pages are made. For example, with rows 20 high on a page 50 high, rows 0–1
            // fill page 1 and row 2 starts page 2.
            if (y + h > height_ && y > 0) {
                pages_.push_back(i);
                y = 0;
            }
            y += h;
        }
    }

    // There is always at least one page, since pages_ starts with 0.
    int pageCount() const { return int(pages_.size()); }

    // `page` counts from 1. The rows run from that page's first row up to the next page's first
    // row, or to the last row for the final page.
    void paintPage(QPainter& painter, int page) const {
        const std::size_t first = pages_[std::size_t(page - 1)];
        const std::size_t end =
            std::size_t(page) < pages_.size() ? pages_[std::size_t(page)] : rows_.size();
        double y = 0;
        for (std::size_t i = first; i < end; ++i) {
            // Metrics are taken for the device, not the painter's default, so the ascent and
            // spacing match those the constructor paged with.
            const QFontMetricsF metrics(rows_[i].font, device_);
            painter.setFont(rows_[i].font);
            // drawText places the baseline, so the row's top is at y and its baseline at y plus
            // the ascent.
            painter.drawText(QPointF(0, y + metrics.ascent()), rows_[i].text);
            y += metrics.lineSpacing() * kLeading;
        }
    }

private:
    // One printed line: its text, already fitted to the width, and the font it is measured and
    // drawn in.
    struct Row {
        QString text;
        QFont font;
    };

    // Breaks `text` into rows that fit the width: after a blank, a comma or a Chinese character
    // where the row has one, anywhere in a run without (a digest).
    void add(const QString& text, const QFont& font) {
        // Each character's advance is summed until the next one would pass the width. The row then
        // ends, and the characters after its end are carried into the next row's advance.
        const QFontMetricsF metrics(font, device_);
        // 0x2E80 is where the CJK blocks begin, so any character from there up counts as one a row
        // may end after.
        const auto breakAfter = [](QChar c) {
            return c == u' ' || c == u',' || c.unicode() >= 0x2E80;
        };
        qsizetype start = 0;
        qsizetype lastBreak = -1; // the row may end after this index
        double advance = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const double next = metrics.horizontalAdvance(text[i]);
            // `i > start` puts at least one character on every row, even one wider than the page.
            if (i > start && advance + next > width_) {
                const qsizetype end =
                    lastBreak >= start && !breakAfter(text[i - 1]) && text[i].unicode() < 0x2E80
                        ? lastBreak + 1
                        : i;
                rows_.push_back({text.mid(start, end - start), font});
                start = end;
                // The advance restarts from the characters carried over (from `end` up to `i`).
                // The current character's advance is added below.
                advance = metrics.horizontalAdvance(text.mid(start, i - start));
            }
            if (breakAfter(text[i]))
                lastBreak = i;
            advance += next;
        }
        // The rest is always pushed, so an empty text still makes one empty row.
        rows_.push_back({text.mid(start), font});
    }

    // A line of the certificate in the fixed font: broken where the width ends, never beside a
    // blank (which a copy out of the PDF could lose), after a minus sign (which pdftotext takes
    // for a hyphen and joins the rows) nor inside a character; every row after the first begins
    // with the continuation mark.
    void addLine(const QString& text) {
        const QFontMetricsF metrics(fixed_, device_);
        const QString mark(QChar::fromLatin1(notary::kContinuationMark));
        const double markWidth = metrics.horizontalAdvance(mark);
        qsizetype start = 0;
        double advance = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const double next = metrics.horizontalAdvance(text[i]);
            // Rows after the first lose the width of the continuation mark put in front of them.
            const double room = start == 0 ? width_ : width_ - markWidth;
            if (i > start && advance + next > room) {
                // Back to a place between two characters that are no blanks.
                qsizetype end = i;
                // Steps back while the cut would split a surrogate pair, touch a blank or tab on
                // either side, or fall just after a minus sign. At least one character always
                // stays on the row.
                while (end > start + 1 &&
                       (text[end].isLowSurrogate() || text[end] == u' ' || text[end] == u'\t' ||
                        text[end - 1] == u' ' || text[end - 1] == u'\t' || text[end - 1] == u'-'))
                    --end;
                // When no such place exists in the row, nothing is cut. The row keeps growing past
                // the width, and each later character tries again to find a place.
                if (end > start + 1) {
                    rows_.push_back(
                        {(start == 0 ? QString() : mark) + text.mid(start, end - start), fixed_});
                    start = end;
                    // The advance restarts from the characters between the cut and `i`; `next` is
                    // added after this.
                    advance = metrics.horizontalAdvance(text.mid(start, i - start));
                }
            }
            advance += next;
        }
        // The last piece, with the mark unless it is the whole line. A line that fits gives
        // exactly one row, unmarked.
        rows_.push_back({(start == 0 ? QString() : mark) + text.mid(start), fixed_});
    }

    // The page's paintable width and height in device units, read at construction.
    double width_;
    double height_;
    // Measured against in add, addLine and paintPage, so the device must outlive the layout. In
    // WriteCertificatePdf the layout is a temporary inside the writer's callback.
    const QPagedPaintDevice* device_ = nullptr;
    QFont title_;
    QFont body_;
    QFont fixed_;
    // Every row of every page, in order. Pages are only index ranges into this.
    std::vector<Row> rows_;
    // Ascending indexes into rows_, one per page, the first always 0.
    std::vector<std::size_t> pages_;
};

} // namespace

NotaryWindow::NotaryWindow(DialogSeam& dialogs, notary::Inputs inputs, const QString& entries,
                           const notary::Digest& secret, std::optional<std::string> keptAt,
                           QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::NotaryWindow>()), dialogs_(dialogs),
      inputs_(std::move(inputs)), secret_(secret), keptAt_(std::move(keptAt)) {
    ui->setupUi(this);
    // Application-modal: the main window takes no input while a draw is open.
    setWindowModality(Qt::ApplicationModal);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ui->fingerprint->setFont(fixed);
    ui->commitment->setFont(fixed);
    ui->entries->setText(entries);
    ui->count->setText(QString::number(inputs_.count));
    // "否" means repeats are allowed. Otherwise the numbers excluded because the record already has
    // them are counted.
    ui->norepeat->setText(
        inputs_.repeat
            ? QStringLiteral("否")
            : QStringLiteral("是（记录中已有的 %1 个数不参加）").arg(inputs_.excluded.size()));
    // The fingerprint F is the SHA-256 of the inputs' text. C is computed from F and the secret
    // with version two, for new and kept draws alike, so a kept draw shows the same C it had when
    // kept.
    const notary::Digest fingerprint = notary::Sha256(notary::InputText(inputs_));
    ui->fingerprint->setText(Hex(fingerprint));
    commitment_ = notary::Commitment(fingerprint, secret_, notary::Version::Two);
    ui->commitment->setText(Hex(commitment_));
    // For a kept draw, 保留 is replaced by 放弃, and the time it was kept is shown.
    if (keptAt_) {
        ui->keepbutton->setVisible(false);
        ui->giveupbutton->setVisible(true);
        ui->saved->setText(
            QStringLiteral("这是 %1 保留的抽取，承诺 C 当时已经公布。").arg(FromUtf8(*keptAt_)));
    }

    connect(ui->drawbutton, &QPushButton::clicked, this, &NotaryWindow::drawbuttonClick);
    connect(ui->savebutton, &QPushButton::clicked, this, &NotaryWindow::savebuttonClick);
    connect(ui->keepbutton, &QPushButton::clicked, this, &NotaryWindow::keepbuttonClick);
    connect(ui->giveupbutton, &QPushButton::clicked, this, &NotaryWindow::giveupbuttonClick);
}

NotaryWindow::~NotaryWindow() = default;

// If the journal throws, opened_ stays false and the field and buttons stay as they were, so draw,
// keep and the abandonment on close all do nothing. The exception goes on to the caller.
void NotaryWindow::open() {
    // The commitment on show goes into the journal first; only then may the participant type.
    records::DrawJournal().shown(commitment_);
    opened_ = true;
    ui->input->setEnabled(true);
    ui->drawbutton->setEnabled(true);
    ui->keepbutton->setEnabled(true);
    ui->input->setFocus(Qt::OtherFocusReason);
}

// The hexadecimal commitment as shown in the window.
QString NotaryWindow::commitment() const {
    return ui->commitment->text();
}

QString NotaryWindow::entries() const {
    return ui->entries->text();
}

// Ignored after a draw, before open(), or once the draw has been kept or given up, so a window
// draws at most once.
void NotaryWindow::drawbuttonClick() {
    Guarded(dialogs_, this, [this] {
        if (certificate_ || !opened_ || settled_)
            return;
        // QString's trimming takes the ideographic space and the other Unicode blanks as well;
        // a line break would end the certificate's line.
        const QString participant = ui->input->text().trimmed();
        // An empty or multi-line text is refused with a message, and the draw can be tried again.
        if (participant.isEmpty() || participant.contains(u'\n') || participant.contains(u'\r')) {
            dialogs_.showMessage(this, QMessageBox::Warning, QStringLiteral("公证抽取"),
                                 QStringLiteral("请先请参与者输入一段文字（一行）。"));
            return;
        }
        // The participant's text goes in as UTF-8, with the time and its UTC offset.
        notary::Certificate certificate = notary::Notarize(
            inputs_, secret_, participant.toStdString(), records::TimeWithOffset());
        // Its number and the hash before it come from the journal, which it goes into; without
        // that no certificate is given.
        try {
            // When certify throws, certificate_ stays empty and the buttons keep their state, so
            // 抽取 can be pressed again after the problem is solved.
            records::DrawJournal().certify(certificate);
        } catch (const records::JournalFailure& failure) {
            dialogs_.showMessage(this, QMessageBox::Warning, QStringLiteral("公证抽取"),
                                 QString::fromUtf8(failure.what()) +
                                     QStringLiteral("没有写进日志的抽取不能证明，所以这次没有"
                                                    "抽取。请解决后再按“抽取”。"));
            return;
        }
        // After a successful draw, only 保存 is left: the input is frozen and draw, keep and give-up
        // are disabled.
        certificate_ = std::move(certificate);
        ui->input->setReadOnly(true);
        ui->drawbutton->setEnabled(false);
        ui->keepbutton->setEnabled(false);
        ui->giveupbutton->setEnabled(false);
        ui->savebutton->setEnabled(true);
        // The signal carries every number as decimal text, not only the ones the results box
        // shows.
        std::vector<std::string> numbers;
        numbers.reserve(certificate_->result.size());
        for (const std::int64_t n : certificate_->result)
            numbers.push_back(std::to_string(n));
        ui->results->setPlainText(ShownResult(certificate_->result));
        emit drawn(numbers);
        // The save dialog opens at once. If it is cancelled, saved_ stays false and closing the
        // window asks about saving.
        saveCertificate();
    });
}

// Keeps only a new draw that is open and undrawn; a draw that was already kept cannot be kept
// again.
void NotaryWindow::keepbuttonClick() {
    Guarded(dialogs_, this, [this] {
        if (certificate_ || !opened_ || settled_ || keptAt_)
            return;
        try {
            records::DrawJournal().keep(inputs_, secret_, entries());
        } catch (const records::JournalFailure& failure) {
            dialogs_.showMessage(this, QMessageBox::Warning, QStringLiteral("公证抽取"),
                                 QString::fromUtf8(failure.what()) +
                                     QStringLiteral("这次抽取没有保留。"));
            return;
        }
        // settled_ makes the close below leave the journal as keep() wrote it. QDialog::reject is
        // called directly, so this class's reject() is not run.
        settled_ = true;
        dialogs_.showMessage(this, QMessageBox::Information, QStringLiteral("公证抽取"),
                             QStringLiteral("这次抽取已保留，秘密加密保存在本机。以后（也可以在"
                                            "下次启动后）按 Ctrl+Shift+D 完成它。"));
        QDialog::reject();
    });
}

// Only for a kept draw that has not been drawn. Giving it up records the commitment as given up,
// then closes without this class's reject().
void NotaryWindow::giveupbuttonClick() {
    Guarded(dialogs_, this, [this] {
        if (certificate_ || settled_ || !keptAt_)
            return;
        if (!dialogs_.ask(this, QStringLiteral("公证抽取"),
                          QStringLiteral("放弃这次保留的抽取？它会作为放弃的承诺记在日志里，"
                                         "并写进下一份证书。")))
            return;
        records::DrawJournal().giveUp(commitment_);
        settled_ = true;
        QDialog::reject();
    });
}

void NotaryWindow::savebuttonClick() {
    Guarded(dialogs_, this, [this] { saveCertificate(); });
}

void NotaryWindow::reject() {
    Guarded(dialogs_, this, [this] {
        // Closed without a draw: a new draw's commitment is given up (a kept one stays kept).
        // Should the journal refuse the line, the next certificate counts it all the same.
        if (!certificate_ && opened_ && !settled_ && !keptAt_) {
            try {
                records::DrawJournal().abandoned(commitment_);
            } catch (const records::JournalFailure&) {
            }
            settled_ = true;
        }
        // Yes closes only if saving succeeds; a cancelled save dialog keeps the window open. No
        // closes and loses the certificate. Cancel keeps the window open.
        if (certificate_ && !saved_) {
            switch (dialogs_.askToSave(
                this, QStringLiteral("公证抽取"),
                QStringLiteral("证书还没有保存。不保存就关闭，秘密和证书都会丢失，"
                               "这次抽取就无法再证明。要保存证书吗？"))) {
            case DialogSeam::Choice::Yes:
                if (!saveCertificate())
                    return;
                break;
            case DialogSeam::Choice::No:
                break;
            case DialogSeam::Choice::Cancel:
                return;
            }
        }
        QDialog::reject();
    });
}

bool NotaryWindow::saveCertificate() {
    if (!certificate_)
        return false;
    // The suggested name carries the local time of saving in the form yyyyMMdd-HHmmss.
    const QString suggested =
        QStringLiteral("公证抽取证书-%1.pdf")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString pdf = dialogs_.getPdfSaveFileName(this, suggested);
    // An empty name means the dialog was cancelled; nothing is written and saved_ is unchanged.
    if (pdf.isEmpty())
        return false;
    // The dialog asked before replacing the PDF; the text beside it is asked about here.
    const QString text = CertificateTextPath(pdf);
    // Declining to replace an existing .txt writes neither file.
    if (QFileInfo::exists(text) &&
        !dialogs_.ask(
            this, QStringLiteral("公证抽取"),
            QStringLiteral("“%1”已存在。要替换它吗？").arg(QDir::toNativeSeparators(text))))
        return false;
    // The text certificate is written before the PDF, and saved_ is set only after both writes.
    records::SaveFile(text, QByteArray::fromStdString(notary::WriteCertificate(*certificate_)));
    WriteCertificatePdf(pdf, *certificate_);
    saved_ = true;
    ui->saved->setText(QStringLiteral("证书已保存：%1\n%2")
                           .arg(QDir::toNativeSeparators(text), QDir::toNativeSeparators(pdf)));
    return true;
}

void WriteCertificatePdf(const QString& path, const notary::Certificate& certificate) {
    WritePdf(path, FromUtf8(std::string(notary::kCertificateTitle)),
             [&certificate](QPagedPaintDevice& writer) {
                 // The A4 layout must be set before CertificateLayout is made, because the layout
                 // reads the device's width and height in its constructor.
                 writer.setPageLayout(
                     QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                 QPageLayout::Millimeter));
                 PaintPages(writer, CertificateLayout(writer, certificate), 1, 0);
             });
}

// A ".pdf" suffix in any case is replaced: "证书.PDF" gives "证书.txt", and "a.b.pdf" gives "a.b.txt".
// Any other name gets ".txt" appended: "x.doc" gives "x.doc.txt", and "x" gives "x.txt". The file
// is in the same directory as the PDF.
QString CertificateTextPath(const QString& pdfPath) {
    const QFileInfo info(pdfPath);
    const QString base = info.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0
                             ? info.completeBaseName()
                             : info.fileName();
    return info.dir().filePath(base + QStringLiteral(".txt"));
}

namespace {

// No draw without its trace: the journal's failure and what follows from it.
void RefuseWithoutJournal(DialogSeam& dialogs, QWidget* parent,
                          const records::JournalFailure& failure) {
    // The journal's own message comes first, followed by why the draw is refused.
    dialogs.showMessage(parent, QMessageBox::Warning, QStringLiteral("公证抽取"),
                        QString::fromUtf8(failure.what()) +
                            QStringLiteral("每个公布的承诺都要先记进日志，才能证明没有放弃过"
                                           "抽取，所以这次不能公证抽取。"));
}

} // namespace

std::unique_ptr<NotaryWindow> OpenNotaryWindow(DialogSeam& dialogs, notary::Inputs inputs,
                                               const QString& entries, QWidget* parent) {
    // The secret and commitment are made in the constructor, and the commitment is journalled by
    // open(). On failure the unique_ptr destroys the window and nullptr is returned. The caller
    // shows the window.
    auto window = std::make_unique<NotaryWindow>(dialogs, std::move(inputs), entries,
                                                 notary::DrawSecret(), std::nullopt, parent);
    try {
        window->open();
    } catch (const records::JournalFailure& failure) {
        RefuseWithoutJournal(dialogs, parent, failure);
        return nullptr;
    }
    return window;
}

KeptNotaryWindow OpenKeptNotaryWindow(DialogSeam& dialogs, QWidget* parent) {
    const QString title = QStringLiteral("公证抽取");
    // One journal object serves the listing, the secrets and any give-ups below.
    records::DrawJournal journal;
    KeptNotaryWindow chosen;
    std::vector<records::DrawJournal::Kept> kept;
    try {
        // An unreadable journal cancels the whole offer after the warning.
        kept = journal.kept();
    } catch (const records::JournalFailure& failure) {
        RefuseWithoutJournal(dialogs, parent, failure);
        chosen.cancelled = true;
        return chosen;
    }
    for (const records::DrawJournal::Kept& one : kept) {
        // A kept entry without its draw, or whose secret cannot be recovered, cannot be finished.
        const std::optional<notary::Digest> secret =
            one.draw ? journal.secretOf(*one.draw) : std::nullopt;
        if (!secret) {
            // Either answer moves on to the next kept draw; only 是 records the give-up.
            if (dialogs.ask(parent, title,
                            QStringLiteral("保留的公证抽取（承诺 C：%1）无法再打开：它的文件或"
                                           "钥匙不见了或已损坏，不能再完成。要把它记为放弃吗？"
                                           "下一份证书会写上它。")
                                .arg(Hex(one.commitment))))
                journal.giveUp(one.commitment);
            continue;
        }
        switch (dialogs.askOrCancel(
            parent, title,
            QStringLiteral("有一个保留的公证抽取还没有完成：\n范围：%1\n保留于：%2\n承诺 C：%3\n\n"
                           "是：现在完成它；否：先不完成它；取消：什么也不做。")
                .arg(FromUtf8(one.draw->entries), FromUtf8(one.draw->time), Hex(one.commitment)))) {
        case DialogSeam::Choice::Yes:
            // The kept time becomes keptAt, so the window offers give-up instead of keep. open()
            // journals the commitment as shown again.
            chosen.window = std::make_unique<NotaryWindow>(dialogs, one.draw->inputs,
                                                           FromUtf8(one.draw->entries), *secret,
                                                           one.draw->time, parent);
            try {
                chosen.window->open();
            } catch (const records::JournalFailure& failure) {
                RefuseWithoutJournal(dialogs, parent, failure);
                chosen.window.reset();
                chosen.cancelled = true;
            }
            // At most one kept draw is opened per call.
            return chosen;
        case DialogSeam::Choice::No:
            continue;
        case DialogSeam::Choice::Cancel:
            chosen.cancelled = true;
            return chosen;
        }
    }
    // Reached when the list is empty or every draw was passed over or could not be opened. The
    // result is then not cancelled and has no window.
    return chosen;
}

void VerifyCertificateInWindow(DialogSeam& dialogs, QWidget* parent) {
    // An empty path means the file dialog was cancelled, and nothing is shown.
    const QString path = dialogs.getCertificateFileName(parent);
    if (path.isEmpty())
        return;
    const records::CertificateVerdictText verdict = records::VerifyCertificateFile(path);
    // Any status other than Valid gets the warning icon; the verdict's text is shown in both
    // cases.
    const bool valid = verdict.status == records::CertificateVerdictText::Valid;
    dialogs.showMessage(parent, valid ? QMessageBox::Information : QMessageBox::Warning,
                        QStringLiteral("验证证书"), verdict.text);
}

// Warns only when a list is open; the return value is the flag passed in.
bool NotaryRefusedWithList(DialogSeam& dialogs, QWidget* over, bool listOpen) {
    if (listOpen)
        dialogs.showMessage(over, QMessageBox::Warning, QStringLiteral("公证抽取"),
                            QStringLiteral("公证抽取只从最小值到最大值之间的整数里抽取，"
                                           "不按名单抽取。请先关闭名单。"));
    return listOpen;
}

std::optional<notary::Inputs> NotaryInputsOfEntries(DialogSeam& dialogs, QWidget* over,
                                                    const PressRequest& request,
                                                    const QString& record) {
    const QString title = QStringLiteral("公证抽取");
    // The record is read only for a draw without repeats; otherwise nothing is excluded. `words`
    // are views into recordText, which lives until the end of this function.
    const std::string recordText = request.noRepeat ? record.toStdString() : std::string();
    const std::vector<std::string_view> words = SplitWords(recordText);
    auto outcome =
        notary::InputsFromEntries(request.minimum, request.maximum, request.precision,
                                  request.separator, request.count, request.noRepeat, words);
    // The outcome holds one of three things: a warning about the entries themselves, a refusal for
    // a verifiable draw, or the inputs.
    if (const auto* warning = std::get_if<WarningKind>(&outcome)) {
        dialogs.showMessage(over, QMessageBox::Warning, records::FromUtf8(kWarningTitle),
                            records::FromUtf8(WarningMessage(*warning)));
        return std::nullopt;
    }
    if (const auto* refusal = std::get_if<notary::Refusal>(&outcome)) {
        // A refusal that is not NotWhole is taken to mean that every number has been drawn.
        dialogs.showMessage(over, QMessageBox::Warning, title,
                            *refusal == notary::Refusal::NotWhole
                                ? QStringLiteral("公证抽取只用于整数：最小值、最大值和精确度都要是"
                                                 "整数，精确度至少为 1。")
                                : QStringLiteral("所有的数都已抽完！"));
        return std::nullopt;
    }
    return std::get<notary::Inputs>(std::move(outcome));
}

} // namespace tavrin
