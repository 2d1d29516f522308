// The record box: an editable, word-wrapped view of the record text that stays fast however long
// the record grows. Qt lays a paragraph out again whole on every change, so the text is held in
// paragraphs of a few thousand characters; the boundaries it adds are marked on their block and
// are display only: they never enter the record text, the clipboard or a saved file.
#pragma once

#include "recordsession.h"

#include <QPlainTextEdit>

#include <functional>
#include <utility>

class QTextBlock;

namespace tavrin {

class DialogSeam;

class RecordBox : public QPlainTextEdit, public records::RecordStore {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordBox)

public:
    explicit RecordBox(QWidget* parent = nullptr);

    // The dialogs a failure of its event handlers is reported with; they must outlive the box.
    void setDialogs(DialogSeam* dialogs) { dialogs_ = dialogs; }

    // The record text: exactly what was set, appended, typed or pasted. A typed line break
    // (Enter or Shift+Enter) is "\n"; line and paragraph separators of the record are kept as
    // they are; the added boundaries are nothing.
    QString recordText() const override;
    // Replaces the whole record.
    void setRecordText(const QString& text) override;
    // Appends text at the end of the record, as one undo step; only the last paragraph is laid
    // out again.
    void appendRecordText(const QString& text) override;

    using Progress = records::RecordStore::Progress;
    // The same two in pieces, asking `progress` after each; false when it said stop, and then
    // the record is as it was.
    bool setRecordText(const QString& text, const Progress& progress) override;
    bool appendRecordText(const QString& text, const Progress& progress) override;

    // The record's last character; QChar() for an empty record.
    QChar lastRecordCharacter() const override;
    // Whether the record ends with `tail`.
    bool recordEndsWith(const QString& tail) const;
    // Takes `tail` off the end of the record as one undo step; false, changing nothing, when the
    // record does not end with it.
    bool removeRecordTail(const QString& tail) override;
    // Empties the record as one undo step, so that undo brings it back; the undo history before
    // it goes, so only the last record cleared is kept.
    void clearRecord() override;

    // A paragraph ends after the first blank that brings it to this many characters...
    static constexpr int kParagraphLength = 2048;
    // ...if one comes within this many more; if not, it ends there all the same (one character
    // earlier where that would split a surrogate pair), so no paragraph grows without bound.
    static constexpr int kParagraphReach = 256;

    // Editing may join paragraphs; one that editing makes longer than this is split again.
    static constexpr int kLongestEditedParagraph = 2 * (kParagraphLength + kParagraphReach + 1);

    // Whether `block` starts at a boundary the box added rather than at a line break of the
    // record.
    static bool isAddedBoundary(const QTextBlock& block);

signals:
    // The user changed the record: typing, pasting, cutting, undo and redo; not the changes made
    // through the functions above. Told once an edit, in record offsets.
    void recordEdited(const tavrin::records::RecordEdit& edit);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void keyPress(QKeyEvent* event);
    void insertMimeText(const QMimeData* source);
    // Inserts record text at the cursor, splitting it into paragraphs, and leaves the cursor
    // after it.
    void insertRecordText(QTextCursor& cursor, QStringView text);
    // The same with the cursor at the end of its paragraph.
    void appendAtParagraphEnd(QTextCursor& cursor, QStringView text);
    // Splits the paragraph holding the caret again if editing made it too long, as part of the
    // edit that did.
    void splitEditedParagraph();
    // The record offset of a document position, and the record's length.
    std::pair<qsizetype, qsizetype> recordOffset(int position) const;
    // The record text between two document positions.
    QString recordText(int from, int to) const;
    // The document position from which the record's last `length` characters run to its end;
    // -1 when the record is shorter.
    int tailStart(qsizetype length) const;
    void watchDocument();
    // Runs a change of the box's own, which is no edit of the user's.
    template <class F> auto ownChange(F&& change);

    DialogSeam* dialogs_ = nullptr;
    bool ownChange_ = false;
};

} // namespace tavrin
