#pragma once

// CWdLookupDlg: the matches callout of the record hints. A Focus Window badge
// opens it under itself (hover or click): a frameless window shaped as a
// rounded box with a pointer up to the badge, one line per service that has
// something to say ("Findmypast matches (new): 4", "MyHeritage searching...")
// in the order of "WD-Provider Rankings", the MyHeritage value-add summary,
// and a menu button (Refresh Matches, View Match Details...). A line with an
// answer opens the service's hint page: in the desktop browser while "WD-Links
// in External Browser" is on (only http and https addresses with a host),
// else in the Web Search window. Colours: "Web Data Hint Fill", "... Text",
// "... Link" (44-46).
//
// The program has one, registered as the record-hint popup at start-up; it
// holds one reference of the entry it shows. UI thread only.

#include "hints/wdlookupsink.h"
#include "ui/utextlink.h"

#include <QPointer>
#include <QWidget>


class CIndRec;
class CWdRec;
class QLabel;
class QMenu;
class QToolButton;

class CWdLookupDlg final : public QWidget, public CWdRecordHintPopup, public CUTextLinkSink
{
    Q_OBJECT
public:
    enum Line : int { kFindmypast = 0, kMyHeritage = 1 };
    enum MenuCommand : int { kRefreshMatches = 101, kViewDetails = 102 };

    explicit CWdLookupDlg(QWidget *parent = nullptr);
    ~CWdLookupDlg() override;

    // CWdRecordHintPopup. A call without a box and slot (the record menu's
    // View Match Details...) opens the details view instead of the callout.
    QRect Show(CWdLookupDlgSink *sink, CWdRec *entry, const QRect &badge, int slot, const QRect &box,
               int count) override;
    void Close() override;
    CWdLookupDlgSink *OpenSink() const override;
    bool OpenServiceMatches(CWdRec *entry, bool myHeritage) override;
    void OnEntryUpdated() override;

    void Hide();
    // Lets go of the entry and tells the sink.
    void Detach();
    // The callout with its pointer, in screen coordinates.
    QRect GetOutlineScreenRect() const;
    void RefreshMatches();
    void RunMenuCommand(int command);

    // For tests and the menu: the lines shown, the value-add text, the button.
    QStringList LineTexts() const;
    bool IsLineClickable(int index) const;
    QString ValueAddText() const;
    bool IsMenuEnabled() const;
    CWdRec *Entry() const { return m_entry; }
    // Hint pages open in the Web Search window (the web-search sink's
    // request by the window's kind) or in the desktop browser (the desktop's
    // one opener); the match details are a modal dialog run through the
    // modal service. Tests script those, not the callout.

    // Clicking line i (as the link's click does).
    void ClickLine(int index);

    // CUTextLinkSink
    void OnLinkClicked(CUTextLink *link, int flags, int x, int y) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void UpdateLines();
    void ChooseLines();
    void LayoutCallout();
    int TotalShown() const;

    CUTextLink m_links[2];
    QLabel *m_valueAdd = nullptr;
    QToolButton *m_menuButton = nullptr;
    CWdRec *m_entry = nullptr;
    CWdLookupDlgSink *m_sink = nullptr;
    int m_slot = -1;
    QRect m_anchor;
    int m_lastTotal = -1;
    bool m_busy = false;
    int m_lineCount = 0;
    int m_lineKinds[2] = {kFindmypast, kMyHeritage};
    bool m_lineClickable[2] = {false, false};
    QRect m_frame;   // the rounded box, in window coordinates
};

// The callout's line for a service without its address or its key (it is
// never asked): "Findmypast hints are off: no service address is set (...)".
QString WdHintsOffText(bool findmypast);
// Opens a record-hint page: in the desktop browser when asked (http and
// https with a host only), else in the Web Search window.
void WdOpenHintPage(const QString &address, bool external);
// Opens the entry's Findmypast / MyHeritage page of the configured kind.
void WdOpenFindmypastPage(const CWdRec *entry);
void WdOpenMyHeritagePage(const CWdRec *entry);

// The match-details text of the entry in the rich-text markup, providers by
// "WD-Provider Rankings"; name is the individual's display name.
QString WdMatchDetailsMarkup(const CWdRec *entry, const QString &name);

// A web link of the details text (CWdRec::OnWebLinkClicked): "FP-N",
// "FP-A", "FP-R" open the Findmypast page of kind 1, 2 or 4, "MH-N", "MH-A",
// "MH-R" the MyHeritage page of that kind, always in the desktop browser
// (http and https with a host only). Any other address opens nothing; false
// then.
bool WdOnDetailsLinkClicked(const CWdRec *entry, const QString &address);

// The details text of the entry shown modally in the read-only rich-text
// window (caption "Automatic Internet Data Matching"), its count links
// followed through WdOnDetailsLinkClicked. The individual is the one given,
// else the entry's; nothing is shown when there is none or it is another.
void WdShowMatchDetails(CWdRec *entry, CIndRec *individual, QWidget *parent);

// Registers the program's callout as the record-hint popup (and removes it).
void RegisterRecordHintsUi(QWidget *mainWindow);
void UnregisterRecordHintsUi();
