// The window 统计与公平性: the fairness check of the record against the entries, as bars, the
// figures and a verdict in plain words, with the commands that copy the figures and export the
// whole as a picture.
#pragma once

#include "engine.h"
#include "fairness.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace Ui {
class FairnessWindow;
}

namespace tavrin {

class DialogSeam;

// The name of the student with this 学号, or an empty text.
using NameOf = std::function<QString(const QString&)>;

class FairnessWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FairnessWindow)

public:
    // `dialogs` answers the export dialog and shows the failure report; it must outlive the
    // window. `refresh` shows the check again when followSoon asked for it.
    explicit FairnessWindow(DialogSeam& dialogs, std::function<void()> refresh = {},
                            QWidget* parent = nullptr);
    ~FairnessWindow() override;

    // Shows the check of `record` against the numbers `set` admits, only those on the class
    // list with one open (`roster`, its 学号, and `nameOf` the names the figures give them);
    // `entries` names them.
    void showCheck(const QString& entries, const DrawSet& set, const QString& record,
                   std::span<const std::int64_t> roster = {}, const NameOf& nameOf = {});
    // Shows the check of `record` against the entries as they were read: the check, or the
    // warning or failure they gave.
    void showEntries(const QString& entries, const FairnessEntries& read, const QString& record,
                     std::span<const std::int64_t> roster = {}, const NameOf& nameOf = {});
    // Shows why the entries admit no numbers to check against.
    void showWarning(const QString& entries, const QString& warning);

    // While the window shows, what it checks changed: `refresh` runs a moment later, once the
    // changes have stopped, unless a check is shown before.
    void followSoon();

    // Shows the window and brings it to the front; the first time it is placed beside `anchor`
    // when the screen has room there.
    void showBeside(const QWidget& anchor);

    // The check shown, if any.
    const std::optional<FairnessStats>& stats() const { return stats_; }
    // What 复制 puts on the clipboard: the entries, the figures and the verdict, a line each.
    QString reportText() const;

private:
    void copyingClick();
    void exportingClick();

    std::unique_ptr<Ui::FairnessWindow> ui;
    DialogSeam& dialogs_;
    std::optional<FairnessStats> stats_;
    bool placed_ = false;
    std::function<void()> refresh_;
    QTimer refreshTimer_;
};

} // namespace tavrin
