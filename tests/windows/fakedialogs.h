// A DialogSeam that answers the windows' modal dialogs at once and keeps a log of what they asked
// and showed, so tests never wait on a real modal box.
#pragma once

#include "dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FakeDialogs final : public tavrin::DialogSeam {
public:
    struct Message {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QWidget* parent = nullptr; // the window it showed over
    };

    // What the file dialogs answer; an empty text is the user cancelling.
    QString saveAnswer;
    QString openAnswer;
    // What the count dialog answers, as typed; nothing is the user cancelling.
    std::optional<QString> countAnswer;
    // What questions answer (true for 是), and the questions asked.
    bool askAnswer = false;
    QList<Message> questions;
    // What the 是/否/取消 question answers, and what the class-list dialog does.
    Choice choiceAnswer = Choice::Cancel;
    // What the 保存/不保存/取消 question answers.
    Choice saveChoice = Choice::Cancel;
    QString listAnswer;
    // Progress dialogs: how many were started, the steps they were given, and after how many
    // steps the user presses 取消 (never when negative).
    int progressShown = 0;
    QList<qint64> progressSteps;
    int cancelAfter = -1;
    // What the PDF export dialog answers, and the name it was offered.
    QString pdfAnswer;
    QString pdfSuggested;
    // Sets the printer up as the user would in the print dialog (for instance to print to a
    // file); without one the print dialog is cancelled. It gets the page count asked about.
    std::function<void(QPrinter&, int)> printAnswer;
    // What the picture export dialog answers, and the name it was offered.
    QString imageAnswer;
    QString imageSuggested;
    // What the certificate open dialog answers.
    QString certificateAnswer;
    // "save", "open", "count", "ask", "askOrCancel", "askToSave", "list", "progress", "pdf",
    // "print", "image", "certificate" and the titles of the message boxes, in the order they came.
    QStringList log;
    QList<Message> messages;

    QString getSaveFileName(QWidget*) override {
        log << QStringLiteral("save");
        return saveAnswer;
    }
    QString getOpenFileName(QWidget*) override {
        log << QStringLiteral("open");
        return openAnswer;
    }
    std::optional<QString> getDrawCount(QWidget*, int) override {
        log << QStringLiteral("count");
        return countAnswer;
    }
    bool ask(QWidget* parent, const QString& title, const QString& text) override {
        log << QStringLiteral("ask");
        questions.append({QMessageBox::Question, title, text, parent});
        return askAnswer;
    }
    Choice askOrCancel(QWidget* parent, const QString& title, const QString& text) override {
        log << QStringLiteral("askOrCancel");
        questions.append({QMessageBox::Question, title, text, parent});
        return choiceAnswer;
    }
    Choice askToSave(QWidget* parent, const QString& title, const QString& text) override {
        log << QStringLiteral("askToSave");
        questions.append({QMessageBox::Question, title, text, parent});
        return saveChoice;
    }
    QString getListFileName(QWidget*) override {
        log << QStringLiteral("list");
        return listAnswer;
    }

    class FakeProgress final : public Progress {
    public:
        explicit FakeProgress(FakeDialogs& owner) : owner_(owner) {}
        bool advance(qint64 done, qint64) override {
            owner_.progressSteps << done;
            return owner_.cancelAfter < 0 || owner_.progressSteps.size() <= owner_.cancelAfter;
        }

    private:
        FakeDialogs& owner_;
    };
    std::unique_ptr<Progress> startProgress(QWidget*, const QString&, const QString&) override {
        log << QStringLiteral("progress");
        ++progressShown;
        return std::make_unique<FakeProgress>(*this);
    }
    void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                     const QString& text) override {
        log << title;
        messages.append({icon, title, text, parent});
    }
    QString getPdfSaveFileName(QWidget*, const QString& suggestedName) override {
        log << QStringLiteral("pdf");
        pdfSuggested = suggestedName;
        return pdfAnswer;
    }
    bool choosePrinter(QWidget*, QPrinter& printer, int pageCount) override {
        log << QStringLiteral("print");
        if (!printAnswer)
            return false;
        printAnswer(printer, pageCount);
        return true;
    }
    QString getImageSaveFileName(QWidget*, const QString& suggestedName) override {
        log << QStringLiteral("image");
        imageSuggested = suggestedName;
        return imageAnswer;
    }
    QString getCertificateFileName(QWidget*) override {
        log << QStringLiteral("certificate");
        return certificateAnswer;
    }
};
