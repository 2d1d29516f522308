// The real record-file dialogs, message boxes, PDF save dialog and print dialog behind
// DialogSeam.
#include "dialogs.h"

#include "fonts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

namespace tavrin {

namespace {

// Qt's own file dialog: it speaks the loaded translations and applies the default suffix before
// it asks about replacing a file; a platform dialog may do neither. The first filter is
// selected; an empty suffix or folder is left unset.
std::unique_ptr<QFileDialog> MakeOwnFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                               const QStringList& filters, const QString& suffix,
                                               const QString& folder) {
    // Makes a fresh dialog on each call, owned by the caller through the returned pointer; callers
    // may still change the file mode or title before running it.
    auto dialog = std::make_unique<QFileDialog>(parent);
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    // AnyFile lets an open dialog accept a name that does not exist yet; the class-list and
    // certificate dialogs change this to ExistingFile after the dialog is made.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    // `filters` must hold at least one entry, since constFirst on an empty list is undefined;
    // every caller in this file passes one or two.
    dialog->selectNameFilter(filters.constFirst());
    if (!suffix.isEmpty())
        dialog->setDefaultSuffix(suffix);
    return dialog;
}

// QProgressDialog, window-modal: the window under it repaints but takes no input. Its setValue
// runs the event loop.
class ProgressDialog final : public DialogSeam::Progress {
public:
    // The dialog lives inside this object, so it is shown while the object exists and goes away
    // with it.
    ProgressDialog(QWidget* parent, const QString& title, const QString& label)
        : dialog_(label, QStringLiteral("取消"), 0, kSteps, parent) {
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        // A minimum duration of 0 makes the dialog appear as soon as a value is set, instead of
        // only once the work has run for a while.
        dialog_.setMinimumDuration(0);
        // Without these two, reaching the last step would hide and reset the dialog, and that
        // reset would also clear the cancelled state that advance reports.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        // This first value shows the dialog at once, before the first call to advance.
        dialog_.setValue(0);
    }
    bool advance(qint64 done, qint64 maximum) override {
        // Maps any qint64 total onto 0..kSteps, for example done 3 of maximum 8 gives 3000 / 8 =
        // 375. A maximum of 0 or less counts as finished.
        const qint64 step = maximum > 0 ? done * kSteps / maximum : kSteps;
        // The clamp keeps a negative done, or a done above maximum, inside the dialog's range.
        dialog_.setValue(static_cast<int>(std::clamp<qint64>(step, 0, kSteps)));
        // True means go on; it turns false after 取消 is pressed.
        return !dialog_.wasCanceled();
    }

private:
    // A fixed scale keeps the int range of QProgressDialog independent of the size of the work.
    static constexpr int kSteps = 1000;
    QProgressDialog dialog_;
};

// A dialog's texts and buttons at `pixels`, when that is set.
void ScaleTexts(QWidget& dialog, int pixels) {
    // At 0 or below, the dialog keeps the font it inherits.
    if (pixels > 0)
        dialog.setFont(PixelFont(Face::Hei, pixels));
}

// Each method builds a fresh dialog, runs it and drops it on return. The only state kept between
// calls is folder_, which every file dialog shares.
class SystemDialogs final : public DialogSeam {
public:
    SystemDialogs() = default;

