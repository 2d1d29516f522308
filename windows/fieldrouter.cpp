// Routes the events of the main window's input fields and generate button to their handlers.
#include "fieldrouter.h"

#include "fields.h"
#include "guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace tavrin {

namespace {

bool IsControl(char32_t key) {
    return key < 0x20 || (key >= 0x7f && key < 0xa0);
}

} // namespace

FieldRouter::FieldRouter(DialogSeam& dialogs, QWidget* window, std::array<Field, 3> fields,
                         QAbstractButton* button)
    : dialogs_(dialogs), window_(window), fields_(std::move(fields)), button_(button) {
    for (const Field& field : fields_)
        field.widget->installEventFilter(this);
    button_->installEventFilter(this);
}

bool FieldRouter::eventFilter(QObject* watched, QEvent* event) {
    bool discard = false;
    Guarded(dialogs_, window_, [&] {
        if (watched == button_) {
            discard = routeButtonEvent(event);
            return;
        }
        for (const Field& field : fields_) {
            if (field.widget == watched)
                discard = routeFieldEvent(field, event);
        }
    });
    return discard || QObject::eventFilter(watched, event);
}

bool FieldRouter::routeButtonEvent(QEvent* event) {
    // Enter on the focused button clicks it, as Space does.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
    if (!enter || (press->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    button_->click();
    return true;
}

bool FieldRouter::routeFieldEvent(const Field& field, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        enterField(field);
        return false;
    case QEvent::FocusOut: {
        // Another window or a drop-down list (a popup that takes the keyboard, first with the
        // popup reason and then as the focus moves inside it) leaves the field the window's
        // focus: it has not been left.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            QApplication::activePopupWidget() == nullptr)
            leaveField(field);
        return false;
    }
    case QEvent::KeyPress:
        return filterTypedText(field, static_cast<QKeyEvent*>(event)->text());
    case QEvent::Wheel:
        // A wheel turned over a field without the focus must not change it.
        return !field.widget->hasFocus();
    default:
        return false;
    }
}

bool FieldRouter::filterTypedText(const Field& field, const QString& text) {
    // Only typed characters are filtered. A key whose text is a control character other than
    // Enter and Backspace (Delete arrives on X11 as "\x7f", Tab, Ctrl+C as "\x03") edits as usual.
    const QList<uint> typed = text.toUcs4();
    if (typed.isEmpty())
        return false;
    if (typed.size() == 1) {
        char32_t key = static_cast<char32_t>(typed.front());
        if (IsControl(key) && key != kEnterKey && key != kBackspaceKey)
            return false;
        field.keyPress(key);
        return key == 0;
    }
    // Several characters in one event: each admissible one goes in, checked against the text as
    // it grows; control characters among them are no typing.
    for (const uint character : typed) {
        char32_t key = static_cast<char32_t>(character);
        if (IsControl(key))
            continue;
        field.keyPress(key);
        if (key != 0)
            field.edit->insert(QString::fromUcs4(&key, 1));
    }
    return true;
}

void FieldRouter::enterField(const Field& field) {
    if (entered_ == field.widget)
        return;
    // The focus moved while the window was inactive: the field it left is left now.
    for (const Field& other : fields_) {
        if (other.widget == entered_)
            leaveField(other);
    }
    entered_ = field.widget;
    field.enter();
}

void FieldRouter::leaveField(const Field& field) {
    if (entered_ != field.widget)
        return;
    entered_ = nullptr;
    field.exit();
}

} // namespace tavrin
