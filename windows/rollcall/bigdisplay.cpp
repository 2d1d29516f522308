// The big display: its texts scaled to the screen, the numbers painted from their grid, and the
// keys and button that ask for a press or close it.
#include "bigdisplay.h"

#include "fonts.h"
#include "guard.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace tavrin {

namespace {

// Sizes follow the window's height, which is the screen's once it is full screen. The numbers
// never shrink below a twenty-fifth of it, which stays readable from the back of a classroom.
int TextPixels(int windowHeight) {
    return std::max(14, windowHeight / 40);
}
int ButtonPixels(int windowHeight) {
    return std::max(16, windowHeight / 30);
}
int MinimumNumberPixels(int windowHeight) {
    return std::max(16, windowHeight / 25);
}

const QColor kNumberBlack(0, 0, 0);
// The passing frames of a roll, so that none is taken for the press.
const QColor kPassingGrey(150, 150, 150);

} // namespace

// The numbers of one press, painted into their grid cells, and the line about those without room.
class NumberView final : public QWidget {
public:
    NumberView(DialogSeam& dialogs, QWidget* parent)
        : QWidget(parent), dialogs_(dialogs), notshown_(new QLabel(this)) {
        notshown_->setObjectName(QStringLiteral("notshown"));
        notshown_->setAlignment(Qt::AlignCenter);
        notshown_->hide();
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void setNumbers(const records::NumberList& numbers, const records::NumberList& labels,
                    bool passing = false) {
        passing_ = passing;
        numbers_ = numbers;
        labels_ = labels.size() == numbers.size() ? labels : records::NumberList();
        page_ = 0;
        relayout();
    }
    // Shows the screen `step` screens on from this one, when there is one.
    void turn(qsizetype step) {
        const qsizetype page = grid_.page + step;
        if (page < 0 || page >= grid_.pages)
            return;
        page_ = page;
        relayout();
    }
    const NumberGrid& grid() const { return grid_; }
    const records::NumberList& numbers() const { return numbers_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        Guarded(dialogs_, this, [&] {
            if (grid_.cells.isEmpty())
                return;
            const QFont font = PixelFont(Face::Hei, grid_.pixelSize);
            const QFontMetrics metrics(font);
            const QFont labelFont = PixelFont(Face::Hei, std::max(12, grid_.pixelSize / 4));
            QPainter painter(this);
            painter.setFont(font);
            painter.setPen(passing_ ? kPassingGrey : kNumberBlack);
            const QRect dirty = event->rect();
            for (qsizetype i = 0; i < grid_.cells.size(); ++i) {
                const QRect& cell = grid_.cells[i];
                if (!cell.intersects(dirty))
                    continue;
                const QString number = numbers_.at(grid_.first + i).toString();
                painter.drawText(NumberOrigin(cell, grid_.baseline, metrics, number), number);
                if (!labels_.isEmpty()) {
                    // The 学号 small in the room the leading blanks of the name keep.
                    painter.setFont(labelFont);
                    painter.drawText(QPoint(cell.left(), cell.top() + grid_.baseline),
                                     labels_.at(grid_.first + i).toString());
                    painter.setFont(font);
                }
            }
        });
    }

    void resizeEvent(QResizeEvent* event) override {
        Guarded(dialogs_, this, [this] { relayout(); });
        QWidget::resizeEvent(event);
    }

private:
    void relayout() {
        const int windowHeight = window()->height();
        const QFont noteFont = PixelFont(Face::Hei, TextPixels(windowHeight));
        notshown_->setFont(noteFont);
        // A margin keeps the numbers off the screen's edges, the texts above and the button.
        const int margin = TextPixels(windowHeight);
        grid_ = LayoutNumberGrid(rect().adjusted(margin, margin, -margin, -margin), numbers_,
                                 PixelFont(Face::Hei, 100), MinimumNumberPixels(windowHeight),
                                 QFontMetrics(noteFont).height() * 3 / 2, page_);
        if (grid_.pages > 1) {
            notshown_->setText(QStringLiteral("第 %1/%2 屏（Page Down 下一屏，Page Up 上一屏）")
                                   .arg(grid_.page + 1)
                                   .arg(grid_.pages));
            notshown_->setGeometry(grid_.note);
            notshown_->show();
        } else {
            notshown_->hide();
        }
        update();
    }

    DialogSeam& dialogs_;
    QLabel* notshown_;
    records::NumberList numbers_;
    records::NumberList labels_;
    qsizetype page_ = 0;
    bool passing_ = false;
    NumberGrid grid_;
};

QScreen* BigDisplayScreen(const QList<QScreen*>& screens, const QScreen* mainScreen) {
    const auto other =
        std::find_if(screens.cbegin(), screens.cend(),
                     [mainScreen](const QScreen* screen) { return screen != mainScreen; });
    if (other != screens.cend())
        return *other;
    return screens.isEmpty() ? nullptr : screens.first();
}

BigDisplay::BigDisplay(DialogSeam& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), entries_(new QLabel(this)),
      remaining_(new QLabel(this)), numbers_(new NumberView(dialogs, this)),
      drawbutton_(new QPushButton(QStringLiteral("产生随机数"), this)) {
    setObjectName(QStringLiteral("bigdisplay"));
    setWindowTitle(QStringLiteral("大屏显示"));
    entries_->setObjectName(QStringLiteral("entries"));
    entries_->setTextFormat(Qt::PlainText);
    remaining_->setObjectName(QStringLiteral("remaining"));
    remaining_->hide();
    numbers_->setObjectName(QStringLiteral("numbers"));
    drawbutton_->setObjectName(QStringLiteral("drawbutton"));
    // The window keeps the keyboard, so Space and Enter always reach its own key handler.
    drawbutton_->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);

