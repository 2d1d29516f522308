// The modal dialogs the windows open: the two record-file dialogs, the message boxes, and the
// worksheet's PDF save dialog and print dialog. The windows reach them through DialogSeam, so
// that tests can answer them without a real modal box.
#pragma once

#include <QFileDialog>
#include <QInputDialog>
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
    // The count of numbers one press draws, asked for with `current` proposed; 0 when the user
    // cancels.
    virtual int getDrawCount(QWidget* parent, int current) = 0;

    // The worksheet's dialogs.
    // The PDF file chosen in the export dialog, which offers `suggestedName` first, or an empty
    // text when the user cancels.
    virtual QString getPdfSaveFileName(QWidget* parent, const QString& suggestedName) = 0;
    // Lets the user set up `printer` for a document of `pageCount` pages; false when the user
    // cancels.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer, int pageCount) = 0;
};

// The counts a press may draw.
inline constexpr int kMinimumDrawCount = 1;
inline constexpr int kMaximumDrawCount = 1'000'000;

// The real dialogs: Qt's own file dialog and QMessageBox. The file dialogs open in the folder a
// file was last chosen in during this run, at first in the user's documents folder.
std::unique_ptr<DialogSeam> MakeSystemDialogs();

// The folder the next file dialog opens in.
class DialogFolder {
public:
    // The folder last remembered; before that the user's documents folder, or the home folder
    // where there is none.
    QString current() const;
    // Remembers the folder of a chosen file; an empty name (a cancelled dialog) changes nothing.
    void remember(const QString& chosenFile);

private:
    QString folder_;
};

// The record-file dialog as the real seam runs it: both record filters with ".rand" selected,
// default suffix "txt"; the save dialog asks before replacing a file, the open dialog accepts
// the name of a file that does not exist. It opens in `folder` unless that is empty.
std::unique_ptr<QFileDialog> MakeRecordFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                                  const QString& folder = QString());

// The dialog that asks for the count of numbers per press: a whole number from 1 to 1,000,000.
std::unique_ptr<QInputDialog> MakeDrawCountDialog(QWidget* parent, int current);

// The worksheet's export dialog as the real seam runs it: Qt's own dialog, the filter
// "PDF 文件(*.pdf)", default suffix "pdf", asking before replacing a file; it opens in `folder`
// unless that is empty.
std::unique_ptr<QFileDialog> MakePdfFileDialog(QWidget* parent, const QString& folder = QString());

// The print dialog as the real seam runs it: pages 1 to `pageCount`, a page range may be
// chosen, no selection or current page.
std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, QWidget* parent, int pageCount);

// A message box with one OK button whose text is always shown as plain text.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& title, const QString& text);

} // namespace tavrin