    QString getSaveFileName(QWidget* parent) override {
        return run(MakeRecordFileDialog(parent, QFileDialog::AcceptSave, folder_.current()));
    }
    QString getOpenFileName(QWidget* parent) override {
        return run(MakeRecordFileDialog(parent, QFileDialog::AcceptOpen, folder_.current()));
    }
    void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                     const QString& text) override {
        std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, icon, title, text);
        // The box runs modally unless the parent's window both shows without activating and
        // refuses focus; if only one of the two holds, exec is still used.
        if (parent == nullptr || !parent->window()->testAttribute(Qt::WA_ShowWithoutActivating) ||
            !parent->window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
            box->exec();
            return;
        }
        // Over a window that never takes the keyboard (the floating button over the slides) the
        // message does not take it either: it stays above like its window, its OK answers a
        // click, and it returns at once.
        constexpr int kBesideGap = 8;
        constexpr Qt::WindowFlags kKept = Qt::WindowStaysOnTopHint |
                                          Qt::X11BypassWindowManagerHint |
                                          Qt::WindowDoesNotAcceptFocus;
        // Only these three flags are copied from the parent's window; every other flag of the box
        // stays as it was.
        box->setWindowFlags(box->windowFlags() | (parent->window()->windowFlags() & kKept));
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        // Here the box outlives this call, and Qt deletes it when the user closes it.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        // Beside its window on the side with more room, not over it.
        box->adjustSize();
        const QRect anchor = parent->window()->frameGeometry();
        const QScreen* screen = parent->window()->screen();
        const QRect area = screen != nullptr ? screen->availableGeometry() : anchor;
        // For example, with the window spanning x 100..399 on an area of 0..1919, its centre lies
        // left of the area's centre, so the box goes at x 407 on the right.
        QPoint at(anchor.right() + kBesideGap, anchor.center().y() - box->height() / 2);
        if (anchor.center().x() > area.center().x())
            at.setX(anchor.left() - kBesideGap - box->width());
        // std::clamp needs its upper bound to be at least the lower bound, so the max keeps that
        // true when the box is wider or taller than the area.
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - box->width())));
        at.setY(
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - box->height())));
        box->move(at);
        box->show();
        // Ownership passes to Qt here through WA_DeleteOnClose, so the unique_ptr must not delete
        // the box.
        box.release()->setObjectName(QStringLiteral("quietmessage"));
    }
    bool ask(QWidget* parent, const QString& title, const QString& text) override {
        // Esc and the default button both give No, so only clicking 是 gives true.
        return MakeQuestionBox(parent, title, text)->exec() == QMessageBox::Yes;
    }
    Choice askOrCancel(QWidget* parent, const QString& title, const QString& text) override {
        // The default branch covers Cancel and any other result, such as closing the box from its
        // title bar, which answers with the escape button.
        switch (MakeQuestionOrCancelBox(parent, title, text)->exec()) {
        case QMessageBox::Yes:
            return Choice::Yes;
        case QMessageBox::No:
            return Choice::No;
        default:
            return Choice::Cancel;
        }
    }
    Choice askToSave(QWidget* parent, const QString& title, const QString& text) override {
        const auto box = MakeQuestionOrCancelBox(parent, title, text);
        // Only the labels change; the button roles stay Yes and No, so the mapping below still
        // holds.
        box->button(QMessageBox::Yes)->setText(QStringLiteral("保存"));
        box->button(QMessageBox::No)->setText(QStringLiteral("不保存"));
        switch (box->exec()) {
        case QMessageBox::Yes:
            return Choice::Yes;
        case QMessageBox::No:
            return Choice::No;
        default:
            return Choice::Cancel;
        }
    }
    QString getListFileName(QWidget* parent) override {
        return run(MakeListFileDialog(parent, folder_.current()));
    }
    std::optional<QString> getDrawCount(QWidget* parent, int current) override {
        const auto dialog = MakeDrawCountDialog(parent, current);
        // The accepted text is returned as typed, possibly empty or out of range; no number is
        // checked here.
        if (dialog->exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog->textValue();
    }
    std::unique_ptr<Progress> startProgress(QWidget* parent, const QString& title,
                                            const QString& label) override {
        return std::make_unique<ProgressDialog>(parent, title, label);
    }
    QString getPdfSaveFileName(QWidget* parent, const QString& suggestedName) override {
        const auto dialog = MakePdfFileDialog(parent, folder_.current());
        // Puts the suggested name in the name box; the default suffix "pdf" is added when the user
        // removes the extension.
        dialog->selectFile(suggestedName);
        return run(dialog);
    }
    bool choosePrinter(QWidget* parent, QPrinter& printer, int pageCount) override {
        // With no printer set up the print dialog has nothing to print on (on Windows it does
        // not even show): say so, and where the pages can go instead.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            showMessage(parent, QMessageBox::Information, QStringLiteral("打印"),
                        QString::fromUtf8(kNoPrinterText));
            return false;
        }
        // Accepting lets the dialog write the chosen settings and page range into `printer`.
        return MakePrintDialog(printer, parent, pageCount)->exec() == QDialog::Accepted;
    }
    QString getImageSaveFileName(QWidget* parent, const QString& suggestedName) override {
        const auto dialog = MakeImageFileDialog(parent, folder_.current());
        dialog->selectFile(suggestedName);
        return run(dialog);
    }

    QString getCertificateFileName(QWidget* parent) override {
        return run(MakeCertificateFileDialog(parent, folder_.current()));
    }

private:
    // Shared by the file dialogs; a cancelled dialog returns an empty text and leaves the
    // remembered folder unchanged.
    QString run(const std::unique_ptr<QFileDialog>& dialog) {
        if (dialog->exec() != QDialog::Accepted)
            return QString();
        const QStringList files = dialog->selectedFiles();
        // An accepted dialog with no selected file gives an empty name, which remember ignores.
        const QString chosen = files.isEmpty() ? QString() : files.constFirst();
        folder_.remember(chosen);
        return chosen;
    }

    DialogFolder folder_;
};

} // namespace

// Each instance keeps its own folder memory, starting again from the documents folder.
std::unique_ptr<DialogSeam> MakeSystemDialogs() {
    return std::make_unique<SystemDialogs>();
}

QString DialogFolder::current() const {
    // The remembered folder wins; otherwise the documents folder, but only if it exists as a
    // directory, else the home folder.
    if (!folder_.isEmpty())
        return folder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void DialogFolder::remember(const QString& chosenFile) {
    // Keeps the containing directory, for example a chosen C:/a/b/list.txt sets C:/a/b.
    if (!chosenFile.isEmpty())
        folder_ = QFileInfo(chosenFile).absolutePath();
}

std::unique_ptr<QFileDialog> MakeRecordFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                                  const QString& folder) {
    // Only the save dialog gets a suffix: a name typed without one, such as scores, is saved as
    // scores.txt even while the .rand filter is selected.
    return MakeOwnFileDialog(
        parent, mode, {QStringLiteral("随机数文件(*.rand)"), QStringLiteral("文本文件(*.txt)")},
        mode == QFileDialog::AcceptSave ? QStringLiteral("txt") : QString(), folder);
}

