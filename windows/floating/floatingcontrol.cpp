// The floating button's control: its command, menu and tray icon, the presses it asks for and the
// card they show in, and its place in the settings for each screen layout.
#include "floatingcontrol.h"

#include "floatingbutton.h"
#include "floatingplace.h"
#include "guard.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace tavrin {

namespace {

// The settings key for the screens as they stand now, built from each screen's geometry. Places
// are read and kept under this key, so a place kept under one arrangement of screens is not read
// back under another.
QString CurrentLayout() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();
    return records::ScreenLayoutKey(screens);
}

// A first place: by the right edge of the main screen, a little above its middle.
records::FloatingPlace DefaultPlace() {
    records::FloatingPlace place;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The corner sits 40 pixels plus the button's own size in from the right of the available
        // area, and a sixth of the area's height above its middle. For a 1920×1040 area at the
        // origin and a size of 48, x = 1919 − 40 − 48 = 1831 and y = 519 − 173 = 346. Without a
        // primary screen, the place keeps its own defaults.
        place.topLeft = {area.right() - 40 - place.size, area.center().y() - area.height() / 6};
    }
    return place;
}

} // namespace

bool StartsWithButtonOnly() {
    return records::ReadFloatingChoice(records::FloatingChoice::ButtonOnly);
}

FloatingControl::FloatingControl(DialogSeam& dialogs, QWidget& mainWindow, QMenu& drawMenu)
    : QObject(&mainWindow), dialogs_(dialogs), main_(mainWindow),
      toggle_(new QAction(QStringLiteral("悬浮按钮"), &drawMenu)) {
    toggle_->setObjectName(QStringLiteral("floating"));
    toggle_->setCheckable(true);
    toggle_->setToolTip(QStringLiteral("在所有窗口之上显示一个小按钮，单击即抽取，不抢走键盘"));
    // This finds the menu's first separator. If there is none, before stays null and insertAction
    // appends the command at the end.
    QAction* before = nullptr;
    for (QAction* action : drawMenu.actions()) {
        if (action->isSeparator()) {
            before = action;
            break;
        }
    }
    drawMenu.insertAction(before, toggle_);
    // Every check or uncheck, by hand or by code, goes through setShown, and a failure there is
    // reported over the main window.
    connect(toggle_, &QAction::toggled, this,
            [this](bool on) { Guarded(dialogs_, &main_, [this, on] { setShown(on); }); });
    // The button comes back when it was on at the end of the last run, and always when the program
    // starts with it alone.
    if (records::ReadFloatingChoice(records::FloatingChoice::Button) || StartsWithButtonOnly()) {
        // Once the main window is up.
        QTimer::singleShot(0, this, [this] { toggle_->setChecked(true); });
    }
}

FloatingControl::~FloatingControl() {
    // Hidden before they go, while the main window still stands.
    if (button_) {
        // card_ is tested only through button_, because setShown makes the two together and
        // neither is ever present without the other.
        card_->hide();
        button_->hide();
    }
}

void FloatingControl::fillMenu() {
    // This runs once, from the first setShown, before the button exists. The one menu serves both
    // the button's right click and the tray icon.
    menu_ = std::make_unique<QMenu>();
    menu_->setObjectName(QStringLiteral("floatingmenu"));
    // Wraps each action's body so that a failure it throws is reported over the main window.
    const auto guarded = [this](auto body) {
        return [this, body] { Guarded(dialogs_, &main_, body); };
    };
    menu_->addAction(QStringLiteral("抽取"), this, guarded([this] { press(); }));
    // The card no longer shows a press that is taken back.
    menu_->addAction(QStringLiteral("撤销上一次"), this, guarded([this] {
                         roll_.skip();
                         card_->hide();
                         emit undoRequested();
                     }));
    menu_->addAction(QStringLiteral("大屏显示"), this,
                     guarded([this] { emit bigDisplayRequested(); }));
    menu_->addSeparator();
    QMenu* sizes = menu_->addMenu(QStringLiteral("大小"));
    auto* sizeGroup = new QActionGroup(sizes);
    const QStringList sizeNames{QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")};
    // The names 小, 中 and 大 are taken by the same index as kFloatingSizes, so that array may hold
    // at most three sizes.
    for (std::size_t i = 0; i < std::size(records::kFloatingSizes); ++i) {
        const int size = records::kFloatingSizes[i];
        QAction* choice = sizes->addAction(sizeNames.at(static_cast<qsizetype>(i)));
        choice->setCheckable(true);
        choice->setActionGroup(sizeGroup);
        // The check marks follow the button's place each time the submenu opens. button_ is still
        // null while fillMenu runs, but these slots only fire once a menu is shown, after setShown
        // has made it.
        connect(sizes, &QMenu::aboutToShow, choice,
                [this, choice, size] { choice->setChecked(button_->place().size == size); });
        connect(choice, &QAction::triggered, this, guarded([this, size] {
                    // A copy of the place with only the size changed is laid out again and kept
                    // for the current screen layout.
                    records::FloatingPlace place = button_->place();
                    place.size = size;
                    button_->setPlace(place);
                    keepPlace();
                }));
    }
    QMenu* opacities = menu_->addMenu(QStringLiteral("不透明度"));
    auto* opacityGroup = new QActionGroup(opacities);
    for (const int opacity : records::kFloatingOpacities) {
        QAction* choice = opacities->addAction(QStringLiteral("%1%").arg(opacity));
        choice->setCheckable(true);
        choice->setActionGroup(opacityGroup);
        connect(opacities, &QMenu::aboutToShow, choice, [this, choice, opacity] {
            choice->setChecked(button_->place().opacity == opacity);
        });
        connect(choice, &QAction::triggered, this, guarded([this, opacity] {
                    records::FloatingPlace place = button_->place();
                    place.opacity = opacity;
                    button_->setPlace(place);
                    keepPlace();
                }));
    }
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("显示主窗口"), this, guarded([this] { showMain(); }));
    QAction* buttonOnly = menu_->addAction(QStringLiteral("启动时只显示悬浮按钮"));
    buttonOnly->setObjectName(QStringLiteral("buttononly"));
    buttonOnly->setCheckable(true);
    // Here the choice is only read from and written to the settings; it takes effect at the next
    // start, when the constructor calls StartsWithButtonOnly.
    buttonOnly->setChecked(StartsWithButtonOnly());
    buttonOnly->setToolTip(QStringLiteral("下次启动时只显示悬浮按钮，主窗口从“显示主窗口”打开"));
    connect(buttonOnly, &QAction::toggled, this, guarded([buttonOnly] {
                records::WriteFloatingChoice(records::FloatingChoice::ButtonOnly,
                                             buttonOnly->isChecked());
            }));
    // With the main window hidden, the button is all there is of the program: hidden, the main
    // window comes back.
    menu_->addAction(QStringLiteral("隐藏悬浮按钮"), this, guarded([this] {
                         if (!main_.isVisible())
                             showMain();
                         // Unchecking the 悬浮按钮 command runs setShown(false) through its toggled
                         // slot, which keeps the command and the button in step.
                         toggle_->setChecked(false);
                     }));
    // The main window is closed as by its close button, over which its questions show.
    menu_->addAction(QStringLiteral("退出"), this, guarded([this] {
                         if (!main_.isVisible())
                             showMain();
                         emit quitRequested();
                     }));
}

