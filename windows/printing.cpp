// PDFs made in memory and saved through the one save helper.
#include "printing.h"

#include "savefile.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>

namespace tavrin {

void WritePdf(const QString& path, const QString& title,
              const std::function<void(QPagedPaintDevice&)>& paint) {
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
