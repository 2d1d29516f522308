// The sheets' face and page, and PDFs made in memory and saved through the one save helper.
#include "printing.h"

#include "savefile.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace tavrin {

namespace {

// The same margin is used on all four sides of the A4 page, in millimetres.
constexpr qreal kPageMarginMm = 15;

} // namespace

QFont SheetFont(qreal points, bool bold) {
    QFont font;
    // Qt tries these families in order for each character, so characters missing from the Latin
    // sans faces fall through to the CJK faces listed after them.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("SimHei")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void SetUpWorksheetPage(QPagedPaintDevice& device) {
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                    QPageLayout::Millimeter));
}

void WritePdf(const QString& path, const QString& title,
              const std::function<void(QPagedPaintDevice&)>& paint) {
    // The PDF is written into memory first. The inner scope ends the writer and buffer before
    // saving, and an exception from paint skips SaveFile, so the file at path is written only
    // after paint returns.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tavrin"));
        paint(writer);
    }
    records::SaveFile(path, bytes);
}

} // namespace tavrin
