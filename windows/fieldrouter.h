// The routing of the main window's three input fields: focus in and out become their enter and
// exit handlers, typed text goes through their key filters, a wheel over a field without the
// focus is dropped, and Enter on the generate button clicks it.
#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <utility>

class QAbstractButton;
class QEvent;
class QLineEdit;
class QWidget;

namespace tavrin {

class DialogSeam;

class FieldRouter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FieldRouter)

public:
    // One input field and its three handlers.
    struct Field {
        // The widget whose events are watched (a combo box for its line edit).
        QWidget* widget = nullptr;
        // Where typed text goes.
        QLineEdit* edit = nullptr;
        std::function<void()> enter;
        std::function<void()> exit;
        // Sets the key to 0 to discard it.
        std::function<void(char32_t& key)> keyPress;
    };

    // A field whose handlers are member functions of `window`.
    template <class Window>
    static Field Bound(Window* window, QWidget* widget, QLineEdit* edit, void (Window::*enter)(),
                       void (Window::*exit)(), void (Window::*keyPress)(char32_t&)) {
        return {widget, edit, [window, enter] { (window->*enter)(); },
                [window, exit] { (window->*exit)(); },
                [window, keyPress](char32_t& key) { (window->*keyPress)(key); }};
    }

    // Watches the fields and the button; a failure of a handler is shown over `window`. The
    // window owns the router and lets it go before its fields.
    FieldRouter(DialogSeam& dialogs, QWidget* window, std::array<Field, 3> fields,
                QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool routeButtonEvent(QEvent* event);
    bool routeFieldEvent(const Field& field, QEvent* event);
    // Runs the field's key filter on a key's text; true when the key is to be discarded.
    bool filterTypedText(const Field& field, const QString& text);
    void enterField(const Field& field);
    void leaveField(const Field& field);

    DialogSeam& dialogs_;
    QWidget* window_;
    std::array<Field, 3> fields_;
    QAbstractButton* button_;
    // The field whose enter handler ran last and whose exit handler has not run since: the
    // field that holds the focus within the window, even while another window is active.
    QWidget* entered_ = nullptr;
};

} // namespace tavrin
