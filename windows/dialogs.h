// The modal dialogs the windows open: the two record-file dialogs, the message boxes, the
// worksheet's PDF save dialog and print dialog, and the fairness window's picture save dialog.
// The windows reach them through DialogSeam, so that tests can answer them without a real modal
// box.
#pragma once

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QString>

#include <memory>
#include <optional>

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
    // A modal message box with one OK button; returns when the user has closed it. Over a window
    // that is shown without activating and never accepts the keyboard, the box does the same and
    // returns at once.
    virtual void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                             const QString& text) = 0;
    // A modal question with the buttons 是 and 否, 否 the default; true for 是.
    virtual bool ask(QWidget* parent, const QString& title, const QString& text) = 0;
    // A modal question with the buttons 是, 否 and 取消, 取消 the default and the answer to Esc.
    enum class Choice { Yes, No, Cancel };
    virtual Choice askOrCancel(QWidget* parent, const QString& title, const QString& text) = 0;
    // The same question with the buttons 保存 (Yes), 不保存 (No) and 取消.
    virtual Choice askToSave(QWidget* parent, const QString& title, const QString& text) = 0;
    // The class-list file chosen in the open dialog (filter "名单 (*.xlsx *.xls *.csv *.txt)"),
    // or an empty text when the user cancels.
    virtual QString getListFileName(QWidget* parent) = 0;
    // The text typed into the dialog that asks how many numbers one press draws, with `current`
    // proposed; nothing when the user cancels.
    virtual std::optional<QString> getDrawCount(QWidget* parent, int current) = 0;

    // A long piece of work the user may stop: a modal progress dialog over `parent` with a 取消
    // button, shown until the object goes.
    class Progress {
    public:
        Progress() = default;
        virtual ~Progress() = default;
        Q_DISABLE_COPY_MOVE(Progress)
        // How much of `maximum` is done; the windows repaint meanwhile. False once the user
        // asked to stop.
        virtual bool advance(qint64 done, qint64 maximum) = 0;
    };
    virtual std::unique_ptr<Progress> startProgress(QWidget* parent, const QString& title,
                                                    const QString& label) = 0;

    // The worksheet's dialogs.
    // The PDF file chosen in the export dialog, which offers `suggestedName` first, or an empty
    // text when the user cancels.
    virtual QString getPdfSaveFileName(QWidget* parent, const QString& suggestedName) = 0;
    // Lets the user set up `printer` for a document of `pageCount` pages; false when the user
    // cancels. Where no printer is set up, the real dialogs say so (kNoPrinterText) instead.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer, int pageCount) = 0;

    // The fairness window's export dialog: the PNG file chosen, `suggestedName` offered first,
    // or an empty text when the user cancels.
    virtual QString getImageSaveFileName(QWidget* parent, const QString& suggestedName) = 0;
    // The certificate file chosen in the open dialog (filter "公证抽取证书 (*.txt)"), or an empty
    // text when the user cancels.
    virtual QString getCertificateFileName(QWidget* parent) = 0;
};

// What 打印… says where no printer is set up.
inline constexpr char kNoPrinterText[] =
    "这台电脑还没有设置打印机，无法打印。可以用“导出 PDF…”把它存成 PDF 文件，再拿去打印。";

// A record file changed on disk since this run read or saved it: the user reads it again, saves
// under another name, or does not save.
enum class ChangedFileChoice { Reload, SaveAs, Cancel };
ChangedFileChoice AskAboutChangedFile(DialogSeam& dialogs, QWidget* parent, const QString& path);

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

// The dialog that asks for the count of numbers per press, a whole number from 1 to 1,000,000,
// as a text, so that nothing typed is cut short unseen.
std::unique_ptr<QInputDialog> MakeDrawCountDialog(QWidget* parent, int current);

// The question box as the real seam runs it: 是 and 否, 否 the default and the answer to Esc.
std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& title,
                                             const QString& text);
// With a third button 取消, the default and the answer to Esc.
std::unique_ptr<QMessageBox> MakeQuestionOrCancelBox(QWidget* parent, const QString& title,
                                                     const QString& text);
// The class-list open dialog as the real seam runs it; it opens in `folder` unless that is empty.
std::unique_ptr<QFileDialog> MakeListFileDialog(QWidget* parent, const QString& folder = QString());

// The pixel size of the texts of message boxes shown over `parent`'s window, when that window
// asks for larger ones (a full-screen display read from the back of a classroom); 0 otherwise.
inline constexpr char kMessagePixelsProperty[] = "tavrinMessagePixels";
int MessagePixels(const QWidget* parent);

// The worksheet's export dialog as the real seam runs it: Qt's own dialog, the filter
// "PDF 文件(*.pdf)", default suffix "pdf", asking before replacing a file; it opens in `folder`
// unless that is empty.
std::unique_ptr<QFileDialog> MakePdfFileDialog(QWidget* parent, const QString& folder = QString());

// The picture export dialog as the real seam runs it: Qt's own dialog, the filter
// "PNG 图片(*.png)", default suffix "png", asking before replacing a file; it opens in `folder`
// unless that is empty.
std::unique_ptr<QFileDialog> MakeImageFileDialog(QWidget* parent,
                                                 const QString& folder = QString());

// The certificate open dialog as the real seam runs it; it opens in `folder` unless that is empty.
std::unique_ptr<QFileDialog> MakeCertificateFileDialog(QWidget* parent,
                                                       const QString& folder = QString());

// The print dialog as the real seam runs it: pages 1 to `pageCount`, a page range may be
// chosen, no selection or current page.
std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, QWidget* parent, int pageCount);

// A message box with one OK button whose text is always shown as plain text.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& title, const QString& text);

} // namespace tavrin
