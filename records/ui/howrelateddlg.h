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

#include "core/broadcasthint.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class CFamRec;
class CIndRec;
class CRelPath;
class CRelPathList;
class CRecordNode;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

// How a new diagram shows a path: the kind (0 ancestors, 1 descendants,
// 2 both, 3 all relatives), its root (a couple when `family` is set, else
// `person`) and the step at which the path is cut so that both halves start
// at the root (0: the path is traced whole from its start).
struct HowRelatedDiagramPlan
{
    int kind = 3;
    CIndRec *person = nullptr;   // not owned
    CFamRec *family = nullptr;   // not owned
    int splitAt = 0;
};
HowRelatedDiagramPlan PlanHowRelatedDiagram(const CRelPath &path);
// The plan of an indirect relationship: both persons' paths to the person
// who links them (a first step to a spouse names the path's couple).
HowRelatedDiagramPlan PlanIndirectHowRelatedDiagram(const CRelPath &first, const CRelPath &second,
                                                    CIndRec *linking);

// Shows a path in a diagram (the application's); false when nothing was
// shown (cancelled, or no diagram could be opened). For an indirect
// relationship `second` is the second person's path to `linking`, the person
// both paths lead to; both are null for a direct one.
using HowRelatedPathDisplayer =
    std::function<bool(QWidget *parent, const CRelPath &path, const CRelPath *second, CIndRec *linking)>;
void SetHowRelatedPathDisplayer(HowRelatedPathDisplayer displayer);

// "Display Options": how the displayer lays out the path's diagram (the
// default layout, the active diagram that already holds the path, or a new
// one without spouses, siblings or both). The displayer runs it first.
class CHowRelatedHelperDlg : public QDialog
{
    Q_OBJECT
public:
    CHowRelatedHelperDlg(QWidget *parent, bool currentDiagramAvailable);
    void accept() override;
    bool useCurrent = false;
    bool hideSpouses = false;
    bool hideSiblings = false;

private:
    QButtonGroup *m_group = nullptr;   // child
};

class CHowRelatedDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CHowRelatedDlg(QWidget *parent = nullptr);
    ~CHowRelatedDlg() override;

    // Where the persons come from when the window is shown (the active
    // window's selected records).
    void SetSelectionSource(std::function<QList<CRecordNode *>()> source) { m_selection = std::move(source); }
    // Takes the two persons anew (selection, root individual, previous).
    void PickPersons();
    // The command given again while the window is open: the persons are
    // taken anew from what is selected now.
    Q_INVOKABLE void OnCommandAgain() { PickPersons(); }
    void SetPersons(CIndRec *first, CIndRec *second);
    // "Select...": both persons chosen in the multi-record selector; false when cancelled.
    bool SelectBothPersons();
    // "View Report...": the How Related report on the two persons (the
    // application opens it) for one relationship (route: the path's index
    // from 0) or all of them (-1). The button stays disabled without one.
    void SetReportOpener(std::function<void(CIndRec *first, CIndRec *second, bool bloodOnly, int route)> opener)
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
    // A change broadcast: DataChanged lets go of deleted persons and paths;
    // ClearContents and DataReloaded empty the window (ClearContents closes it).
    void OnHint(BroadcastHint hint);
    // The direct paths from the first person to the second (null when none
    // were recorded); "Display Graphically..." shows one of them. For an
    // indirect relationship they are the first person's paths to the linking
    // person, with the second person's in SecondPaths().
    const CRelPathList *Paths() const { return m_paths.get(); }
    const CRelPathList *SecondPaths() const { return m_secondPaths.get(); }
    CIndRec *LinkingPerson() const { return m_linking; }
    // "Display Graphically...": the chosen path shown in a diagram (with
    // several paths `chooser` picks one, -1 cancels; without one a menu
    // under the button asks).
    bool DisplayGraphically();
    std::function<int(int count)> pathChooser;
    // "View Report...": with several direct paths a menu under the button
    // offers "Relationship n" for each and "All Relationships"; dismissing it
    // cancels. `reportChooser` answers in its place in tests: the path's
    // index, -1 for all, anything below -1 to cancel. False when cancelled or
    // there is nothing to report.
    bool ViewReport();
    std::function<int(int count)> reportChooser;

protected:
    void showEvent(QShowEvent *event) override;
    // Escape closes the window as Close does; it is the window's even where
    // the main window has a short-cut on it.
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString NameOf(const CIndRec *person) const;
    void FillLists();
    void UpdateButtons();

    std::function<QList<CRecordNode *>()> m_selection;
    std::function<void(CIndRec *, CIndRec *, bool, int)> m_reportOpener;
    CIndRec *m_first = nullptr;    // not owned
    CIndRec *m_second = nullptr;   // not owned
    bool m_filling = false;
    std::unique_ptr<CRelPathList> m_paths;
    std::unique_ptr<CRelPathList> m_secondPaths;   // indirect: the second person's
    CIndRec *m_linking = nullptr;                  // indirect: not owned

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
