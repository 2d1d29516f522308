// Font families of the three faces.
#include "fonts.h"

#include <QStringList>

namespace tavrin {

namespace {

// Chinese text set in a Latin face falls back to these, as the platform's font linking would.
QStringList CjkSans() {
    return {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("Droid Sans Fallback")};
}

QStringList Families(Face face) {
    switch (face) {
    case Face::SansSerif:
        return QStringList{
                   QStringLiteral("MS Sans Serif"),   QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("Nimbus Sans"),     QStringLiteral("Arimo"),
                   QStringLiteral("DejaVu Sans")} +
               CjkSans();
    case Face::Hei:
        return QStringList{QStringLiteral("SimHei"), QStringLiteral("黑体")} + CjkSans();
    case Face::Song:
        return QStringList{QStringLiteral("SimSun"),
                           QStringLiteral("宋体"),
                           QStringLiteral("Noto Serif CJK SC"),
                           QStringLiteral("Source Han Serif SC"),
                           QStringLiteral("AR PL UMing CN"),
                           QStringLiteral("AR PL SungtiL GB")} +
               CjkSans();
    }
    return CjkSans();
}

} // namespace

QFont PixelFont(Face face, int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies(Families(face));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace tavrin