    auto* header = new QHBoxLayout;
    header_ = header;
    header->addStretch();
    header->addWidget(entries_);
    header->addWidget(remaining_);
    header->addStretch();
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    footer->addWidget(drawbutton_);
    footer->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(header);
    column->addWidget(numbers_, 1);
    column->addLayout(footer);

    connect(drawbutton_, &QPushButton::clicked, this, &BigDisplay::drawbuttonClick);
    scaleTexts();
}

BigDisplay::~BigDisplay() = default;

void BigDisplay::showNumbers(const records::NumberList& numbers, const QString& entries,
                             std::optional<std::uint64_t> remaining,
                             const records::NumberList& labels, const QList<RollFrame>& roll) {
    entries_->setText(entries);
    showRemaining(remaining);
    roll_.start(
        roll.size(),
        [this, roll](qsizetype i) {
            numbers_->setNumbers(roll.at(i).texts, roll.at(i).labels, true);
        },
        [this, numbers, labels] { numbers_->setNumbers(numbers, labels); });
}

void BigDisplay::showRemaining(std::optional<std::uint64_t> remaining) {
    if (remaining)
        remaining_->setText(QStringLiteral("还剩 %1 个").arg(*remaining));
    remaining_->setVisible(remaining.has_value());
}

void BigDisplay::open(const QScreen* mainScreen) {
    if (QScreen* target = BigDisplayScreen(QGuiApplication::screens(), mainScreen)) {
        // A full-screen window stays where it is; to change screens it leaves full screen first.
        if (isVisible() && screen() != target)
            hide();
        setScreen(target);
        setGeometry(target->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
}

records::NumberList BigDisplay::shownTexts() const {
    return numbers_->numbers();
}

NumberGrid BigDisplay::grid() const {
    NumberGrid grid = numbers_->grid();
    const QPoint offset = numbers_->mapTo(this, QPoint(0, 0));
    for (QRect& cell : grid.cells)
        cell.translate(offset);
    grid.note.translate(offset);
    return grid;
}

void BigDisplay::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    Guarded(dialogs_, this, [&] {
        constexpr Qt::KeyboardModifiers kChords =
            Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (event->modifiers() & kChords)
            return;
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            handled = true;
            // A held key would ask for press after press; a held button does not repeat either.
            if (event->isAutoRepeat())
                return;
            if (roll_.isRolling())
                roll_.skip();
            else
                emit drawRequested();
            return;
        case Qt::Key_Escape:
        case Qt::Key_F5:
            handled = true;
            close();
            return;
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            handled = true;
            numbers_->turn(event->key() == Qt::Key_PageDown ? 1 : -1);
            return;
        case Qt::Key_Backspace:
            handled = true;
            if (!event->isAutoRepeat())
                emit undoRequested();
            return;
        default:
            return;
        }
    });
    if (!handled)
        QWidget::keyPressEvent(event);
}

void BigDisplay::mousePressEvent(QMouseEvent* event) {
    Guarded(dialogs_, this, [this] { roll_.skip(); });
    QWidget::mousePressEvent(event);
}

// Closing only hides the window: it is kept, with its last press, for the next time it opens.
void BigDisplay::closeEvent(QCloseEvent* event) {
    event->accept();
    Guarded(dialogs_, this, [this] {
        if (!isVisible())
            return;
        roll_.skip(); // kept with its press, not a passing frame
        hide();
        emit closed();
    });
}

void BigDisplay::resizeEvent(QResizeEvent* event) {
    Guarded(dialogs_, this, [this] { scaleTexts(); });
    QWidget::resizeEvent(event);
}

void BigDisplay::drawbuttonClick() {
    Guarded(dialogs_, this, [this] {
        if (roll_.isRolling())
            roll_.skip();
        else
            emit drawRequested();
    });
}

void BigDisplay::keepBottomClear(int pixels) {
    bottomClear_ = std::max(0, std::min(pixels, height() / 2));
    scaleTexts();
    layout()->activate(); // the numbers move now, before the window over them shows
}

void BigDisplay::scaleTexts() {
    const int textPixels = TextPixels(height());
    const int buttonPixels = ButtonPixels(height());
    entries_->setFont(PixelFont(Face::Hei, textPixels));
    remaining_->setFont(PixelFont(Face::Hei, textPixels));
    drawbutton_->setFont(PixelFont(Face::Hei, buttonPixels));
    drawbutton_->setMinimumSize(buttonPixels * 8, buttonPixels * 2);
    // Message boxes over the display are read from as far away as the numbers.
    setProperty(kMessagePixelsProperty, buttonPixels);
    const int margin = textPixels / 2;
    layout()->setContentsMargins(margin, margin, margin, margin + bottomClear_);
    layout()->setSpacing(margin);
    header_->setSpacing(textPixels * 2);
}

void BigDisplay::addCommandKeys(const QList<QAction*>& commands,
                                const std::function<void(QAction* command)>& run) {
    for (QAction* command : commands) {
        auto* key = new QAction(this);
        key->setShortcut(command->shortcut());
        key->setShortcutContext(Qt::WindowShortcut);
        connect(key, &QAction::triggered, this, [command, run] { run(command); });
        addAction(key);
    }
}

void BigDisplay::showCommitment(const QString& commitment) {
    showNumbers(records::NumberList::FromTexts({commitment.left(16), commitment.mid(16, 16),
                                                commitment.mid(32, 16), commitment.mid(48)}),
                QStringLiteral("公证抽取 · 承诺 C（抽取前公布）"), std::nullopt);
}

} // namespace tavrin
