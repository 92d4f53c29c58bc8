#pragma once

// "Select Subject for ...": the subject of a new report, one record of the
// report's kind (the record combo) or several (a record list filled through
// the record selector), and the number of generations for the kinds that
// have one. On OK the report's entries are set (and changed generations
// saved to its definition); Cancel leaves the report as it was.
//
// The opener gives the dialog the application's current record and the
// records selected in the active window (the dialog lies below the
// application). RunReportDialog runs it, or any dialog of opening a report,
// modally through the modal service; tests answer through a CModalScript.
// UI thread only.

#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggridsink.h"

#include <QList>

#include <functional>

class CNewReport;
class CQkComboRec;
class CRecordNode;
class CTagGrid;
class QComboBox;
class QLabel;
class QPushButton;

class CSelectRptRootDlg : public CRecDlgBase, private CTagGridSink
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 1022, kTypeLabelId = 3051, kTypeId = 3049, kRecordLabelId = 2020, kRecordId = 3050,
                 kSelectId = 1390, kGenerationsLabelId = 3047, kGenerationsId = 3048, kLanguageId = 3038,
                 kMoreOptionsId = 3036, kListId = 2247 };

    explicit CSelectRptRootDlg(QWidget *parent = nullptr);

    // Inputs, set before the dialog runs.
    CNewReport *report = nullptr;          // not owned
    CRecordNode *currentRecord = nullptr;  // the application's current record
    QList<CRecordNode *> selectedRecords;  // selected in the active window
    bool startMultiple = false;            // open on the list of several records

    bool IsMultiple() const { return m_multiple; }
    // Single (false) or several records (true); the list and the combo swap.
    void SetMultiple(bool multiple);
    // "Select...": the record selector pre-set with the list's records.
    void SelectRecords();
    // The list's records in order.
    QList<CRecordNode *> ListedRecords() const;
    void AddToList(CRecordNode *record);

    // "1"-"999" as given, "all" (any case) 1000; -1 for anything else.
    static int ParseGenerations(const QString &text);
    static QString GenerationsText(int gens);

    CQkComboRec *RecordCombo() const { return m_combo; }
    CTagGrid *RecordList() const { return m_list; }
    QComboBox *TypeCombo() const { return m_type; }
    QComboBox *GenerationsCombo() const { return m_gens; }
    // "More options..." (and the language link, starting on the Language
    // page): the report's own options prompt, else the Report Options sheet;
    // true when the options changed (they are stored with OK).
    bool OpenOptions(bool languagePage);
    QLabel *LanguageLink() const { return m_languageLink; }
    QLabel *MoreOptionsLink() const { return m_moreOptions; }

    // The OK steps: false (with the message) when the dialog stays open.
    bool TryAccept();
    void accept() override;

    // "Select Subject for " the report's name, with " Report" unless the
    // name says report, sheet or detail.
    static QString TitleFor(const QString &reportName);

protected:
    bool OnInitDialog() override;

private:
    void OnGenerationsEdited();

    bool m_multiple = false;
    bool m_optionsChanged = false;
    bool m_ready = false;
    void RefreshLanguageLink();
    QLabel *m_languageLink = nullptr;   // children
    QLabel *m_moreOptions = nullptr;
    QLabel *m_typeLabel = nullptr;
    QComboBox *m_type = nullptr;
    QLabel *m_recordLabel = nullptr;
    CQkComboRec *m_combo = nullptr;
    CTagGrid *m_list = nullptr;
    QPushButton *m_select = nullptr;
    QLabel *m_gensLabel = nullptr;
    QComboBox *m_gens = nullptr;
};

// Runs a dialog of opening a report modally through the modal service (a
// script answers it in tests); without a screen (offscreen tests and tools)
// the subject dialog is accepted as it opens and any other dialog is
// cancelled.
int RunReportDialog(QDialog *dialog);
