#pragma once

// Find and Replace: CQkSearchReplaceDlg ("Find and Replace") takes the
// options; CQkSearchReplaceConfirmDlg ("Confirm Replacement") runs the
// replacement over the whole file, showing progress and, while
// confirmations are on, each match with Replace, Replace All, Skip and
// Cancel. The run is one undo step "Find and Replace"; a cancelled run keeps
// what it replaced before Cancel.
//
// RunFindAndReplace is the command: options, run, the closing message and
// the changed fields as a Result Set in the Query Window.
//
// User-interface thread only.

#include "records/ui/textsearch.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class CQkSearchReplaceDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CQkSearchReplaceDlg(QWidget *parent = nullptr);

    // The options after OK (the search text trimmed for whole words, the
    // replacement without line breaks).
    TextSearch::Options options;
    QString replaceText;
    bool confirm = true;

    void accept() override;

private:
    void UpdateOk();
    unsigned LookIn() const;

    QLineEdit *m_search = nullptr;     // 2786
    QLineEdit *m_replace = nullptr;    // 2562
    QCheckBox *m_boxes[6] = {};        // 1733 1734 1776 1743 1738 1740
    QCheckBox *m_matchCase = nullptr;  // 1358
    QCheckBox *m_wholeWord = nullptr;  // 2561
    QCheckBox *m_confirm = nullptr;    // 1642
    QPushButton *m_ok = nullptr;       // 1
};

class CQkSearchReplaceConfirmDlg : public QDialog
{
    Q_OBJECT
public:
    CQkSearchReplaceConfirmDlg(QWidget *owner, const CQkSearchReplaceDlg &options);
    ~CQkSearchReplaceConfirmDlg() override;

    // Runs the loop with the rest of the program blocked; 1 when it ran.
    int DoModal();

    int Replacements() const;
    int ChangedFields() const;
    CTextReplaceRun &Run() { return *m_run; }

    // Tests answer each confirmation here instead of waiting for a button
    // (the dialog shows the match first).
    using Script = std::function<CTextReplaceRun::Answer(CQkSearchReplaceConfirmDlg &)>;
    static void SetScript(Script script);

    // What the dialog shows of the current match.
    QString MatchLabel() const;
    QString ShownText() const;
    QString SelectedText() const;
    QString RecordText() const;

private:
    CTextReplaceRun::Answer Confirm(CDataNode *field, const QString &text, int pos, int length);
    void SetButtons(bool on);

    std::unique_ptr<CTextReplaceRun> m_run;
    TextSearch::PumpPacer m_pacer;     // when the walk lets messages run
    QLineEdit *m_record = nullptr;     // 2788
    QLineEdit *m_type = nullptr;       // 2787
    QLineEdit *m_id = nullptr;         // 2789
    QLabel *m_match = nullptr;         // 2790
    QPlainTextEdit *m_text = nullptr;  // 2791
    QProgressBar *m_progress = nullptr;// 2793
    QPushButton *m_replaceBtn = nullptr; // 1515
    QPushButton *m_replaceAll = nullptr; // 1516
    QPushButton *m_skip = nullptr;       // 3
    QPushButton *m_cancel = nullptr;     // 2
    int m_pressed = -1;
};

// The command "Find and Replace...": parent is the main window.
void RunFindAndReplace(QWidget *parent);
