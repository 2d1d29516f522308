// The modal dialogs the windows open: the two record-file dialogs, the message boxes, and the
// worksheet's PDF save dialog and print dialog. The windows reach them through DialogSeam, so
// that tests can answer them without a real modal box.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>

#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace tavrin {

class DialogSeam {
public:
    DialogSeam() = default;
    virtual ~DialogSeam() = default;
    Q_DISABLE_COPY_MOVE(DialogSeam)

    // The file chosen in the record save dialog, or an empty text when the user cancels.
    virtual QString getSaveFileName(QWidget* parent) = 0;
    // The file chosen in the record open dialog, or an empty text when the user cancels.
    virtual QString getOpenFileName(QWidget* parent) = 0;
    // A modal message box with one OK button; returns when the user has closed it.
    virtual void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                             const QString& text) = 0;

    // The worksheet's dialogs.
    // The PDF file chosen in the export dialog, which offers `suggestedName` first, or an empty
    // text when the user cancels.
    virtual QString getPdfSaveFileName(QWidget* parent, const QString& suggestedName) = 0;
    // Lets the user set up `printer` for a document of `pageCount` pages; false when the user
    // cancels.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer, int pageCount) = 0;
};

// The real dialogs: Qt's own file dialog and QMessageBox.
std::unique_ptr<DialogSeam> MakeSystemDialogs();

// The record-file dialog as the real seam runs it: both record filters with ".rand" selected,
// default suffix "txt"; the save dialog asks before replacing a file, the open dialog accepts
// the name of a file that does not exist.
std::unique_ptr<QFileDialog> MakeRecordFileDialog(QWidget* parent, QFileDialog::AcceptMode mode);

// The worksheet's export dialog as the real seam runs it: Qt's own dialog, the filter
// "PDF 文件(*.pdf)", default suffix "pdf", asking before replacing a file.
std::unique_ptr<QFileDialog> MakePdfFileDialog(QWidget* parent);

// The print dialog as the real seam runs it: pages 1 to `pageCount`, a page range may be
// chosen, no selection or current page.
std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, QWidget* parent, int pageCount);

// A message box with one OK button whose text is always shown as plain text.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& title, const QString& text);

} // namespace tavrin
