// The main window: applies the input-field rules to the three fields, routes the generate button
// and the menu commands to the engine and the record library, and shows what they give back.
#include "Unit1.h"
#include "ui_Unit1.h"

#include "Unit2.h"
#include "bigdisplay.h"
#include "drawpool.h"
#include "engine.h"
#include "fields.h"
#include "fonts.h"
#include "guard.h"
#include "numbertext.h"
#include "record.h"
#include "recordwords.h"
#include "resources.h"
#include "worksheetwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QWindow>

#include <optional>
#include <string_view>

namespace tavrin {

namespace {

const QColor kPlaceholderGrey(128, 128, 128);
const QColor kEntryBlack(0, 0, 0);
constexpr int kPrecisionItemHeight = 13;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

bool IsControl(char32_t key) {
    return key < 0x20 || (key >= 0x7f && key < 0xa0);
}

void ApplyUpdate(QLineEdit* edit, const std::optional<FieldUpdate>& update) {
    if (!update)
        return;
    edit->setText(QString::fromStdString(update->text));
    SetTextColour(edit, update->grey ? kPlaceholderGrey : kEntryBlack);
}

// What the latest-number field shows of a press's record text: its numbers with one blank
// between them, as many whole ones as the field holds.
QString LatestNumbers(const QString& press, int maxLength) {
    QStringView shown = QStringView(press).chopped(press.endsWith(u' ') ? 1 : 0);
    if (shown.size() > maxLength) {
        const qsizetype cut = shown.first(maxLength + 1).lastIndexOf(u' ');
        shown = shown.first(std::max<qsizetype>(cut, 0));
    }
    return shown.toString();
}

// A press's numbers from its record text.
QStringList PressNumbers(const QString& press) {
    return press.split(u' ', Qt::SkipEmptyParts);
}

// The entries of a press as the big display names them: "1 – 50，精确度 1".
QString EntriesText(const QString& minimum, const QString& maximum, const QString& precision) {
    return minimum + QStringLiteral(" – ") + maximum + QStringLiteral("，精确度 ") + precision;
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

Trandomform::Trandomform(std::unique_ptr<DialogSeam> dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::Trandomform>()),
      dialogs_(dialogs ? std::move(dialogs) : MakeSystemDialogs()) {
    RegisterWindowResources();
    ui->setupUi(this);
    ui->randrecord->setDialogs(dialogs_.get());
    setWindowTitle(QStringLiteral("Tavrin ") + ProductVersion() + QStringLiteral(" Made By Olvek"));

    // The client area's default font; the menu bar keeps the system's menu font.
    centralWidget()->setFont(PixelFont(Face::SansSerif, 11));
    ui->main->setFont(PixelFont(Face::Hei, 20));
    ui->info->setFont(PixelFont(Face::SansSerif, 13));
    ui->smallvalue->setFont(PixelFont(Face::SansSerif, 13));
    ui->bigvalue->setFont(PixelFont(Face::SansSerif, 13));
    ui->precisiont->setFont(PixelFont(Face::SansSerif, 11));
    ui->rand->setFont(PixelFont(Face::SansSerif, 13));
    // Group boxes with their caption on the frame's top line, the frame starting half a caption
    // below the box's top edge, as the layout's positions assume.
    for (QGroupBox* box : {ui->info, ui->rand})
        box->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 7px; padding: 0 2px; }"));
    // Sized to its text from its top-left corner, so that the stand-in font never cuts it off.
    ui->Label2->adjustSize();

    // The fields take digits, "-" and "." only; an input method would bypass the key filters.
    ui->smallvalue->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->bigvalue->setAttribute(Qt::WA_InputMethodEnabled, false);
    for (std::string_view choice : kPrecisionChoices)
        ui->precisiont->addItem(FromUtf8(choice));
    // Inline completion would select text behind the caret and change what the filter sees.
    ui->precisiont->setCompleter(nullptr);
    ui->precisiont->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->precisiont->setItemDelegate(new ItemHeightDelegate(kPrecisionItemHeight, ui->precisiont));
    ui->precisiont->setCurrentIndex(-1);

    ApplyUpdate(ui->smallvalue, FieldUpdate{std::string(kMinimumPlaceholder), true});
    ApplyUpdate(ui->bigvalue, FieldUpdate{std::string(kMaximumPlaceholder), true});
    ApplyUpdate(ui->precisiont->lineEdit(), FieldUpdate{std::string(kPrecisionPlaceholder), true});

    // The combo box holds the focus for its line edit and passes it the keys, so its events
    // are the ones to watch.
    fields_ = {{
        {ui->smallvalue, &Trandomform::smallvalueEnter, &Trandomform::smallvalueExit,
         &Trandomform::smallvalueKeyPress},
        {ui->bigvalue, &Trandomform::bigvalueEnter, &Trandomform::bigvalueExit,
         &Trandomform::bigvalueKeyPress},
        {ui->precisiont, &Trandomform::precisiontEnter, &Trandomform::precisiontExit,
         &Trandomform::precisiontKeyPress},
    }};
    for (const Field& field : fields_)
        field.widget->installEventFilter(this);
    ui->Button1->installEventFilter(this);
    // The wheel does not take the focus into the precision list, so it cannot change it unasked.
    ui->precisiont->setFocusPolicy(Qt::StrongFocus);

    connect(ui->Button1, &QPushButton::clicked, this, &Trandomform::randombottonClick);
    connect(ui->opening, &QAction::triggered, this, &Trandomform::openingClick);
    connect(ui->saving, &QAction::triggered, this, &Trandomform::savingClick);
    connect(ui->adding, &QAction::triggered, this, &Trandomform::addingClick);
    connect(ui->clearing, &QAction::triggered, this, &Trandomform::clearingClick);
    connect(ui->helping, &QAction::triggered, this, &Trandomform::helpingClick);
    connect(ui->about, &QAction::triggered, this, &Trandomform::aboutClick);
    connect(ui->norepeat, &QAction::toggled, this, &Trandomform::norepeatClick);
    connect(ui->countper, &QAction::triggered, this, &Trandomform::countperClick);
    connect(ui->bigscreen, &QAction::triggered, this, &Trandomform::bigscreenClick);
    connect(ui->worksheet, &QAction::triggered, this, &Trandomform::worksheetClick);

    // A fixed single border: the window is exactly the menu bar above the client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui->smallvalue->setFocus(Qt::OtherFocusReason);
    adjustSize();
    // Centred as well as can be before the window manager has framed it; the first exposure,
    // when the frame is known, centres the frame.
    if (const QScreen* desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
}

void Trandomform::showEvent(QShowEvent* event) {
    Guarded(*dialogs_, this, [this] {
        if (!frameCentred_ && windowHandle() != nullptr)
            windowHandle()->installEventFilter(this);
    });
    QMainWindow::showEvent(event);
}

void Trandomform::centreFrame() {
    frameCentred_ = true;
    windowHandle()->removeEventFilter(this);
    const QScreen* desktop = screen();
    if (desktop == nullptr || windowHandle()->frameMargins().isNull())
        return;
    const QRect frame(QPoint(), frameGeometry().size());
    move(desktop->availableGeometry().center() - frame.center());
}

Trandomform::~Trandomform() {
    // The record box is deleted with the window's children, after the dialogs.
    ui->randrecord->setDialogs(nullptr);
}

void Trandomform::setHelpWindow(Thelpf* helpf) {
    helpf_ = helpf;
    if (helpf_ != nullptr)
        helpf_->setDialogs(dialogs_.get());
}

QString Trandomform::record() const {
    return ui->randrecord->recordText();
}

bool Trandomform::eventFilter(QObject* watched, QEvent* event) {
    bool discard = false;
    Guarded(*dialogs_, this, [&] {
        if (watched == windowHandle()) {
            if (event->type() == QEvent::Expose && !frameCentred_)
                centreFrame();
            return;
        }
        discard =
            watched == ui->Button1 ? routeButtonEvent(event) : routeFieldEvent(watched, event);
    });
    return discard || QMainWindow::eventFilter(watched, event);
}

bool Trandomform::routeButtonEvent(QEvent* event) {
    // Enter on the focused button clicks it, as Space does.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
    if (!enter || (press->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    ui->Button1->click();
    return true;
}

bool Trandomform::routeFieldEvent(QObject* watched, QEvent* event) {
    const Field* field = nullptr;
    for (const Field& candidate : fields_) {
        if (candidate.widget == watched)
            field = &candidate;
    }
    if (field == nullptr)
        return false;

    switch (event->type()) {
    case QEvent::FocusIn:
        enterField(*field);
        return false;
    case QEvent::FocusOut: {
        // Another window or a drop-down list (a popup that takes the keyboard, first with the
        // popup reason and then as the focus moves inside it) leaves the field the window's
        // focus: it has not been left.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            QApplication::activePopupWidget() == nullptr)
            leaveField(*field);
        return false;
    }
    case QEvent::KeyPress:
        return filterTypedText(*field, static_cast<QKeyEvent*>(event)->text());
    case QEvent::Wheel:
        // A wheel turned over a field without the focus must not change it.
        return !field->widget->hasFocus();
    default:
        return false;
    }
}

bool Trandomform::filterTypedText(const Field& field, const QString& text) {
    // Only typed characters are filtered. A key whose text is a control character other than
    // Enter and Backspace (Delete arrives on X11 as "\x7f", Tab, Ctrl+C as "\x03") edits as usual.
    const QList<uint> typed = text.toUcs4();
    if (typed.isEmpty())
        return false;
    if (typed.size() == 1) {
        char32_t key = static_cast<char32_t>(typed.front());
        if (IsControl(key) && key != kEnterKey && key != kBackspaceKey)
            return false;
        (this->*field.keyPress)(key);
        return key == 0;
    }
    // Several characters in one event: each admissible one goes in, checked against the text as
    // it grows; control characters among them are no typing.
    QLineEdit* edit = field.widget == ui->precisiont ? ui->precisiont->lineEdit()
                                                     : static_cast<QLineEdit*>(field.widget);
    for (const uint character : typed) {
        char32_t key = static_cast<char32_t>(character);
        if (IsControl(key))
            continue;
        (this->*field.keyPress)(key);
        if (key != 0)
            edit->insert(QString::fromUcs4(&key, 1));
    }
    return true;
}

void Trandomform::enterField(const Field& field) {
    if (entered_ == field.widget)
        return;
    // The focus moved while the window was inactive: the field it left is left now.
    for (const Field& other : fields_) {
        if (other.widget == entered_)
            leaveField(other);
    }
    entered_ = field.widget;
    (this->*field.enter)();
}

void Trandomform::leaveField(const Field& field) {
    if (entered_ != field.widget)
        return;
    entered_ = nullptr;
    (this->*field.exit)();
}

void Trandomform::smallvalueEnter() {
    ApplyUpdate(ui->smallvalue,
                PlaceholderEnter(ui->smallvalue->text().toStdString(), kMinimumPlaceholder));
}

void Trandomform::smallvalueExit() {
    ApplyUpdate(ui->smallvalue,
                PlaceholderExit(ui->smallvalue->text().toStdString(), kMinimumPlaceholder));
}

void Trandomform::smallvalueKeyPress(char32_t& key) {
    key = NumberKeyFilter(ui->smallvalue->text().toStdString(), key);
}

void Trandomform::bigvalueEnter() {
    ApplyUpdate(ui->bigvalue,
                PlaceholderEnter(ui->bigvalue->text().toStdString(), kMaximumPlaceholder));
}

void Trandomform::bigvalueExit() {
    ApplyUpdate(ui->bigvalue,
                PlaceholderExit(ui->bigvalue->text().toStdString(), kMaximumPlaceholder));
}

void Trandomform::bigvalueKeyPress(char32_t& key) {
    key = NumberKeyFilter(ui->bigvalue->text().toStdString(), key);
}

void Trandomform::precisiontEnter() {
    QLineEdit* edit = ui->precisiont->lineEdit();
    ApplyUpdate(edit, PlaceholderEnter(edit->text().toStdString(), kPrecisionPlaceholder));
}

void Trandomform::precisiontExit() {
    QLineEdit* edit = ui->precisiont->lineEdit();
    ApplyUpdate(edit, PlaceholderExit(edit->text().toStdString(), kPrecisionPlaceholder));
}

void Trandomform::precisiontKeyPress(char32_t& key) {
    key = PrecisionKeyFilter(ui->precisiont->currentText().toStdString(), key);
}

void Trandomform::randombottonClick() {
    QWidget* over = pressParent();
    Guarded(*dialogs_, over, [this, over] {
        const QString minimum = ui->smallvalue->text();
        const QString maximum = ui->bigvalue->text();
        const QString precision = ui->precisiont->currentText();
        const PrepareOutcome prepared =
            PrepareDraw(minimum.toStdString(), maximum.toStdString(), precision.toStdString(),
                        LocaleDecimalSeparator());
        if (!prepared.isSet()) {
            dialogs_->showMessage(over, QMessageBox::Warning, FromUtf8(kWarningTitle),
                                  FromUtf8(WarningMessage(prepared.warning())));
            return;
        }
        std::vector<std::string> numbers;
        std::optional<std::uint64_t> remaining;
        const auto count = static_cast<std::size_t>(drawCount_);
        if (ui->norepeat->isChecked()) {
            // The record is the memory: what it holds is not drawn again.
            const records::RecordWords words(record());
            NoRepeatPool pool(prepared.set(), words.words());
            if (pool.remaining() == 0) {
                dialogs_->showMessage(over, QMessageBox::Warning, FromUtf8(kWarningTitle),
                                      QStringLiteral("所有的数都已抽完！"));
                return;
            }
            PressGenerator generator = PressGenerator::FromEntropy();
            numbers = pool.draw(count, generator);
            remaining = pool.remaining();
        } else if (count == 1) {
            numbers = {prepared.set().text(prepared.set().drawIndex())};
        } else {
            PressGenerator generator = PressGenerator::FromEntropy();
            numbers = DrawNumbers(prepared.set(), count, generator);
        }

        QString press = records::NumbersText(numbers);
        ui->randomvalue->setText(LatestNumbers(press, ui->randomvalue->maxLength()));
        if (numbers.size() > 1)
            ui->randomvalue->setCursorPosition(0); // the press from its first number on
        appendToRecord(press);
        if (remaining)
            ui->rand->setTitle(QStringLiteral("随机数（还剩 %1 个）").arg(*remaining));
        lastPress_ = std::move(press);
        lastEntries_ = EntriesText(minimum, maximum, precision);
        lastRemaining_ = remaining;
        if (bigdisplay_ && bigdisplay_->isVisible())
            bigdisplay_->showNumbers(PressNumbers(lastPress_), lastEntries_, lastRemaining_);
    });
}

void Trandomform::openingClick() {
    Guarded(*dialogs_, this, [this] {
        const QString path = dialogs_->getOpenFileName(this);
        if (path.isEmpty())
            return;
        ui->randrecord->setRecordText(records::ReadRecordFile(path).text);
    });
}

void Trandomform::savingClick() {
    Guarded(*dialogs_, this, [this] {
        const QString path = dialogs_->getSaveFileName(this);
        if (path.isEmpty())
            return;
        records::WriteRecordFile(path, record());
        dialogs_->showMessage(this, QMessageBox::Information, QStringLiteral("保存成功"),
                              QStringLiteral("记录保存成功！"));
    });
}

void Trandomform::addingClick() {
    Guarded(*dialogs_, this, [this] {
        const QString path = dialogs_->getOpenFileName(this);
        if (path.isEmpty())
            return;
        const QString fileText = records::ReadRecordFile(path).text;
        const QString current = record();
        appendToRecord(records::AddedText(current.isEmpty() ? QChar() : current.back(), fileText));
    });
}

void Trandomform::clearingClick() {
    Guarded(*dialogs_, this, [this] { ui->randrecord->clear(); });
}

void Trandomform::helpingClick() {
    Guarded(*dialogs_, this, [this] {
        if (helpf_ == nullptr)
            return;
        helpf_->show();
        helpf_->raise();
        helpf_->activateWindow();
    });
}

void Trandomform::aboutClick() {
    Guarded(*dialogs_, this, [this] { ShowAboutBox(*dialogs_, this); });
}

void Trandomform::norepeatClick(bool checked) {
    Guarded(*dialogs_, this, [this, checked] {
        if (!checked)
            ui->rand->setTitle(QStringLiteral("随机数"));
    });
}

void Trandomform::countperClick() {
    Guarded(*dialogs_, this, [this] {
        const int count = dialogs_->getDrawCount(this, drawCount_);
        if (count >= kMinimumDrawCount && count <= kMaximumDrawCount)
            drawCount_ = count;
    });
}

void Trandomform::bigscreenClick() {
    Guarded(*dialogs_, this, [this] {
        if (!bigdisplay_) {
            bigdisplay_ = std::make_unique<BigDisplay>(*dialogs_, this);
            connect(bigdisplay_.get(), &BigDisplay::drawRequested, this,
                    &Trandomform::randombottonClick);
            connect(bigdisplay_.get(), &BigDisplay::closed, this,
                    [this] { Guarded(*dialogs_, this, [this] { activateWindow(); }); });
        }
        if (bigdisplay_->isVisible()) {
            bigdisplay_->close();
            return;
        }
        bigdisplay_->showNumbers(PressNumbers(lastPress_), lastEntries_, lastRemaining_);
        bigdisplay_->open(screen());
    });
}

QWidget* Trandomform::pressParent() {
    // A press asked for by the big display shows its warnings and failures over it.
    if (bigdisplay_ && sender() == bigdisplay_.get())
        return bigdisplay_.get();
    return this;
}

void Trandomform::worksheetClick() {
    Guarded(*dialogs_, this, [this] {
        if (!worksheetf_)
            worksheetf_ = std::make_unique<WorksheetWindow>(*dialogs_);
        worksheetf_->showBeside(*this);
    });
}

// Adds text at the end of the record box without rebuilding what it holds, and scrolls the
// new end into view.
void Trandomform::appendToRecord(const QString& text) {
    ui->randrecord->appendRecordText(text);
    ui->randrecord->moveCursor(QTextCursor::End);
    QScrollBar* scroll = ui->randrecord->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

} // namespace tavrin
