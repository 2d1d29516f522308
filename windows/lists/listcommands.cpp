// The 名单 menu's commands around the class session.
#include "listcommands.h"

#include "classlist.h"
#include "classrecord.h"
#include "guard.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

#include <memory>

namespace tavrin {

ListCommands::ListCommands(DialogSeam& dialogs, QWidget& window, records::ClassSession& session,
                           QMenu& recent)
    : QObject(&window), dialogs_(dialogs), window_(window), session_(session), recent_(recent) {
    // A failed write of the class record is reported over the window, under the failure guard.
    connect(&session_, &records::ClassSession::writeFailed, this, [this](const QString& message) {
        Guarded(dialogs_, &window_, [&] {
            dialogs_.showMessage(&window_, QMessageBox::Warning, QStringLiteral("班级记录"),
                                 message);
        });
    });
    connect(&session_, &records::ClassSession::warning, this,
            [this](const QString& title, const QString& message) {
                dialogs_.showMessage(&window_, QMessageBox::Warning, title, message);
            });
    // The session's questions are answered by a dialog over the window.
    session_.setAsk([this](const QString& title, const QString& question) {
        return dialogs_.ask(&window_, title, question);
    });
    // The menu is rebuilt each time it opens, so it shows the recent lists as they stand then.
    connect(&recent_, &QMenu::aboutToShow, this,
            [this] { Guarded(dialogs_, &window_, [this] { fillRecentLists(); }); });
}

std::optional<QString> ListCommands::read(const QString& path) {
    // A long list is read under a progress dialog with 取消, shown once the reading gets past
    // its first rows.
    std::unique_ptr<DialogSeam::Progress> progress;
    try {
        // The progress dialog is made only on the first progress call, so a short list that never
        // calls back shows none. Each advance's answer goes back to the session as it reads.
        return session_.open(path, [this, &progress](qint64 done, qint64 total) {
            if (!progress)
                progress = dialogs_.startProgress(&window_, QStringLiteral("打开名单"),
                                                  QStringLiteral("正在读取名单…"));
            return progress->advance(done, total);
        });
    } catch (const records::EClassList& refused) {
        // The progress dialog is closed before the warning, so the warning is not shown under it.
        progress.reset();
        dialogs_.showMessage(&window_, QMessageBox::Warning, QStringLiteral("打开名单"),
                             QString::fromStdString(refused.message()));
        return std::nullopt;
    }
}

void ListCommands::showRecordFolder() {
    if (!session_.isOpen())
        return;
    // Pending changes are written first so that the folder shows the record as it stands. mkpath
    // makes sure there is a folder to open.
    session_.writePending();
    const QString folder = QFileInfo(session_.recordPath()).absolutePath();
    QDir().mkpath(folder);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        dialogs_.showMessage(
            &window_, QMessageBox::Information, QStringLiteral("班级记录"),
            QStringLiteral("班级“%1”的记录在“%2”。")
                .arg(session_.list().name(), QDir::toNativeSeparators(session_.recordPath())));
}

QString ListCommands::listToReopen() {
    const QString last = session_.lastList();
    // Nothing is reopened when no list was remembered or a list is open already.
    if (last.isEmpty() || session_.isOpen())
        return QString();
    if (!QFileInfo::exists(last)) {
        session_.forgetLastList();
        dialogs_.showMessage(&window_, QMessageBox::Warning, QStringLiteral("打开名单"),
                             QStringLiteral("上次用的名单“%1”已经不在了，这次不打开名单。")
                                 .arg(QDir::toNativeSeparators(last)));
        return QString();
    }
    return last;
}

QString ListCommands::title(const QString& base) const {
    if (!session_.isOpen())
        return base;
    // For example, a base of 随机数 gives "随机数 — 三年二班", followed by the folder note when another
    // recent list has the same name.
    return base + QStringLiteral(" — ") + session_.list().name() +
           records::ListFolderNote(session_.path(), session_.recentLists());
}

void ListCommands::fillRecentLists() {
    // The old items are cleared first so that they do not pile up. A disabled 没有 item stands in
    // when there are no recent lists.
    recent_.clear();
    const QStringList recent = session_.recentLists();
    if (recent.isEmpty())
        recent_.addAction(QStringLiteral("（没有）"))->setEnabled(false);
    for (const QString& path : recent) {
        QAction* item =
            recent_.addAction(QFileInfo(path).fileName() + records::ListFolderNote(path, recent));
        // Escaped: a tooltip that looks like markup would be shown as rich text.
        item->setToolTip(QStringLiteral("<p style=\"white-space:pre\">%1</p>")
                             .arg(QDir::toNativeSeparators(path).toHtmlEscaped()));
        // The path is captured by value and checked when the item is chosen. A list gone since the
        // menu was filled is forgotten instead of opened.
        connect(item, &QAction::triggered, this, [this, path] {
            Guarded(dialogs_, &window_, [this, path] {
                if (QFileInfo::exists(path)) {
                    emit openRequested(path);
                    return;
                }
                session_.forgetRecentList(path);
                dialogs_.showMessage(&window_, QMessageBox::Warning, QStringLiteral("最近的名单"),
                                     QStringLiteral("名单“%1”已经不在了，已从最近的名单中去掉。")
                                         .arg(QDir::toNativeSeparators(path)));
            });
        });
    }
}

} // namespace tavrin
