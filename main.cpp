// The program's entry: the application object, the main window randomform, the hidden help
// window helpf and the message loop, with the record file named on the command line read into
// the record; or, asked on the command line, the fairness check or the certificate check alone.
#include "Unit1.h"
#include "Unit2.h"
#include "floatingcontrol.h"
#include "guard.h"
#include "startup.h"
#include "statscommand.h"
#include "verifycommand.h"
#include "workbook.h"

#include <QApplication>
#include <QTimer>

#include <optional>

int main(int argc, char* argv[]) {
    // `tavrin --stats …` and `tavrin --verify FILE` run with no window and no display.
    if (const std::optional<int> code = tavrin::records::RunStatsCommand(argc, argv))
        return *code;
    if (const std::optional<int> code = tavrin::records::RunVerifyCommand(argc, argv))
        return *code;
    // The .xls reader in a process of its own (see ReadXlsSheets).
    if (const std::optional<int> code = tavrin::records::RunXlsReaderCommand(argc, argv))
        return *code;
    // On Unix QApplication sets the C locale up from the environment, so numbers are read and
    // written with the user's decimal separator; nothing here changes it. On Windows the C locale
    // stays "C" and the separator comes from the regional settings (LocaleDecimalSeparator).
    QApplication application(argc, argv);
    // The application name, not a display name: Qt appends a display name to every window
    // caption, and the captions are to stand exactly as the windows give them.
    QApplication::setApplicationName(QString::fromLatin1(tavrin::kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(TAVRIN_RELEASE));
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVRIN_APP_ID));
    tavrin::InstallToolkitTranslations(application);

    tavrin::Trandomform randomform;
    tavrin::Thelpf helpf;
    randomform.setHelpWindow(&helpf);
    const QString file = tavrin::RecordFileArgument(QApplication::arguments());
    // Started with the floating button alone, the main window waits to be asked for, unless a
    // file is to open in it.
    if (!tavrin::StartsWithButtonOnly() || !file.isEmpty())
        randomform.show();
    else
        randomform.reopenListOnce();
    // `tavrin FILE`: read once the window shows, so that what reading says stands over it.
    if (!file.isEmpty())
        QTimer::singleShot(0, &randomform,
                           [&randomform, file] { randomform.openRecordFile(file); });
    return QApplication::exec();
}
