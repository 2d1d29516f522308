// The worksheet window 口算题: the settings of a page of arithmetic problems, the page drawn
// from them, and the commands that draw a new page, copy it, print it and export it as a PDF.
#pragma once

#include "numberfield.h"
#include "worksheet.h"
#include "worksheetchoice.h"
#include "worksheetpage.h"

#include <QLabel>
#include <QWidget>

#include <memory>
#include <set>
#include <vector>

namespace Ui {
class WorksheetWindow;
}

namespace tavrin {

class DialogSeam;

using records::kMostColumns;
using records::kMostCopies;
using records::WorksheetChoice;

class WorksheetWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorksheetWindow)

public:
    // `dialogs` answers the print and export dialogs and shows the failure report; it must
    // outlive the window. The window opens with a page drawn from the settings of the last
    // run.
    explicit WorksheetWindow(DialogSeam& dialogs, QWidget* parent = nullptr);
    ~WorksheetWindow() override;

    // Shows the window and brings it to the front; the first time it is placed beside `anchor`
    // when the screen has room there.
    void showBeside(const QWidget& anchor);

    // The settings as the window's controls hold them: those of the group chosen in 分组.
    WorksheetSettings settings() const;
    // Every group of the sheet, the one chosen as the controls hold it.
    std::vector<WorksheetSettings> groups() const;
    // The columns the page is shown and printed in: those chosen, or fewer when its problems
    // and their room to write would not fit.
    int shownColumns() const { return shownColumns_; }
    // The page the window shows.
    const Worksheet& sheet() const { return sheet_; }

private:
    void settingsChange();
    void columnsChange();
    void presetChosen(int index);
    void groupChosen(int index);
    void addgroupClick();
    void removegroupClick();
    void redrawClick();
    void copyingClick();
    void printingClick();
    void exportingClick();

    void drawPage();
    void layOutColumns();
    struct Field {
        NumberField* box;
        QLabel* hint;
        int lo;
        int hi;
    };
    std::vector<Field> fields() const;
    void fieldTyped(const NumberField* box, bool refused);
    void showHints();
    void takeValue();
    void showChoice(const WorksheetChoice& choice);
    void showGroup(std::size_t group);
    void listGroups();
    void showNotice(const QString& text);
    PrintedWorksheet printed() const;
    WorksheetChoice choice() const;

    std::unique_ptr<Ui::WorksheetWindow> ui;
    DialogSeam& dialogs_;
    Worksheet sheet_;
    // The groups of the sheet as last taken from the controls, and the one they show.
    std::vector<WorksheetSettings> groups_;
    std::size_t group_ = 0;
    std::vector<WorksheetSettings> drawn_; // the groups the page was drawn from
    // What the window says about the page drawn, kept while other notices come and go.
    QString pageNotice_;
    QString columnsNotice_;
    // The fields whose last typed text was refused.
    std::set<const NumberField*> refused_;
    // The numbers last taken from the spin boxes that are not part of the settings.
    int columns_ = 4;
    int copies_ = 1;
    int shownColumns_ = 4;
    bool placed_ = false;
};

} // namespace tavrin