std::unique_ptr<QInputDialog> MakeDrawCountDialog(QWidget* parent, int current) {
    auto dialog = std::make_unique<QInputDialog>(parent);
    // No validator is set, and ImhDigitsOnly is only a hint to input methods, so any characters
    // can still be typed.
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(QStringLiteral("每次抽取个数"));
    dialog->setLabelText(QStringLiteral("每按一次“产生随机数”抽取几个数（1～1000000）："));
    dialog->setTextValue(QString::number(current));
    dialog->setInputMethodHints(Qt::ImhDigitsOnly);
    dialog->setOkButtonText(QStringLiteral("确定"));
    dialog->setCancelButtonText(QStringLiteral("取消"));
    // Uses the larger message size that the parent's window asks for, if any.
    ScaleTexts(*dialog, MessagePixels(parent));
    return dialog;
}

std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& title,
                                             const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, title, text,
                                             QMessageBox::Yes | QMessageBox::No, parent);
    box->setTextFormat(Qt::PlainText);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box->button(QMessageBox::No)->setText(QStringLiteral("否"));
    // With 否 as both the default and the escape button, Enter and Esc both answer no.
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    ScaleTexts(*box, MessagePixels(parent));
    return box;
}

std::unique_ptr<QMessageBox> MakeQuestionOrCancelBox(QWidget* parent, const QString& title,
                                                     const QString& text) {
    auto box = MakeQuestionBox(parent, title, text);
    // Builds on the plain question box and then moves the default and Esc answer from 否 to 取消.
    box->addButton(QMessageBox::Cancel);
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    ScaleTexts(*box, MessagePixels(parent));
    return box;
}

std::unique_ptr<QFileDialog> MakeListFileDialog(QWidget* parent, const QString& folder) {
    auto dialog =
        MakeOwnFileDialog(parent, QFileDialog::AcceptOpen,
                          {QStringLiteral("名单 (*.xlsx *.xls *.csv *.txt)")}, QString(), folder);
    // Set after the shared builder, replacing its AnyFile, so only existing files are accepted.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowTitle(QStringLiteral("打开名单"));
    return dialog;
}

std::unique_ptr<QFileDialog> MakeCertificateFileDialog(QWidget* parent, const QString& folder) {
    auto dialog = MakeOwnFileDialog(parent, QFileDialog::AcceptOpen,
                                    {QStringLiteral("公证抽取证书 (*.txt)")}, QString(), folder);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowTitle(QStringLiteral("验证证书"));
    return dialog;
}

int MessagePixels(const QWidget* parent) {
    if (parent == nullptr)
        return 0;
    // Read from the top-level window, so any widget inside it can be passed; an unset property
    // gives 0, as does a value that does not convert to an int.
    const QVariant pixels = parent->window()->property(kMessagePixelsProperty);
    return pixels.isValid() ? pixels.toInt() : 0;
}

std::unique_ptr<QFileDialog> MakePdfFileDialog(QWidget* parent, const QString& folder) {
    return MakeOwnFileDialog(parent, QFileDialog::AcceptSave, {QStringLiteral("PDF 文件(*.pdf)")},
                             QStringLiteral("pdf"), folder);
}

std::unique_ptr<QFileDialog> MakeImageFileDialog(QWidget* parent, const QString& folder) {
    return MakeOwnFileDialog(parent, QFileDialog::AcceptSave, {QStringLiteral("PNG 图片(*.png)")},
                             QStringLiteral("png"), folder);
}

std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, QWidget* parent, int pageCount) {
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    // Limits the page range fields to the document's pages 1..pageCount.
    dialog->setMinMax(1, pageCount);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& title, const QString& text) {
    auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::Ok, parent);
    // Plain text keeps characters such as < and & in file names from being read as rich text.
    box->setTextFormat(Qt::PlainText);
    ScaleTexts(*box, MessagePixels(parent));
    return box;
}

ChangedFileChoice AskAboutChangedFile(DialogSeam& dialogs, QWidget* parent, const QString& path) {
    // The path is shown with native separators, for example C:\a\b.rand on Windows.
    switch (dialogs.askOrCancel(
        parent, QStringLiteral("保存"),
        QStringLiteral("文件“%1”在这次读取或保存之后已被其他程序改变，保存会盖掉那些改变。\n\n"
                       "是：重新读取这个文件（记录里的改变不再保留）\n"
                       "否：另存为其他文件\n"
                       "取消：不保存")
            .arg(QDir::toNativeSeparators(path)))) {
    case DialogSeam::Choice::Yes:
        return ChangedFileChoice::Reload;
    case DialogSeam::Choice::No:
        return ChangedFileChoice::SaveAs;
    // Cancel falls through to the final return, and so does any value outside the enum.
    case DialogSeam::Choice::Cancel:
        break;
    }
    return ChangedFileChoice::Cancel;
}

} // namespace tavrin
