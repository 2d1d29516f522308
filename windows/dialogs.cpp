// The real record-file dialogs and message boxes behind DialogSeam.
#include "dialogs.h"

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

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& title, const QString& text) {
    auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace tavrin
