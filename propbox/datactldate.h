#pragma once

// The date and age field editors.
//
// CDataCtlDate takes a date as typed text; its button (also Ctrl+Space and a
// double-click) opens the Date Entry Assistant. It catches doubtful dates
// while the user is still at the field: after the user typed, it watches the
// mouse (an application event filter, held by one date control at a time)
// and checks the date before a click elsewhere takes effect; an invalid date
// opens the fix-date dialog (Cancel there gives the stored value back); a
// valid but implausible date gets a warning tip ("Date is before 100 A.D.",
// out of line with the person's life).
//
// CDataCtlAge takes an age at an event; its button opens the age dialog and
// a typed age is shown in its tidy form as soon as the field is left.
//
// The dialogs run through hooks when set (tests answer them).
//
// Threads: user-interface thread only.

#include "propbox/datactlbutton.h"

#include "model/dates/datevalue.h"

#include <QPointer>

class CAgeDlg;
class CDateDlg;
class CDateNode;
class CDateMouseWatch;

class CDataCtlDate : public CDataCtlButtonEdit
{
    Q_OBJECT
public:
    // Option bits: the shorter display form (every style but 0), and the
    // assistant's options on a sort date.
    static constexpr int kOptShortForm = 2;

    CDataCtlDate();
    ~CDataCtlDate() override;

    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void Clear() override;
    bool Validate() override;
    // Shows a date field's value in display form without reporting a change
    // (the modified mark cleared); null or an empty date shows nothing.
    void SetDateNode(const CDateNode *node);

    // Checks the typed date before the host takes it: false when the fix-date
    // dialog was shown (the host must not go on). A warning goes to the
    // host's tip, else to the control's own.
    bool CheckDate(CDataNode *record, const CDataRefPath *path, const CTypeNode *factType);
    // True for an empty or quoted text, or a date (not a phrase) whose dates
    // are valid.
    bool IsDateValid() const;
    // The warning for a text in the record's context; false when none.
    bool GetDateWarning(const QString &text, QString &warning);
    // The single date the text gives (shown again in standard form), else null.
    const DTDate *GetDate();
    void SetDate(const DTDate *date);
    void ShowAssistant();
    // Stops watching the mouse when this control watches it.
    void RemoveMouseWatch();
    bool IsWatchingMouse() const;
    // The date control that watches the mouse now (null when none).
    static CDataCtlDate *MouseWatchOwner();
    // The main frame closing: the watched date is checked first when it is
    // invalid. False when the check kept the user at the field.
    static bool CheckWatchedDateBeforeClose();

    void SetCheckDates(bool on) { m_checkDates = on; }
    bool IsConfirmed() const { return m_confirmed; }
    // The warning the control shows itself (its host showed none).
    QString TipText() const { return m_tip; }
    // The field shows another record: a warning about the last one is not
    // shown (nor kept to be shown).
    void DropTip();

    // Whether warnings are given at all (the date-warning preference).
    static void SetDateWarnings(bool on);
    static bool DateWarnings();

    // Hooks: the fix-date dialog gets the message and text, answers OK with
    // the new text; the assistant gets the prepared dialog and answers its
    // result (QDialog::Accepted with the dialog's result set).
    using FixDateHook = bool (*)(const QString &message, QString &text);
    using AssistantHook = int (*)(CDateDlg &dlg);
    static void SetFixDateHook(FixDateHook hook);
    static void SetAssistantHook(AssistantHook hook);

    // Called by the mouse watch for a click outside the control; true when
    // the click is to be swallowed.
    bool OnWatchedClick();

protected:
    void OnButton() override { ShowAssistant(); }
    void OnTextEdited() override;
    void HandleFocusIn() override;
    void HandleFocusOut() override;

private:
    bool OfferFixDate(CDateValue &date, const QString &text);
    void StartMouseWatch();
    // The queued messages: check now (1061), show the stored tip (1062),
    // after the fix-date dialog (1063).
    void PostCheck();
    void RunCheck();
    void ShowOwnTip();
    void AfterFixDate(bool ok);
    void OfferWarning(const QString &warning);
    int DisplayCode() const { return (m_options & kOptShortForm) ? 8 : 7; }

    int m_options = 0;
    QString m_tip;
    bool m_assistantOpen = false;
    bool m_checkDates = true;
    bool m_confirmed = false;
    bool m_showingText = false;
    bool m_inFixDate = false;
    int m_pendingChecks = 0;
};

class CDataCtlAge : public CDataCtlButtonEdit
{
    Q_OBJECT
public:
    CDataCtlAge();
    ~CDataCtlAge() override;

    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    // Shows an age in its tidy form without reporting a change.
    void ShowAgeText(const QString &text);
    void SetText(const QString &text) override { ShowAgeText(text); }
    void ShowAgeDialog();

    using AgeDialogHook = int (*)(CAgeDlg &dlg);
    static void SetAgeDialogHook(AgeDialogHook hook);

protected:
    void OnButton() override { ShowAgeDialog(); }
    void HandleFocusOut() override;

private:
    bool m_dialogOpen = false;
};
