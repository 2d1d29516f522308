// The failure report.
#include "guard.h"

#include <QtGlobal>

namespace tavrin {

QString FailureReportText(const QString& message) {
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowFailureReport(DialogSeam& dialogs, QWidget* parent, const QString& message) noexcept {
    try {
        dialogs.showMessage(parent, QMessageBox::Critical, QString::fromLatin1(kApplicationTitle),
                            FailureReportText(message));
    } catch (const std::exception& error) {
        // Nothing is left to show it with; the message at least reaches the terminal.
        qCritical("%s: %s", kApplicationTitle, qUtf8Printable(message));
        qCritical("%s: %s", kApplicationTitle, error.what());
    }
}

void ReportUnshownFailure(const char* message) noexcept {
    qCritical("%s: %s", kApplicationTitle, message);
}

} // namespace tavrin
