// The worksheet window's number fields: nothing typed is dropped or changed on the way in; a
// whole number of the range is taken, anything else is refused and the last value comes back.
// The window's shortcuts reach the window while a field has the keyboard, the typed number taken
// first.
#include "numberfield.h"

#include "guard.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace tavrin {

namespace {

// The whole number the text is, when it is one: digits with an optional sign, spaces around.
std::optional<int> WholeNumber(const QString& text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

NumberField::NumberField(QWidget* parent) : QSpinBox(parent) {
    setKeyboardTracking(false);
    connect(this, &QAbstractSpinBox::editingFinished, this, &NumberField::endTyping);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typed_ = true; });
}

NumberField::~NumberField() = default;

// Every text may stand while it is typed; only a whole number of the range is taken as it is.
QValidator::State NumberField::validate(QString& text, int& /*position*/) const {
    const std::optional<int> number = WholeNumber(text);
    return number && *number >= minimum() && *number <= maximum() ? QValidator::Acceptable
                                                                  : QValidator::Intermediate;
}

// Asked to mend a text that is not taken: it is left as it is, so the spin box shows its last
// value again, and the refusal is kept for the end of typing.
void NumberField::fixup(QString& /*text*/) const {
    refused_ = true;
}

int NumberField::valueFromText(const QString& text) const {
    return WholeNumber(text).value_or(value());
}

bool NumberField::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        bool windowKey = false;
        Guarded(dialogs_, this, [&] {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (const QAbstractButton* button : window()->findChildren<QAbstractButton*>()) {
                if (!button->shortcut().isEmpty() && button->shortcut() == pressed &&
                    button->isEnabled())
                    windowKey = true;
            }
            if (windowKey) {
                // The command runs on what was typed, as it would after Enter.
                interpretText();
                endTyping();
            }
        });
        if (windowKey) {
            // Not taken by the line edit (Ctrl+E is its end of line): the window's shortcut
            // runs.
            event->ignore();
            return true;
        }
    }
    return QSpinBox::event(event);
}

void NumberField::endTyping() {
    const bool refused = refused_;
    const bool typed = typed_;
    refused_ = false;
    typed_ = false;
    if (!typed && !refused)
        return;
    emit typingEnded(refused);
}

} // namespace tavrin
