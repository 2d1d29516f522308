// The usage-help window and the About box: their texts, fonts and colours.
#include "Unit2.h"
#include "ui_Unit2.h"

#include "dialogs.h"
#include "fonts.h"
#include "guard.h"
#include "resources.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QStringList>

#include <cmath>

#if !defined(TAVRIN_CONTACT_EMAIL) || !defined(TAVRIN_PRODUCT_VERSION)
#error "the build sets the contact address and the product version"
#endif

namespace tavrin {

namespace {

enum class Style { Title, Heading, Body };

struct LabelLook {
    QLabel* Ui::Thelpf::*label;
    Style style;
    QColor colour; // invalid: the window-text colour
};

const QColor kGreen(0, 128, 0);
const QColor kMaroon(128, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kPurple(128, 0, 128);
const QColor kBlack(0, 0, 0);

// The labels that are not body text in the window-text colour.
const LabelLook kLooks[] = {
    {&Ui::Thelpf::Label1, Style::Title, {}},        {&Ui::Thelpf::Label31, Style::Heading, {}},
    {&Ui::Thelpf::Label6, Style::Heading, kGreen},  {&Ui::Thelpf::Label7, Style::Heading, kGreen},
    {&Ui::Thelpf::Label8, Style::Heading, kGreen},  {&Ui::Thelpf::Label21, Style::Heading, kGreen},
    {&Ui::Thelpf::Label22, Style::Heading, kGreen}, {&Ui::Thelpf::Label14, Style::Heading, kMaroon},
    {&Ui::Thelpf::Label16, Style::Heading, {}},     {&Ui::Thelpf::Label5, Style::Heading, kRed},
    {&Ui::Thelpf::Label33, Style::Heading, kBlack}, {&Ui::Thelpf::Label32, Style::Body, kPurple},
};

QFont FontOf(Style style) {
    switch (style) {
    case Style::Title:
        return PixelFont(Face::Hei, 16);
    case Style::Heading:
        return PixelFont(Face::Song, 13, true);
    case Style::Body:
        break;
    }
    return PixelFont(Face::Song, 13);
}

void SetLook(QLabel* label, Style style, const QColor& colour) {
    label->setFont(FontOf(style));
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
}

// A label too wide for the window with the fonts at hand is set a little tighter, as little as
// makes it fit; its size and place stay those of the layout.
void FitWithin(QLabel* label, int right) {
    const int room = right - label->x();
    const QFontMetricsF metrics(label->font());
    qreal widest = 0;
    for (const QString& line : label->text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest <= room)
        return;
    QFont font = label->font();
    font.setLetterSpacing(QFont::PercentageSpacing, std::floor(1000 * room / widest) / 10);
    label->setFont(font);
    label->adjustSize();
}

} // namespace

QString ProductVersion() {
    return QStringLiteral(TAVRIN_PRODUCT_VERSION);
}

QString ContactAddress() {
    return QStringLiteral(TAVRIN_CONTACT_EMAIL);
}

Thelpf::Thelpf(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::Thelpf>()) {
    RegisterWindowResources();
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("软件使用帮助 - Tavrin ") + ProductVersion() +
                   QStringLiteral(" Made By Olvek"));
    setFixedSize(702, 639);
    // Only the main window keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    ui->Label32->setText(
        QStringLiteral(
            "如果您在使用本软件的过程中遇到了什么问题，或者有什么建议，请发送到我的邮箱") +
        ContactAddress() + QStringLiteral("，谢谢您的\n使用与支持！"));
    move(260, 104);
}

Thelpf::~Thelpf() = default;

void Thelpf::showEvent(QShowEvent* event) {
    // The labels get their fonts and sizes when the window is first shown: shaping this much
    // Chinese text loads the CJK fonts, which start-up has no need of while the window is hidden.
    Guarded(dialogs_, this, [this] {
        if (styled_)
            return;
        styled_ = true;
        for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            SetLook(label, Style::Body, {});
        for (const LabelLook& look : kLooks)
            SetLook(ui.get()->*look.label, look.style, look.colour);
        for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            label->adjustSize();
            FitWithin(label, width());
        }
    });
    QWidget::showEvent(event);
}

void ShowAboutBox(DialogSeam& dialogs, QWidget* parent) {
    const QStringList lines{
        QStringLiteral("软件名称：Tavrin"),
        QStringLiteral("软件版本：") + ProductVersion(),
        QStringLiteral("作者：Olvek"),
        QStringLiteral("作者邮箱：") + ContactAddress(),
        QStringLiteral("版权所有 © 2026 Tavrin 开发者。保留所有权利。"),
    };
    dialogs.showMessage(parent, QMessageBox::Information, QStringLiteral("关于本软件"),
                        lines.join(u'\n'));
}

} // namespace tavrin
