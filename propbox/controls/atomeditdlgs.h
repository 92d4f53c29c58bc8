#pragma once

// Two small dialogs of the shared-value fields:
//
//   CAtomListMultiEditDlg  one address, its lines in a multi-line edit; OK
//                          gives the edited text (lines kept, blank lines at
//                          its ends dropped).
//   CPlaceNameEditDlg      a place record's name by its parts, one part a
//                          line (town, county, country ...); the name is the
//                          parts joined with ", ", shown as it is typed. OK
//                          is offered only for a name that is not blank.
//
// Threads: user-interface thread only.

#include "ui/qkdialogex.h"

class CDataNode;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CAtomListMultiEditDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    CAtomListMultiEditDlg(const QString &title, const QString &text, QWidget *parent = nullptr);

    // Out after OK.
    QString Text() const { return m_text; }
    QPlainTextEdit *Edit() const { return m_edit; }

public slots:
    void accept() override;

private:
    QPlainTextEdit *m_edit = nullptr;
    QString m_text;
};

class CPlaceNameEditDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    CPlaceNameEditDlg(CDataNode *record, const QString &name, QWidget *parent = nullptr);

    // The parts of a name: split at commas, blanks trimmed, empty parts kept
    // out; and back.
    static QStringList SplitName(const QString &name);
    static QString JoinParts(const QStringList &parts);

    // The name the parts make now; after OK the new name.
    QString Name() const;
    QPlainTextEdit *PartsEdit() const { return m_parts; }
    QLabel *Preview() const { return m_preview; }
    QPushButton *OkButton() const { return m_ok; }
    CDataNode *Record() const { return m_record; }

public slots:
    void accept() override;

private:
    void UpdatePreview();

    CDataNode *m_record;   // not owned
    QPlainTextEdit *m_parts = nullptr;
    QLabel *m_preview = nullptr;
    QPushButton *m_ok = nullptr;
};
