// The record box's paragraphs: where the added boundaries go, what each block boundary stands
// for in the record text and how that text is read back past them, and the editing keys and
// clipboard paths that must not create or expose the added ones.
#include "recordbox.h"

#include "guard.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tavrin {

namespace {

// What a block boundary stands for in the record text, kept in the character format of the
// boundary itself (the block separator before the block): the UTF-16 unit it stands for, or
// kNothing for a boundary the box added; without the property it stands for "\n". A separator
// that is deleted takes its format with it, so whichever way Qt merges the blocks around it,
// every boundary left still says what it is (a block format would not: Qt keeps the format of
// the later block when the earlier one is emptied and merged).
constexpr int kBoundaryProperty = QTextFormat::UserProperty + 1;
constexpr int kNothing = -1;

constexpr int kLongestParagraph = RecordBox::kParagraphLength + RecordBox::kParagraphReach;

// The characters QTextCursor::insertText turns into a block boundary. The box makes those
// boundaries itself and marks each with the character it came from.
bool StartsBlock(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
           c == QChar(0xFDD1);
}

// Where the first character of `text` that StartsBlock is, or its size. Four characters at a
// time, sixteen to a group, are looked at as one 64-bit word for one that may be (below U+000E,
// or above U+2028), and only such a group one by one: a press's text of millions of digits has
// none. Each test may flag a character that is not such (a carry from the one below it), never
// miss one.
qsizetype FirstBlockStart(QStringView text) {
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    constexpr qsizetype kGroup = 16;
    constexpr std::uint64_t kOnes = 0x0001000100010001;
    constexpr std::uint64_t kHigh = kOnes * 0x8000;
    qsizetype i = 0;
    for (; i + kGroup <= size; i += kGroup) {
        std::uint64_t maybe = 0;
        for (qsizetype k = 0; k < kGroup; k += 4) {
            std::uint64_t four;
            std::memcpy(&four, data + i + k, sizeof four);
            maybe |= (four - kOnes * 0x000E) & ~four;           // a character below U+000E
            maybe |= (four + kOnes * (0x7FFF - 0x2028)) | four; // or above U+2028
        }
        if ((maybe & kHigh) == 0)
            continue;
        for (qsizetype k = 0; k < kGroup; ++k)
            if (StartsBlock(QChar(data[i + k])))
                return i + k;
    }
    for (; i < size; ++i)
        if (StartsBlock(QChar(data[i])))
            return i;
    return size;
}

// Where the box wraps anyway, so a boundary after it splits nothing on screen.
bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == QChar::LineSeparator;
}

QTextCharFormat BoundaryFormat(int standsFor) {
    QTextCharFormat format;
    if (standsFor != u'\n')
        format.setProperty(kBoundaryProperty, standsFor);
    return format;
}

int StandsFor(const QTextBlock& block) {
    const QVariant value = block.charFormat().property(kBoundaryProperty);
    return value.isValid() ? value.toInt() : int{u'\n'};
}

// How much of `run` (which holds no boundary character) goes into the paragraph that holds
// `length` characters ending in `last`; 0 when the paragraph should end before it.
qsizetype ParagraphTake(qsizetype length, QChar last, QStringView run) {
    if (length >= RecordBox::kParagraphLength && IsBlank(last))
        return 0;
    const qsizetype from = std::max<qsizetype>(RecordBox::kParagraphLength - length - 1, 0);
    const qsizetype to = std::min<qsizetype>(kLongestParagraph - length, run.size());
    for (qsizetype i = from; i < to; ++i)
        if (IsBlank(run[i]))
            return i + 1;
    if (length + run.size() <= kLongestParagraph)
        return run.size();
    // No blank within reach: cut at the longest paragraph, but never inside a surrogate pair.
    const auto splitsPair = [&](qsizetype at) {
        return (at > 0 ? run[at - 1] : last).isHighSurrogate() && run[at].isLowSurrogate();
    };
    qsizetype take = std::max<qsizetype>(kLongestParagraph - length, 0);
    if (take > 0 && splitsPair(take))
        --take;
    if (take == 0 && splitsPair(0))
        take = 1;
    return take;
}

} // namespace

