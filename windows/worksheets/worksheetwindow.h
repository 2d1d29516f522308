// The worksheet window 口算题: the settings of a page of arithmetic problems, the page drawn
// from them, and the commands that draw a new page, copy it, print it and export it as a PDF.
#pragma once

#include "worksheet.h"
#include "worksheetpage.h"

#include <QWidget>

#include <memory>

namespace Ui {
class WorksheetWindow;
}

namespace tavrin {

class DialogSeam;

class WorksheetWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorksheetWindow)

public:
    // `dialogs` answers the print and export dialogs and shows the failure report; it must
    // outlive the window. The window opens with a page drawn from the default settings.
    explicit WorksheetWindow(DialogSeam& dialogs, QWidget* parent = nullptr);
    ~WorksheetWindow() override;

    // Shows the window and brings it to the front; the first time it is placed beside `anchor`
    // when the screen has room there.
    void showBeside(const QWidget& anchor);

    // The settings as the window's controls hold them.
    WorksheetSettings settings() const;
    // The page the window shows.
    const Worksheet& sheet() const { return sheet_; }

private:
    void settingsChange();
    void columnsChange();
    void redrawClick();
    void copyingClick();
    void printingClick();
    void exportingClick();

    void drawPage();
    void showNotice(const QString& text);
    PrintedWorksheet printed() const;

    std::unique_ptr<Ui::WorksheetWindow> ui;
    DialogSeam& dialogs_;
    Worksheet sheet_;
    // What the window says about the page drawn, kept while other notices come and go.
    QString pageNotice_;
    bool placed_ = false;
};

} // namespace tavrin
