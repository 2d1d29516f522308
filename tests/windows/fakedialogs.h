// A DialogSeam that answers the windows' modal dialogs at once and keeps a log of what they asked
// and showed, so tests never wait on a real modal box.
#pragma once

#include "dialogs.h"

#include <QList>
#include <QStringList>

class FakeDialogs final : public tavrin::DialogSeam {
public:
    struct Message {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

    // What the file dialogs answer; an empty text is the user cancelling.
    QString saveAnswer;
    QString openAnswer;
    // What the count dialog answers; 0 is the user cancelling.
    int countAnswer = 0;
    // "save", "open", "count" and the titles of the message boxes, in the order they came.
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
    int getDrawCount(QWidget*, int) override {
        log << QStringLiteral("count");
        return countAnswer;
    }
    void showMessage(QWidget*, QMessageBox::Icon icon, const QString& title,
                     const QString& text) override {
        log << title;
        messages.append({icon, title, text});
    }
};
