// The real record-file dialogs, message boxes, PDF save dialog and print dialog behind
// DialogSeam.
#include "dialogs.h"

#include <QPrintDialog>
#include <QPrinter>

namespace tavrin {

namespace {

class SystemDialogs final : public DialogSeam {
public:
    SystemDialogs() = default;

    QString getSaveFileName(QWidget* parent) override {
        return run(MakeRecordFileDialog(parent, QFileDialog::AcceptSave));
    }
    QString getOpenFileName(QWidget* parent) override {
        return run(MakeRecordFileDialog(parent, QFileDialog::AcceptOpen));
    }
    void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                     const QString& text) override {
        MakeMessageBox(parent, icon, title, text)->exec();
    }
    QString getPdfSaveFileName(QWidget* parent, const QString& suggestedName) override {
        const auto dialog = MakePdfFileDialog(parent);
        dialog->selectFile(suggestedName);
        return run(dialog);
    }
    bool choosePrinter(QWidget* parent, QPrinter& printer, int pageCount) override {
        return MakePrintDialog(printer, parent, pageCount)->exec() == QDialog::Accepted;
    }

private:
    static QString run(const std::unique_ptr<QFileDialog>& dialog) {
        if (dialog->exec() != QDialog::Accepted)
            return QString();
        const QStringList files = dialog->selectedFiles();
        return files.isEmpty() ? QString() : files.constFirst();
    }
};

} // namespace

std::unique_ptr<DialogSeam> MakeSystemDialogs() {
    return std::make_unique<SystemDialogs>();
}

std::unique_ptr<QFileDialog> MakeRecordFileDialog(QWidget* parent, QFileDialog::AcceptMode mode) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    // Qt's own dialog speaks the loaded translations and applies the default suffix before it
    // asks about replacing a file; a platform dialog may do neither.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QStringList filters{QStringLiteral("随机数文件(*.rand)"),
                              QStringLiteral("文本文件(*.txt)")};
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.constFirst());
    if (mode == QFileDialog::AcceptSave)
        dialog->setDefaultSuffix(QStringLiteral("txt"));
    return dialog;
}

std::unique_ptr<QFileDialog> MakePdfFileDialog(QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    // As for the record files: the translated texts, and the suffix added before the question
    // about replacing a file.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("PDF 文件(*.pdf)"));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    return dialog;
}

std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, QWidget* parent, int pageCount) {
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    dialog->setMinMax(1, pageCount);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& title, const QString& text) {
    auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace tavrin
