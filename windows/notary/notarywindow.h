// The window 公证抽取: shows the inputs of a verifiable draw and the commitment to its secret
// before the participant's text can be typed, draws, hands the numbers to the main window and
// saves the certificate as text and as a PDF; keeps an open draw for a later run and offers the
// kept ones. Also the check of a certificate file in a window.
#pragma once

#include "dialogs.h"
#include "notary.h"
#include "press.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class NotaryWindow;
}

namespace tavrin {

class NotaryWindow : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotaryWindow)

public:
    // One draw from `inputs` with `secret`; `entries` names the entries as the main window showed
    // them; `keptAt` is the time a draw kept by an earlier run was kept. The participant's field
    // stays closed until open(). `dialogs` must outlive the window.
    NotaryWindow(DialogSeam& dialogs, notary::Inputs inputs, const QString& entries,
                 const notary::Digest& secret, std::optional<std::string> keptAt,
                 QWidget* parent = nullptr);
    ~NotaryWindow() override;

    // Writes the commitment on show into the journal, and only then opens the participant's
    // field. Throws records::JournalFailure when the journal cannot be written.
    void open();

    // The commitment C as lowercase hexadecimal.
    QString commitment() const;
    // The entries the draw is made from, as the main window showed them.
    QString entries() const;
    // The certificate once drawn.
    const std::optional<notary::Certificate>& certificate() const { return certificate_; }

signals:
    // The numbers of the draw, in order, for the record.
    void drawn(const std::vector<std::string>& numbers);

protected:
    // Escape and the window's close button: a certificate not yet saved is asked about first.
    void reject() override;

private:
    void drawbuttonClick();
    void savebuttonClick();
    void keepbuttonClick();
    void giveupbuttonClick();
    // Asks for the PDF's name and writes the PDF and, beside it, the text; false when cancelled.
    bool saveCertificate();

    std::unique_ptr<Ui::NotaryWindow> ui;
    DialogSeam& dialogs_;
    notary::Inputs inputs_;
    notary::Digest secret_{};
    notary::Digest commitment_{};
    std::optional<std::string> keptAt_;
    std::optional<notary::Certificate> certificate_;
    bool saved_ = false;
    bool opened_ = false;
    bool settled_ = false; // kept or given up: closing leaves the journal as it is
};

// A new draw from `inputs` with a secret fresh from the system's entropy, its commitment in the
// journal before the participant may type; nothing, after a warning that says why, when the
// journal cannot be written.
std::unique_ptr<NotaryWindow> OpenNotaryWindow(DialogSeam& dialogs, notary::Inputs inputs,
                                               const QString& entries, QWidget* parent);

// The draws kept by earlier runs, offered oldest first: 是 finishes the one asked about, 否 asks
// about the next (and at the end lets a new draw start), 取消 stops. One that can no longer be
// opened is offered to be given up instead.
struct KeptNotaryWindow {
    bool cancelled = false;
    std::unique_ptr<NotaryWindow> window; // the kept draw chosen, opened
};
KeptNotaryWindow OpenKeptNotaryWindow(DialogSeam& dialogs, QWidget* parent);

// The PDF of a certificate: its fields, what it proves and how to check it.
void WriteCertificatePdf(const QString& path, const notary::Certificate& certificate);
// The certificate's text file beside a PDF: the same name with ".txt".
QString CertificateTextPath(const QString& pdfPath);

// A verifiable draw is of numbers only: with a class list open, says so over `over` and is true.
bool NotaryRefusedWithList(DialogSeam& dialogs, QWidget* over, bool listOpen);
// The inputs of a verifiable draw from the main window's entries (`record` is the record's text,
// the numbers a draw without repeats leaves out); nothing when the entries do not make one,
// which is said over `over`.
std::optional<notary::Inputs> NotaryInputsOfEntries(DialogSeam& dialogs, QWidget* over,
                                                    const PressRequest& request,
                                                    const QString& record);

// "验证证书…": asks for a certificate file and shows the verdict of `tavrin --verify`.
void VerifyCertificateInWindow(DialogSeam& dialogs, QWidget* parent);

} // namespace tavrin
