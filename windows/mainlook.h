// The main window's look, which its layout alone does not give: the fonts and frames the
// positions assume, the precision list and the fields' grey placeholders; and the entries as
// the big display and the fairness window name them.
#pragma once

#include "fields.h"

#include <QString>

#include <cstdint>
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

// The title of the box of the record: "随机数", with the list ("三年二班 40 人", or empty for
// none) and how many numbers are left while no repeats are drawn.
QString RecordTitle(const QString& list, std::optional<std::uint64_t> remaining);

} // namespace tavrin