RecordBox::RecordBox(QWidget* parent) : QPlainTextEdit(parent) {
    watchDocument();
}

void RecordBox::watchDocument() {
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                if (ownChange_ || (removed == 0 && added == 0))
                    return;
                const auto [at, length] = recordOffset(position);
                emit recordEdited({at, recordText(position, position + added), length});
            });
}

std::pair<qsizetype, qsizetype> RecordBox::recordOffset(int position) const {
    // Each boundary the box added takes a document position and is no character of the record.
    qsizetype before = 0;
    qsizetype added = 0;
    int lastFormat = -1;
    bool lastAdded = false;
    for (QTextBlock block = document()->begin().next(); block.isValid(); block = block.next()) {
        if (block.charFormatIndex() != lastFormat) {
            lastFormat = block.charFormatIndex();
            lastAdded = StandsFor(block) == kNothing;
        }
        if (!lastAdded)
            continue;
        ++added;
        if (block.position() <= position)
            ++before;
    }
    return {position - before, document()->characterCount() - 1 - added};
}

template <class F> auto RecordBox::ownChange(F&& change) {
    const bool outer = ownChange_;
    ownChange_ = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{ownChange_, outer};
    return change();
}

bool RecordBox::isAddedBoundary(const QTextBlock& block) {
    return block.isValid() && block.position() > 0 && StandsFor(block) == kNothing;
}

QString RecordBox::recordText() const {
    return recordText(0, document()->characterCount() - 1);
}

QString RecordBox::recordText(int from, int to) const {
    QString out;
    out.reserve(to - from);
    // Nearly every boundary has one of a few formats; looking each up once keeps this quick.
    int lastFormat = -1;
    int lastStandsFor = kNothing;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from) {
            if (block.charFormatIndex() != lastFormat) {
                lastFormat = block.charFormatIndex();
                lastStandsFor = StandsFor(block);
            }
            if (lastStandsFor != kNothing)
                out += QChar(lastStandsFor);
        }
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        if (end > start)
            out += QStringView(block.text()).sliced(start - block.position(), end - start);
    }
    return out;
}

void RecordBox::appendAtParagraphEnd(QTextCursor& cursor, QStringView text) {
    const QTextCharFormat plain;
    for (;;) {
        const qsizetype lineEnd = FirstBlockStart(text);
        QStringView run = text.first(lineEnd);
        while (!run.isEmpty()) {
            const int length = cursor.block().length() - 1;
            const QChar last =
                length > 0 ? cursor.document()->characterAt(cursor.position() - 1) : QChar();
            const qsizetype take = ParagraphTake(length, last, run);
            if (take == 0) {
                cursor.insertBlock(QTextBlockFormat(), BoundaryFormat(kNothing));
                continue;
            }
            // The document copies the characters in: a view of them, not a copy, is enough.
            cursor.insertText(QString::fromRawData(run.data(), take), plain);
            run = run.sliced(take);
        }
        if (lineEnd == text.size())
            break;
        cursor.insertBlock(QTextBlockFormat(), BoundaryFormat(text[lineEnd].unicode()));
        text = text.sliced(lineEnd + 1);
    }
}

void RecordBox::insertRecordText(QTextCursor& cursor, QStringView text) {
    if (cursor.atBlockEnd()) {
        appendAtParagraphEnd(cursor, text);
        return;
    }
    const QTextBlock block = cursor.block();
    if (block.length() - 1 + text.size() <= kLongestParagraph &&
        FirstBlockStart(text) == text.size()) {
        cursor.insertText(text.toString(), QTextCharFormat());
        return;
    }
    // The rest of the paragraph is taken out and put back after the text, so that the two are
    // split into paragraphs as appended text is.
    const QString rest = block.text().sliced(cursor.positionInBlock());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    appendAtParagraphEnd(cursor, text);
    const int after = cursor.position();
    appendAtParagraphEnd(cursor, rest);
    cursor.setPosition(after);
}

