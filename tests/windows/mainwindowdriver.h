// The main window as the widget suites drive it: children found by name, and the window with
// its dialogs answered by a fake, shown, the entries typed in.
#pragma once

#include "Unit1.h"
#include "fakedialogs.h"

#include <QComboBox>
#include <QLineEdit>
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
