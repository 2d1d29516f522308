// A spin box for one whole number of a range, as the worksheet window's settings use it: any
// text may be typed, and what is not a whole number of the range is refused where it was typed.
#pragma once

#include <QSpinBox>

namespace tavrin {

class DialogSeam;

class NumberField : public QSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberField)

public:
    explicit NumberField(QWidget* parent = nullptr);
    ~NumberField() override;

    // The dialogs a failure of its event handlers is reported with; they must outlive the field.
    void setDialogs(DialogSeam* dialogs) { dialogs_ = dialogs; }

signals:
    // Sent when typing ends (Enter, the keyboard leaving, a shortcut of the window): `refused`
    // when the typed text was not a whole number of the range and the field shows its last
    // value again.
    void typingEnded(bool refused);

protected:
    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
    int valueFromText(const QString& text) const override;
    bool event(QEvent* event) override;

private:
    void endTyping();

    DialogSeam* dialogs_ = nullptr;
    // Set when the text has been typed into, and when the typed text has been refused, until
    // typing ends.
    bool typed_ = false;
    mutable bool refused_ = false;
};

} // namespace tavrin
