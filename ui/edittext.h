#pragma once

// Helpers over a multi-line plain edit (code panes, output panes): the
// selected text, the word at the caret, selecting a line and putting the
// caret at a line. Lines are 1-based here, as the user counts them.

#include <QString>

class QPlainTextEdit;

QString UtGetEditSelectedText(const QPlainTextEdit *edit);
// The selected text when there is a selection, else the run of letters,
// digits and "_" on both sides of the caret (empty when none).
QString UtGetEditWordAtCaret(const QPlainTextEdit *edit);
// Selects the whole of a line (without its line break) and scrolls it into
// view; false when the line does not exist.
bool UtSelectEditLine(QPlainTextEdit *edit, int line);
// Puts the caret at the start of a line and scrolls it into view; false when
// the line does not exist.
bool UtSetEditCaretLine(QPlainTextEdit *edit, int line);