void FloatingControl::showMain() {
    // showNormal brings the window back from hidden or minimised, then raise and activateWindow
    // put it in front with the keyboard.
    main_.showNormal();
    main_.raise();
    main_.activateWindow();
}

void FloatingControl::setShown(bool on) {
    // The choice is saved on every change, so the next run starts with the button as it was left.
    records::WriteFloatingChoice(records::FloatingChoice::Button, on);
    if (!on) {
        if (button_) {
            // When turned off, any roll is ended and the button and card are hidden but kept, so
            // that turning back on reuses them.
            roll_.skip();
            button_->hide();
            card_->hide();
        }
        if (tray_ != nullptr)
            tray_->hide();
        return;
    }
    // These are built on the first showing only. Failures from the button's signals are reported
    // over the button, which never takes the keyboard.
    if (!button_) {
        fillMenu();
        button_ = std::make_unique<FloatingButton>(dialogs_);
        card_ = std::make_unique<ResultCard>(dialogs_);
        connect(button_.get(), &FloatingButton::clicked, this,
                [this] { Guarded(dialogs_, button_.get(), [this] { press(); }); });
        connect(button_.get(), &FloatingButton::menuRequested, this, [this](QPoint global) {
            Guarded(dialogs_, button_.get(), [this, global] { menu_->popup(global); });
        });
        connect(button_.get(), &FloatingButton::placeChanged, this,
                [this] { Guarded(dialogs_, button_.get(), [this] { keepPlace(); }); });
        // A click on the card while the roll passes shows the press at once; then it hides it.
        connect(card_.get(), &ResultCard::clicked, this, [this] {
            if (roll_.isRolling())
                roll_.skip();
            else
                card_->hide();
        });
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            // The tray icon is made only where the platform has a tray. It is a child of the
            // control and shows menu_, which keeps owning that menu.
            tray_ = new QSystemTrayIcon(main_.windowIcon(), this);
            tray_->setToolTip(QStringLiteral("Tavrin"));
            tray_->setContextMenu(menu_.get());
        }
    }
    // The place is read again at each showing, for the screens as they are now; when none is kept
    // for them, DefaultPlace is used.
    button_->setPlace(records::ReadFloatingPlace(CurrentLayout()).value_or(DefaultPlace()));
    button_->show();
    if (tray_ != nullptr)
        tray_->show();
}

void FloatingControl::press() {
    // A click while the roll passes skips it, and draws nothing more.
    if (roll_.isRolling()) {
        roll_.skip();
        return;
    }
    // pressing_ is true only while drawRequested is being delivered. A showPress made within that
    // delivery therefore knows it answers the button, while presses begun from the main window
    // find it false.
    pressing_ = true;
    emit drawRequested();
    pressing_ = false;
}

void FloatingControl::showPress(const QString& text, const QStringList& roll) {
    if (!pressing_ || !button_ || !button_->isVisible())
        return;
    // Each passing text of roll is placed by the button's geometry as it is at that step, and text
    // comes last, through showText, which also starts the fade.
    roll_.start(
        roll.size(),
        [this, roll](qsizetype i) { card_->showRolling(roll.at(i), button_->geometry()); },
        [this, text] { card_->showText(text, button_->geometry()); });
}

QWidget* FloatingControl::messageParent() const {
    if (button_ && button_->isVisible())
        return button_.get();
    return &main_;
}

void FloatingControl::keepPlace() {
    records::WriteFloatingPlace(CurrentLayout(), button_->place());
}

} // namespace tavrin
