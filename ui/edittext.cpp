#include "ui/edittext.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

QString UtGetEditSelectedText(const QPlainTextEdit *edit)
{
    if (!edit)
        return QString();
    QString text = edit->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QString UtGetEditWordAtCaret(const QPlainTextEdit *edit)
{
    if (!edit)
        return QString();
    const QTextCursor cursor = edit->textCursor();
    if (cursor.hasSelection())
        return UtGetEditSelectedText(edit);
    const QString line = cursor.block().text();
    const int at = cursor.positionInBlock();
    int start = at;
    while (start > 0 && IsWordChar(line.at(start - 1)))
        --start;
    int end = at;
    while (end < line.size() && IsWordChar(line.at(end)))
        ++end;
    return line.mid(start, end - start);
}

bool UtSelectEditLine(QPlainTextEdit *edit, int line)
{
    if (!edit || line < 1)
        return false;
    const QTextBlock block = edit->document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return false;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    return true;
}

bool UtSetEditCaretLine(QPlainTextEdit *edit, int line)
{
    if (!edit || line < 1)
        return false;
    const QTextBlock block = edit->document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return false;
    edit->setTextCursor(QTextCursor(block));
    edit->ensureCursorVisible();
    if (QScrollBar *bar = edit->horizontalScrollBar())
        bar->setValue(bar->minimum());
    return true;
}
