// The "Query Window" page: print margins of the result list, fonts and text colours.

#include "prefs/prefs.h"
#include "prefs/ui/prefscolours_p.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

namespace {

class CPrefsPageQueryWin final : public CPrefsPage
{
public:
    CPrefsPageQueryWin() : CPrefsPage(652, QStringLiteral("Query Window")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Print Margins"));
        AddMeasureEdit(2491, QStringLiteral("Top"), &Prefs::qryPrintMarginT, 500);
        AddMeasureEdit(2493, QStringLiteral("Left"), &Prefs::qryPrintMarginL, 500);
        AddMeasureEdit(2492, QStringLiteral("Bottom"), &Prefs::qryPrintMarginB, 500);
        AddMeasureEdit(2494, QStringLiteral("Right"), &Prefs::qryPrintMarginR, 500);
        AddBottomButton(2395, QStringLiteral("Fonts..."), [this] {
            GetPrefsUiSink().RunTool(CPrefsTool::QueryFonts, this, 0, nullptr, QStringLiteral("Fonts"));
        });
        // The two query text colours are the scheme's entries 73 and 74.
        AddBottomButton(2281, QStringLiteral("Colours..."), [this] {
            PrefsChooseSlotColours(this, {73, 74}, {QStringLiteral("Data-Linked Text"), QStringLiteral("Ordinary Text")},
                                   [] { GetPrefsUiSink().RedrawAllWindows(); });
        });
        AddRestoreButton();
    }

    void OnInitPage() override { ApplyAmericanSpelling(2281); }
};

} // namespace

CPrefsPage *NewPrefsPageQueryWin()
{
    return new CPrefsPageQueryWin;
}
