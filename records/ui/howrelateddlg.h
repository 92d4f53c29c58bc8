#pragma once

// CHowRelatedDlg ("How Related..."): how two individuals are related, every
// direct relationship up to a chosen number or, when there is none, an
// indirect one through a third person, worded by the relationship engine.
// The window follows deletions through the change broadcast; "Copy" puts the
// text on the clipboard.
//
// One at a time: the application keeps it as a tool window. Each time it is
// shown it takes the two persons anew from the active window's selection
// (then the file's root individual, then the persons it had).
//
// User-interface thread only.

#include <QDialog>
#include <QList>

#include <functional>

class CIndRec;
class CRecordNode;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

class CHowRelatedDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CHowRelatedDlg(QWidget *parent = nullptr);

    // Where the persons come from when the window is shown (the active
    // window's selected records).
    void SetSelectionSource(std::function<QList<CRecordNode *>()> source) { m_selection = std::move(source); }
    // Takes the two persons anew (selection, root individual, previous).
    void PickPersons();
    void SetPersons(CIndRec *first, CIndRec *second);
    // "Select...": both persons chosen in the multi-record selector; false when cancelled.
    bool SelectBothPersons();
    // "View Report...": the How Related report on the two persons (the
    // application opens it). The button stays disabled without one.
    void SetReportOpener(std::function<void(CIndRec *first, CIndRec *second, bool bloodOnly)> opener)
    {
        m_reportOpener = std::move(opener);
        UpdateButtons();
    }
    CIndRec *FirstPerson() const { return m_first; }
    CIndRec *SecondPerson() const { return m_second; }
    // Computes the details text again.
    void Recompute();
    QString DetailsText() const;
    void Swap();
    void OnHint(int hint);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString NameOf(const CIndRec *person) const;
    void FillLists();
    void UpdateButtons();

    std::function<QList<CRecordNode *>()> m_selection;
    std::function<void(CIndRec *, CIndRec *, bool)> m_reportOpener;
    CIndRec *m_first = nullptr;    // not owned
    CIndRec *m_second = nullptr;   // not owned
    bool m_filling = false;

    QComboBox *m_firstList = nullptr;    // 1703
    QComboBox *m_secondList = nullptr;   // 1704
    QPlainTextEdit *m_details = nullptr; // 2498
    QComboBox *m_max = nullptr;          // 1998
    QCheckBox *m_blood = nullptr;        // 2499
    QCheckBox *m_lifeDates = nullptr;    // 2496
    QCheckBox *m_ids = nullptr;          // 2497
    QPushButton *m_graph = nullptr;      // 1702
    QPushButton *m_report = nullptr;     // 1717
    QPushButton *m_copy = nullptr;       // 32978
    QPushButton *m_refresh = nullptr;    // 3
};
