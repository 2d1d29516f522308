// The main window's look, which its layout alone does not give: the fonts and frames the
// positions assume, the precision list and the fields' grey placeholders; and the entries as
// the big display and the fairness window name them.
#pragma once

#include "fields.h"

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace Ui {
class Trandomform;
}

namespace tavrin {

// Sets the window's fonts and frames and its fields up, each field showing its placeholder;
// `central` is the window's client area.
void SetUpLook(Ui::Trandomform& ui, QWidget* central);

// Shows a field's new text, grey for a placeholder and black for an entry; nothing for none.
void ApplyFieldUpdate(QLineEdit* edit, const std::optional<FieldUpdate>& update);

// The entries of a press as the big display names them: "1 – 50，精确度 1".
QString EntriesText(const QString& minimum, const QString& maximum, const QString& precision);

} // namespace tavrin