void RecordBox::splitEditedParagraph() {
    QTextBlock block = textCursor().block();
    if (block.length() - 1 <= kLongestEditedParagraph)
        return;
    // Only boundaries the box adds: the record text stays as it is.
    ownChange([&] {
        QTextCursor cursor(document());
        cursor.joinPreviousEditBlock();
        while (block.length() - 1 > kLongestParagraph) {
            cursor.setPosition(block.position() + ParagraphTake(0, QChar(), block.text()));
            cursor.insertBlock(QTextBlockFormat(), BoundaryFormat(kNothing));
            block = cursor.block();
        }
        cursor.endEditBlock();
    });
}

void RecordBox::setRecordText(const QString& text) {
    ownChange([&] {
        // Undo history of the old record is no use for the new one, and rebuilding it costs.
        document()->setUndoRedoEnabled(false);
        clear();
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        insertRecordText(cursor, text);
        cursor.endEditBlock();
        document()->setUndoRedoEnabled(true);
    });
}

void RecordBox::appendRecordText(const QString& text) {
    ownChange([&] {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        insertRecordText(cursor, text);
        cursor.endEditBlock();
    });
}

namespace {

// How much of a long text goes in at a time: a few tens of milliseconds of work.
constexpr qsizetype kPiece = qsizetype{1} << 22;

// The next piece of `text` from `at`, never ending inside a surrogate pair.
QStringView Piece(QStringView text, qsizetype at) {
    qsizetype size = std::min(kPiece, text.size() - at);
    if (at + size < text.size() && text[at + size - 1].isHighSurrogate())
        --size;
    return text.sliced(at, size);
}

} // namespace

bool RecordBox::setRecordText(const QString& text, const Progress& progress) {
    // Built in a document of its own, which replaces the shown one only once it is whole: a
    // stopped read leaves the record as it was.
    auto* fresh = new QTextDocument(this);
    fresh->setDefaultFont(document()->defaultFont());
    fresh->setDefaultTextOption(document()->defaultTextOption());
    fresh->setDocumentMargin(document()->documentMargin());
    fresh->setUndoRedoEnabled(false);
    QTextCursor cursor(fresh);
    for (qsizetype at = 0; at < text.size();) {
        const QStringView piece = Piece(text, at);
        appendAtParagraphEnd(cursor, piece);
        at += piece.size();
        if (progress && !progress(at, text.size())) {
            delete fresh;
            return false;
        }
    }
    fresh->setUndoRedoEnabled(true);
    // Laid out for the box only now: a plain-text layout without its view lays each block out as
    // it comes, many times slower than the box does.
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    // The box deletes only the document it made itself: one made here before stays a child of
    // the box until it goes, so every large read would keep the record before it in memory.
    // The one the box made goes with setDocument(), hence the guarded pointer.
    const QPointer<QTextDocument> old = document();
    ownChange([&] { setDocument(fresh); });
    // Later, once the events that may still name it have run.
    if (old && old->parent() == this)
        old->deleteLater();
    watchDocument();
    moveCursor(QTextCursor::Start);
    return true;
}

bool RecordBox::appendRecordText(const QString& text, const Progress& progress) {
    return ownChange([&] {
        // One undo step for the whole text; a stop takes it back out.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        for (qsizetype at = 0; at < text.size();) {
            const QStringView piece = Piece(text, at);
            if (at == 0)
                cursor.beginEditBlock();
            else
                cursor.joinPreviousEditBlock();
            appendAtParagraphEnd(cursor, piece);
            cursor.endEditBlock();
            at += piece.size();
            if (progress && !progress(at, text.size())) {
                document()->undo();
                document()->clearUndoRedoStacks(QTextDocument::RedoStack);
                return false;
            }
        }
        return true;
    });
}

int RecordBox::tailStart(qsizetype length) const {
    const int end = document()->characterCount() - 1;
    // Each boundary the box added takes a position but is no character of the record, so the
    // tail may start further back than its length.
    int from = end;
    for (qsizetype have = 0; have < length;) {
        from -= static_cast<int>(length - have);
        if (from < 0)
            return -1;
        have = recordText(from, end).size();
    }
    return from;
}

QChar RecordBox::lastRecordCharacter() const {
    const int from = tailStart(1);
    return from < 0 ? QChar() : recordText(from, document()->characterCount() - 1).back();
}

bool RecordBox::recordEndsWith(const QString& tail) const {
    const int from = tailStart(tail.size());
    return from >= 0 && recordText(from, document()->characterCount() - 1) == tail;
}

