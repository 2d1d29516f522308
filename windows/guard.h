// The failure report and the guard every event handler of the windows runs its body under, so
// that no exception crosses Qt's event machinery.
#pragma once

#include "dialogs.h"
#include "failures.h"

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace tavrin {

// The application title: it names the program and titles the failure report.
inline constexpr char kApplicationTitle[] = "Tavrin";

// The failure message as the report shows it: a period is added when the last character sorts
// above the period ("File not found" gets one, "... reason." and "..." do not).
QString FailureReportText(const QString& message);

// Shows the failure report: title "Tavrin", stop icon, one OK button. Never throws.
void ShowFailureReport(DialogSeam& dialogs, QWidget* parent, const QString& message) noexcept;
// Writes a failure that no window can show to the terminal. Never throws.
void ReportUnshownFailure(const char* message) noexcept;

// Runs `body`; a failure it throws ends it and is shown as the failure report over `parent`.
template <class F> void Guarded(DialogSeam& dialogs, QWidget* parent, F&& body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (const Failure& failure) {
        ShowFailureReport(dialogs, parent, QString::fromStdString(failure.message()));
    } catch (const std::exception& error) {
        ShowFailureReport(dialogs, parent, QString::fromUtf8(error.what()));
    }
}

// The same for a widget that may be used without a dialog seam (a widget of a layout, made
// before its window hands it the seam): without one a failure is written to the terminal,
// and still never crosses Qt's event machinery.
template <class F> void Guarded(DialogSeam* dialogs, QWidget* parent, F&& body) noexcept {
    if (dialogs != nullptr) {
        Guarded(*dialogs, parent, std::forward<F>(body));
        return;
    }
    try {
        std::forward<F>(body)();
    } catch (const std::exception& error) {
        ReportUnshownFailure(error.what());
    }
}

} // namespace tavrin
