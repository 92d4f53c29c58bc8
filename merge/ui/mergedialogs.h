#pragma once

// The small dialogs of the merge: the matching choice before the second file
// is read, the merge options, the new source's details and the results.
// Each is run through AppExecDialog (a CUtDialogScript answers in tests).

#include "merge/mergesession.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QLabel;

// "Record Matching Options": suggest candidate pairs, or match nothing.
class CMatchDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CMatchDlg(QWidget *parent = nullptr);
    bool SuggestMatches() const;
    QRadioButton *SuggestButton() const { return m_suggest; }
    QRadioButton *NoMatchButton() const { return m_none; }

private:
    QRadioButton *m_suggest = nullptr;   // children
    QRadioButton *m_none = nullptr;
};

// "Merge Options": the source record of the merge and the media copy.
class CMergeOpts2Dlg : public QDialog
{
    Q_OBJECT
public:
    CMergeOpts2Dlg(bool projectOpen, QWidget *parent = nullptr);
    bool CreateSource() const;
    bool CopyMedia() const;
    QCheckBox *CreateSourceBox() const { return m_source; }
    QCheckBox *CopyMediaBox() const { return m_media; }

private:
    QCheckBox *m_source = nullptr;   // children
    QCheckBox *m_media = nullptr;
};

// "Source details for merge": the new source's titles and note, what cites it.
class CMrgDialogOpts : public QDialog
{
    Q_OBJECT
public:
    CMrgDialogOpts(const QString &mergedPath, QWidget *parent = nullptr);
    // Reads the controls into options (titles, notes, what to cite).
    void Store(CMergeOptions &options) const;
    void accept() override;
    QLineEdit *TitleEdit() const { return m_title; }
    QLineEdit *ShortTitleEdit() const { return m_shortTitle; }
    QCheckBox *LinkBox(int kind) const { return m_kinds[kind]; }
    QCheckBox *LinkNewBox() const { return m_linkNew; }
    QLineEdit *NoteNewEdit() const { return m_noteNew; }
    QCheckBox *LinkFieldsBox() const { return m_linkFields; }
    QCheckBox *AnnotateBox() const { return m_annotate; }

private:
    void UpdateEnabling();

    QLineEdit *m_title = nullptr;   // children
    QLineEdit *m_shortTitle = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QCheckBox *m_kinds[MergeKinds::kCount] = {};
    QCheckBox *m_linkNew = nullptr;
    QCheckBox *m_linkUpdated = nullptr;
    QCheckBox *m_linkUnchanged = nullptr;
    QCheckBox *m_linkFields = nullptr;
    QCheckBox *m_annotate = nullptr;
    QLineEdit *m_noteNew = nullptr;
    QLineEdit *m_noteUpdated = nullptr;
    QLineEdit *m_noteUnchanged = nullptr;
};

// "Merge Results": merged, deleted, new and other updated records per kind.
class CMrgResultsDlg : public QDialog
{
    Q_OBJECT
public:
    CMrgResultsDlg(const CMergeCounts &counts, QWidget *parent = nullptr);
    // The number shown in a cell (row by kind, column 0 merged .. 3 other updated).
    QString CellText(int kind, int column) const;

    // What happened to the merged file's multimedia files (null when nothing).
    QLabel *MediaLabel() const { return m_media; }

private:
    QLabel *m_cells[MergeKinds::kCount][4] = {};   // children
    QLabel *m_media = nullptr;
};
