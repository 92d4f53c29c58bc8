#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
namespace {
class CPrefsPageStub final : public CPrefsPage
{
public:
    CPrefsPageStub(int id, const char *c) : CPrefsPage(id, QString::fromLatin1(c)) {}
protected:
    void BuildControls() override {}
};
}
CPrefsPage *NewPrefsPageInternet() { return new CPrefsPageStub(763, "Internet Data Matches"); }
CPrefsPage *NewPrefsPageFamilySearch() { return new CPrefsPageStub(982, "FamilySearch"); }
CPrefsPage *NewPrefsPageProp() { return new CPrefsPageStub(433, "Property Box"); }
CPrefsPage *NewPrefsPageNote() { return new CPrefsPageStub(969, "Notes"); }
CPrefsPage *NewPrefsPageRec() { return new CPrefsPageStub(673, "Records Window"); }
bool &PrefsSessionEngineerMode() { static bool b = false; return b; }
