// The groups as the groups window shows them: their lines in aligned columns, laid out again
// for the width they are given, growing in height so that a scroll area can hold them.
#pragma once

#include "groupspage.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

namespace tavrin {

class DialogSeam;

class GroupsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupsView)

public:
    explicit GroupsView(QWidget* parent = nullptr);
    ~GroupsView() override;

    // The dialogs a failure of its event handlers is reported with; they must outlive the view.
    void setDialogs(DialogSeam* dialogs) { dialogs_ = dialogs; }

    void setGroups(std::vector<QStringList> groups);
    // The grid as it is painted, and where its lines start.
    const GroupGrid& grid() const { return *grid_; }
    QPointF gridTopLeft() const;
    // The width that shows every group on one line, and the height the groups take at a width.
    int naturalWidth() const;
    int heightAt(int width) const;
    qreal pitch() const { return pitch_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();

    std::vector<QStringList> groups_;
    std::optional<GroupGrid> grid_;
    qreal pitch_ = 0;
    DialogSeam* dialogs_ = nullptr;
};

} // namespace tavrin
