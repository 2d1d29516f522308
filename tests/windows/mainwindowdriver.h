// The main window as the widget suites drive it: children found by name, settings of the suite's
// own, and the window with its dialogs answered by a fake, shown, the entries typed in.
#pragma once

#include "Unit1.h"
#include "fakedialogs.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <utility>

// The child of `root` named `name`; the suite stops when there is none.
template <class T> T* Child(QObject* root, const char* name) {
    T* child = root->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return child;
}

// Settings and the class records in `folder` + "/config" and "/data", not the user's.
inline void KeepSettingsIn(const QString& folder) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
#if defined(Q_OS_WIN)
    // Windows takes neither from the environment.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       folder + QStringLiteral("/config"));
    QStandardPaths::setTestModeEnabled(true);
#endif
}

struct MainWindowDriver {
    FakeDialogs* dialogs;
    tavrin::Trandomform randomform;

    MainWindowDriver() : MainWindowDriver(std::make_unique<FakeDialogs>()) {}

    // Shows the window and types the three entries into it, as a user does.
    bool start(const QString& minimum, const QString& maximum, const QString& precision) {
        randomform.show();
        if (!QTest::qWaitForWindowActive(&randomform))
            return false;
        for (const auto& [name, text] : {std::pair{"smallvalue", minimum}, {"bigvalue", maximum}}) {
            auto* field = Child<QLineEdit>(&randomform, name);
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(field, text);
        }
        auto* precisiont = Child<QComboBox>(&randomform, "precisiont");
        precisiont->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(precisiont, precision);
        return true;
    }

private:
    explicit MainWindowDriver(std::unique_ptr<FakeDialogs> fake)
        : dialogs(fake.get()), randomform(std::move(fake)) {}
};
