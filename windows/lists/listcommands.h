// The 名单 menu's commands that need nothing of the main window but a parent for their dialogs:
// the class session's warnings and questions, reading a list under a progress dialog, the recent
// lists, the class record's folder, the list to open again at start and the window title with the
// list's name.
#pragma once

#include "classsession.h"
#include "dialogs.h"

#include <QObject>
#include <QString>

#include <optional>

class QMenu;
class QWidget;

namespace tavrin {

class ListCommands : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListCommands)

public:
    // Fills `recent` with the recent lists each time it is about to show; shows what the session
    // warns of and asks over `window`.
    ListCommands(DialogSeam& dialogs, QWidget& window, records::ClassSession& session,
                 QMenu& recent);

    // Opens the list at `path` in the session; its class record, or nothing when the list was
    // refused (said over the window) or the reading was stopped at its progress dialog.
    std::optional<QString> read(const QString& path);
    // Opens the folder of the class's record in the file manager, the record written first;
    // says where it is when that cannot be done.
    void showRecordFolder();
    // The list open when the last run ended, when it is there to open again; says why not and
    // forgets it when it is gone.
    QString listToReopen();
    // `base` with the open list's name (and its folder when another recent list has its name).
    QString title(const QString& base) const;

signals:
    // A recent list was chosen and is there to open.
    void openRequested(const QString& path);

private:
    void fillRecentLists();

    DialogSeam& dialogs_;
    QWidget& window_;
    records::ClassSession& session_;
    QMenu& recent_;
};

} // namespace tavrin
