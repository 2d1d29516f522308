// Font families of the three faces: on Linux the families of its desktops that stand in for
// them, on Windows the faces themselves.
#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace tavrin {

namespace {

#if defined(Q_OS_WIN)

// Windows has the faces the layouts name; Chinese text set in the Latin face goes where Chinese
// Windows' font linking takes it.
QStringList Families(Face face) {
    switch (face) {
    case Face::SansSerif:
        return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                QStringLiteral("SimSun"), QStringLiteral("宋体")};
    case Face::Hei:
        return {QStringLiteral("SimHei"), QStringLiteral("黑体")};
    case Face::Song:
        return {QStringLiteral("SimSun"), QStringLiteral("宋体")};
    }
    return {QStringLiteral("SimSun")};
}

#else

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

#endif

// The faces' families that are installed, in order of preference. Asking for a missing family
// costs font-matching passes (alias lookups, fallbacks per family and script), so the lists are
// narrowed once, against the list of installed families.
struct InstalledFaces {
    QStringList sans, hei, song;

    InstalledFaces() {
        const QStringList all = QFontDatabase::families();
        const auto narrowed = [&all](Face face) {
            const QStringList wanted = Families(face);
            QStringList installed;
            for (const QString& family : wanted) {
                if (all.contains(family, Qt::CaseInsensitive))
                    installed << family;
            }
            return installed.isEmpty() ? wanted : installed;
        };
        sans = narrowed(Face::SansSerif);
        hei = narrowed(Face::Hei);
        song = narrowed(Face::Song);
    }

    const QStringList& of(Face face) const {
        switch (face) {
        case Face::SansSerif:
            break;
        case Face::Hei:
            return hei;
        case Face::Song:
            return song;
        }
        return sans;
    }
};

} // namespace

QFont PixelFont(Face face, int pixelHeight, bool bold) {
    QFont font;
    static const InstalledFaces installed;
    font.setFamilies(installed.of(face));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace tavrin
