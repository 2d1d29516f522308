// The record box's paragraphs: where the added boundaries go, how the record text is read back
// past them, and the editing keys and clipboard paths that must not create or expose them.
#include "recordbox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace tavrin {

namespace {

// A block whose start is a boundary of the box's own, not a line break of the record.
constexpr int kContinuesProperty = QTextFormat::UserProperty + 1;

bool Continues(const QTextBlock& block) {
    return block.blockFormat().boolProperty(kContinuesProperty);
}

QTextBlockFormat ParagraphFormat(bool continues) {
    QTextBlockFormat format;
    if (continues)
        format.setProperty(kContinuesProperty, true);
    return format;
}

} // namespace

RecordBox::RecordBox(QWidget* parent) : QPlainTextEdit(parent) {}

QString RecordBox::recordText() const {
    return recordText(0, document()->characterCount() - 1);
}

QString RecordBox::recordText(int from, int to) const {
    QString out;
    out.reserve(to - from);
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        if (block.position() > from && !Continues(block))
            out += u'\n';
        if (end > start)
            out += QStringView(block.text()).sliced(start - block.position(), end - start);
    }
    // Shift+Enter puts a line separator inside a paragraph; in the record it is a line break.
    out.replace(QChar::LineSeparator, u'\n');
    return out;
}

void RecordBox::insertRecordText(QTextCursor& cursor, const QString& text) {
    const QStringView all(text);
    qsizetype lineStart = 0;
    for (;;) {
        qsizetype lineEnd = all.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = all.size();
        QStringView line = all.sliced(lineStart, lineEnd - lineStart);
        while (!line.isEmpty()) {
            qsizetype take = line.size();
            if (cursor.atBlockEnd()) {
                // A paragraph ends only after a blank, where the box would wrap anyway, so the
                // boundary never splits a number on screen.
                const QString& paragraph = cursor.block().text();
                if (cursor.positionInBlock() >= kParagraphLength && paragraph.endsWith(u' ')) {
                    cursor.insertBlock(ParagraphFormat(true));
                    continue;
                }
                const qsizetype room = kParagraphLength - cursor.positionInBlock();
                const qsizetype blank = line.indexOf(u' ', std::max<qsizetype>(room - 1, 0));
                if (blank >= 0)
                    take = blank + 1;
            }
            cursor.insertText(line.first(take).toString());
            line = line.sliced(take);
        }
        if (lineEnd == all.size())
            break;
        cursor.insertBlock(ParagraphFormat(false));
        lineStart = lineEnd + 1;
    }
}

void RecordBox::setRecordText(const QString& text) {
    // Undo history of the old record is no use for the new one, and rebuilding it costs.
    document()->setUndoRedoEnabled(false);
    clear();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    insertRecordText(cursor, text);
    cursor.endEditBlock();
    document()->setUndoRedoEnabled(true);
}

void RecordBox::appendRecordText(const QString& text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    insertRecordText(cursor, text);
    cursor.endEditBlock();
}

void RecordBox::keyPressEvent(QKeyEvent* event) {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && event->modifiers() == Qt::NoModifier) {
        // Backspace and Delete across a boundary of the box's own remove the character beyond
        // it, as they would in one long paragraph.
        if (event->key() == Qt::Key_Backspace && cursor.atBlockStart() &&
            Continues(cursor.block()) && cursor.block().previous().length() > 1) {
            cursor.setPosition(cursor.position() - 1);
            cursor.deletePreviousChar();
            setTextCursor(cursor);
            return;
        }
        if (event->key() == Qt::Key_Delete && cursor.atBlockEnd() &&
            Continues(cursor.block().next()) && cursor.block().next().length() > 1) {
            cursor.setPosition(cursor.position() + 1);
            cursor.deleteChar();
            cursor.setPosition(cursor.position() - 1);
            setTextCursor(cursor);
            return;
        }
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::ShiftModifier) && !isReadOnly()) {
        // A typed line break is a real one, whatever paragraph it is typed into.
        cursor.insertBlock(ParagraphFormat(false));
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* RecordBox::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(recordText(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

bool RecordBox::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void RecordBox::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    insertRecordText(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace tavrin
