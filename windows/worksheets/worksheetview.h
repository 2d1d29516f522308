// The page of problems as the worksheet window shows it: a white sheet with the problems in
// aligned columns, growing with the page so that a scroll area can hold it.
#pragma once

#include "worksheetpage.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace tavrin {

class DialogSeam;

class WorksheetView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorksheetView)

public:
    explicit WorksheetView(QWidget* parent = nullptr);
    ~WorksheetView() override;

    // The dialogs a failure of its event handlers is reported with; they must outlive the view.
    void setDialogs(DialogSeam* dialogs) { dialogs_ = dialogs; }

    void setProblems(std::vector<Problem> problems);
    void setColumns(int columns);
    // Whether each problem starts with its number, as on paper.
    void setNumbered(bool numbered);
    // Whether the problems are set as column arithmetic, as on paper (every problem having a
    // column form).
    void setVertical(bool vertical);
    // The grid as it is painted.
    const ProblemGrid& grid() const { return *grid_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();
    void paintPage(QPaintEvent* event);

    std::vector<Problem> problems_;
    int columns_ = 4;
    bool numbered_ = false;
    bool vertical_ = false;
    std::optional<ProblemGrid> grid_;
    qreal pitch_ = 0;
    DialogSeam* dialogs_ = nullptr;
};

} // namespace tavrin
