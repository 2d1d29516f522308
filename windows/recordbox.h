// The record box: an editable, word-wrapped view of the record text that stays fast however long
// the record grows. Qt lays a paragraph out again whole on every change, so the text is held in
// paragraphs of a few thousand characters; the boundaries it adds are marked on their block and
// are display only: they never enter the record text, the clipboard or a saved file.
#pragma once

#include <QPlainTextEdit>

namespace tavrin {

class RecordBox : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordBox)

public:
    explicit RecordBox(QWidget* parent = nullptr);

    // The record text: real line breaks as "\n", the added boundaries as nothing.
    QString recordText() const;
    // Replaces the whole record.
    void setRecordText(const QString& text);
    // Appends text at the end of the record; only the last paragraph is laid out again.
    void appendRecordText(const QString& text);

    // A paragraph grows to about this many characters before the next append starts another.
    static constexpr int kParagraphLength = 2048;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Inserts text at the cursor: its "\n" as real line breaks, long runs split into paragraphs.
    void insertRecordText(QTextCursor& cursor, const QString& text);
    // The record text between two document positions.
    QString recordText(int from, int to) const;
};

} // namespace tavrin
