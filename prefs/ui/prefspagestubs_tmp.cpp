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
