// The main window's fonts, frames, precision list and placeholder colours.
#include "mainlook.h"
#include "ui_Unit1.h"

#include "fonts.h"
#include "textcodec.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <string>
#include <string_view>

namespace tavrin {

namespace {

const QColor kPlaceholderGrey(128, 128, 128);
const QColor kEntryBlack(0, 0, 0);
constexpr int kPrecisionItemHeight = 13;

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// Gives every entry of the precision list the same fixed height.
class ItemHeightDelegate final : public QStyledItemDelegate {
public:
    ItemHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

} // namespace

void SetUpLook(Ui::Trandomform& ui, QWidget* central) {
    using records::FromUtf8;
    // The client area's default font; the menu bar keeps the system's menu font.
    central->setFont(PixelFont(Face::SansSerif, 11));
    ui.main->setFont(PixelFont(Face::Hei, 20));
    ui.info->setFont(PixelFont(Face::SansSerif, 13));
    ui.smallvalue->setFont(PixelFont(Face::SansSerif, 13));
    ui.bigvalue->setFont(PixelFont(Face::SansSerif, 13));
    ui.precisiont->setFont(PixelFont(Face::SansSerif, 11));
    ui.rand->setFont(PixelFont(Face::SansSerif, 13));
    // Group boxes with their caption on the frame's top line, the frame starting half a caption
    // below the box's top edge, as the layout's positions assume.
    for (QGroupBox* box : {ui.info, ui.rand})
        box->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 7px; padding: 0 2px; }"));
    // Sized to its text from its top-left corner, so that the stand-in font never cuts it off.
    ui.Label2->adjustSize();

    // The fields take digits, "-" and "." only; an input method would bypass the key filters.
    ui.smallvalue->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui.bigvalue->setAttribute(Qt::WA_InputMethodEnabled, false);
    for (std::string_view choice : kPrecisionChoices)
        ui.precisiont->addItem(FromUtf8(choice));
    // Inline completion would select text behind the caret and change what the filter sees.
    ui.precisiont->setCompleter(nullptr);
    ui.precisiont->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui.precisiont->setItemDelegate(new ItemHeightDelegate(kPrecisionItemHeight, ui.precisiont));
    ui.precisiont->setCurrentIndex(-1);

    ApplyFieldUpdate(ui.smallvalue, FieldUpdate{std::string(kMinimumPlaceholder), true});
    ApplyFieldUpdate(ui.bigvalue, FieldUpdate{std::string(kMaximumPlaceholder), true});
    ApplyFieldUpdate(ui.precisiont->lineEdit(),
                     FieldUpdate{std::string(kPrecisionPlaceholder), true});
}

void ApplyFieldUpdate(QLineEdit* edit, const std::optional<FieldUpdate>& update) {
    if (!update)
        return;
    edit->setText(QString::fromStdString(update->text));
    SetTextColour(edit, update->grey ? kPlaceholderGrey : kEntryBlack);
}

QString EntriesText(const QString& minimum, const QString& maximum, const QString& precision) {
    return minimum + QStringLiteral(" – ") + maximum + QStringLiteral("，精确度 ") + precision;
}

QString RecordTitle(const QString& list, std::optional<std::uint64_t> remaining) {
    if (!list.isEmpty())
        return remaining ? QStringLiteral("随机数（%1，还剩 %2 个）").arg(list).arg(*remaining)
                         : QStringLiteral("随机数（%1）").arg(list);
    return remaining ? QStringLiteral("随机数（还剩 %1 个）").arg(*remaining)
                     : QStringLiteral("随机数");
}

} // namespace tavrin
