#pragma once

// Reaching the program's Citation Window (the record editor window in
// citation mode) from anywhere that shows citations: the citations panel,
// the source pages, the Note Window's citation links, the automatic
// citation pane and View > Prepared Citation.
//
// The application installs a finder that makes the window as one of its
// tool windows and keeps it with the others; without one (tests) the
// library makes a window of its own, kept until it is closed or the
// program ends. UI thread only.

#include <QString>

#include <functional>

class CDataNode;
class CPropertyDlg;

// Answers the Citation Window, made when create is set (null otherwise
// when there is none).
using CitationWindowFinder = std::function<CPropertyDlg *(bool create)>;
void SetCitationWindowFinder(CitationWindowFinder finder);
CPropertyDlg *FindCitationWindow(bool create);
// The library's own window when no finder is installed (null otherwise):
// the Property Box passes its broadcasts on to it.
CPropertyDlg *OwnCitationWindow();

// Opens (or brings forward) the Citation Window on the citation; syncOn
// switches "Sync with Citation List" on, syncOff off; pageKind > 0 selects
// that page. Null when there is no window.
CPropertyDlg *OpenCitationWindow(CDataNode *citation, bool setFocus, bool syncOn, bool syncOff = false,
                                 int pageKind = 0, bool newSource = false, int citationView = -1);
// Closes the window after committing its edits.
void CloseCitationWindow();

// How a citation is named in the window's title and menus: its source's
// title, then where in the source ("Parish register, p. 12"); "(citation)"
// when there is nothing to show.
QString CitationDisplayText(const CDataNode *citation);