bool RecordBox::removeRecordTail(const QString& tail) {
    const int from = tailStart(tail.size());
    if (from < 0 || recordText(from, document()->characterCount() - 1) != tail)
        return false;
    ownChange([&] {
        QTextCursor cursor(document());
        cursor.setPosition(from);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText(); // one edit, so one undo step
    });
    return true;
}

namespace {

// A step of the document's undo history that the box carries out itself.
class UndoStep final : public QAbstractUndoItem {
public:
    UndoStep(std::function<void()> undo, std::function<void()> redo)
        : undo_(std::move(undo)), redo_(std::move(redo)) {}
    void undo() override { undo_(); }
    void redo() override { redo_(); }

private:
    std::function<void()> undo_;
    std::function<void()> redo_;
};

} // namespace

void RecordBox::clearRecord() {
    // While undo is on, the document keeps every text it ever held, so that its history can
    // bring it back: clearing a large record round after round would keep them all. The
    // document is emptied with its history, and the one step left brings back the record
    // cleared now, which the box keeps in UTF-8.
    const auto cleared = std::make_shared<const QByteArray>(recordText().toUtf8());
    // An empty record keeps its history, unless boundaries the box added are all it holds.
    if (cleared->isEmpty() && document()->characterCount() <= 1)
        return;
    ownChange([&] { document()->clear(); });
    if (cleared->isEmpty())
        return;
    // Qt runs the steps with the history off, so what they change adds no step of its own.
    document()->appendUndoItem(new UndoStep(
        [this, cleared] {
            QTextCursor cursor(document());
            appendAtParagraphEnd(cursor, QString::fromUtf8(*cleared));
        },
        [this] {
            QTextCursor cursor(document());
            cursor.select(QTextCursor::Document);
            cursor.removeSelectedText();
        }));
}

void RecordBox::keyPressEvent(QKeyEvent* event) {
    Guarded(dialogs_, this, [this, event] { keyPress(event); });
}

void RecordBox::keyPress(QKeyEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter and Shift+Enter both type a line break of the record, whatever paragraph they
        // are typed into (Qt's Shift+Enter would put a line separator into the paragraph).
        cursor.insertBlock(QTextBlockFormat(), BoundaryFormat(u'\n'));
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    if (!cursor.hasSelection()) {
        // A deleting key at a boundary the box added acts on the text beyond it, as it would in
        // one long paragraph: the caret crosses the boundary first. (On X11 Delete carries the
        // text "\x7f", so the key is told by its sequence, not by whether it has text.)
        const bool backward =
            (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) ||
            event->matches(QKeySequence::DeleteStartOfWord);
        const bool forward =
            event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
        const int at = cursor.position();
        if (backward)
            while (cursor.atBlockStart() && isAddedBoundary(cursor.block()))
                cursor.setPosition(cursor.position() - 1);
        if (forward)
            while (cursor.atBlockEnd() && isAddedBoundary(cursor.block().next()))
                cursor.setPosition(cursor.position() + 1);
        if (cursor.position() != at) {
            setTextCursor(cursor);
            QPlainTextEdit::keyPressEvent(event);
            if (forward) {
                // The caret stays where it was; what it deleted lay after it.
                cursor = textCursor();
                cursor.setPosition(at);
                setTextCursor(cursor);
            }
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
    // Typing over a selection or deleting one joins the paragraphs it spans. Undo and redo
    // only go back to states that were split already, and a new edit after them would drop
    // what is left to redo.
    if (!event->matches(QKeySequence::Undo) && !event->matches(QKeySequence::Redo))
        splitEditedParagraph();
}

QMimeData* RecordBox::createMimeDataFromSelection() const {
    auto data = std::make_unique<QMimeData>();
    Guarded(dialogs_, const_cast<RecordBox*>(this), [this, &data] {
        const QTextCursor cursor = textCursor();
        data->setText(recordText(cursor.selectionStart(), cursor.selectionEnd()));
    });
    return data.release();
}

bool RecordBox::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void RecordBox::insertFromMimeData(const QMimeData* source) {
    Guarded(dialogs_, this, [this, source] { insertMimeText(source); });
}

void RecordBox::insertMimeText(const QMimeData* source) {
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
