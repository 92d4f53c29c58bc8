#pragma once

// CKeywordsDlg ("Keywords"): picks the keywords of media records from every
// keyword in use plus the four standard ones ("Audio", "Document",
// "Picture", "Video"), and adds new ones. Text mode (no records): the
// Property Box's keywords field passes its text and reads the new text after
// OK. Records mode: the Media Window's "Keywords..." passes the selected media
// records and OK adds and removes keywords on all of them in one undo step;
// a keyword only some records have shows mixed, and left mixed it changes
// nothing.
//
// A keyword is at most 40 characters and holds no comma, tab, CR or LF;
// keyword texts join them with ", ". The window rectangle is remembered while
// the program runs. Modal; user-interface thread only.

#include <QDialog>
#include <QList>
#include <QRect>
#include <QStringList>

class CObjRec;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CKeywordsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxKeyword = 40;
    // Item data role of the records-mode value: 1 every record had the
    // keyword, 2 none had it (or added here), 3 some had it.
    static constexpr int kValueRole = Qt::UserRole + 1;

    explicit CKeywordsDlg(QWidget *parent = nullptr);
    ~CKeywordsDlg() override;

    // Text mode: the comma-separated keywords (in and, after OK, out).
    void SetText(const QString &text) { m_text = text; }
    QString Text() const { return m_text; }
    // Records mode: media records (not owned).
    void AddRecord(CObjRec *record) { m_records.append(record); }
    bool HasRecord(const CObjRec *record) const { return m_records.contains(const_cast<CObjRec *>(record)); }

    // Fills the list (done by exec; tests call it to drive the dialog without a loop).
    void Prepare();
    QLineEdit *AddEdit() const { return m_edit; }
    QPushButton *AddButton() const { return m_add; }
    QListWidget *List() const { return m_list; }
    QListWidgetItem *FindItem(const QString &keyword) const;
    // The Add button; false with the message shown when refused.
    bool OnAdd();

    // Every keyword of the media records, with the four standard ones, each once.
    static QStringList AllKeywords();
    // Splits a keywords text: commas, tabs and line ends separate; blanks
    // round each dropped; at most 40 characters each; empties left out.
    static QStringList SplitKeywords(const QString &text);
    // Why a typed keyword is refused (empty: it is fine); listed: already in the list.
    static QString CheckKeyword(const QString &keyword, bool listed);

    static QRect RememberedGeometry();
    static void ForgetGeometry();

    int exec() override;
    void accept() override;

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QListWidgetItem *AddItem(const QString &keyword, Qt::CheckState state, int value);
    void Remember();
    bool ApplyToRecords();

    QString m_text;
    QList<CObjRec *> m_records;
    QLineEdit *m_edit = nullptr;       // child, 2450
    QPushButton *m_add = nullptr;      // child, 2426
    QListWidget *m_list = nullptr;     // child, 2448
    bool m_prepared = false;
    bool m_initialising = true;
};

// Records mode from the Media Window: the media records among the rows run
// through the dialog; a selection without one is refused with a message.
// True when OK changed the records' keywords or was accepted.
bool RunKeywordsForRecords(QWidget *parent, const QList<class CDataNode *> &rows);
// Text mode for the Property Box's keywords field (its edit hook: one
// keyword a line in and out).
bool RunKeywordsForLines(QWidget *parent, QString &lines);
