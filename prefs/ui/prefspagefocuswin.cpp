// The "Focus Window" page: pictures, generations, details shown, double-click
// action, fonts and colours of the Focus Window.

#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefscolours_p.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

namespace {

struct FocusCheck
{
    int id;
    const char *text;
    bool *pref;
    bool restore;
    bool hidden;
};

class CPrefsPageFocusWin final : public CPrefsPage
{
public:
    CPrefsPageFocusWin() : CPrefsPage(626, QStringLiteral("Focus Window")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Pictures"));
        AddIntEdit(2397, QStringLiteral("Max. Pictures of Focus Person at Top of Window:"), &Prefs::fwMaxRootPics, 0, 30, 30);
        addChecks({{1605, "Parent Pictures", &Prefs::fwPicsPar, true, false},
                   {1606, "Grandparent Pictures", &Prefs::fwPicsGPar, false, true},
                   {1607, "Child Pictures", &Prefs::fwPicsChild, true, false},
                   {1608, "Ancestor Pictures", &Prefs::fwPicsAnc, false, true}});
        BeginGroup(QStringLiteral("Generations"));
        AddIntEdit(2399, QStringLiteral("Max. Ancestor Generations (space permitting):"), &Prefs::fwAncGens, 2, 5, 5);
        AddIntEdit(2400, QStringLiteral("Descendant Generations (default):"), &Prefs::fwDescGens, 2, 99, 3);
        BeginGroup(QStringLiteral("Show"));
        addChecks({{1851, "Marriage Status", &Prefs::fwMarrStatus, true, false},
                   {1850, "Children's Relationships to Parents", &Prefs::fwChildRelType, true, false},
                   {1735, "Ancestors Dates", &Prefs::fwAncDates, true, false},
                   {1736, "Descendants Dates", &Prefs::fwDescDates, true, false},
                   {1737, "Descendants Spouses", &Prefs::fwDescSpoz, true, false},
                   {1738, "Descendants Spouses Dates", &Prefs::fwDescSpozDates, false, false},
                   {1849, "Record Ids", &Prefs::fwRecIds, false, false},
                   {1741, "Ages", &Prefs::fwAgeInfo, true, false},
                   {1734, "Notes", &Prefs::fwNotes, true, false},
                   {1739, "Show Customize Link", &Prefs::fwCustomizeLink, true, false},
                   {1740, "'More Ancestors' Lines", &Prefs::fwAncMoreLines, true, false},
                   {1742, "FamilySearch Match Icon", &Prefs::fwIconFamilySearch, true, true}});
        AddEnableRule({1738}, [this] { return static_cast<QCheckBox *>(Control(1737))->isChecked(); });
        BeginGroup(QStringLiteral("Mouse"));
        AddBoolCombo(1703, QStringLiteral("Double Click Action:"),
                     {QStringLiteral("Make Focus Person"), QStringLiteral("View in Property Box")},
                     &Prefs::fwFocusOnDblClick, 0, 0);
        EndGroup();
        AddLinkNote(2826,
                    QStringLiteral("Automatic match 'hints' are configured on the <a href=\"internet\">Internet Data "
                                   "Matches</a> tab."),
                    [this](const QString &) { SelectOwnerPage(CPrefsDlg::kPageInternet); });
        AddBottomButton(2395, QStringLiteral("Fonts..."), [this] {
            if (GetPrefsUiSink().RunTool(CPrefsTool::FocusWindowFonts, this, 0, nullptr,
                                         QStringLiteral("Focus Window Fonts")))
                GetPrefsUiSink().RefreshFocusWindow();
        });
        AddBottomButton(2281, QStringLiteral("Colours..."), [this] {
            QList<int> slotIds;
            for (int i = 25; i <= 46; ++i)
                slotIds.append(i);
            PrefsChooseSlotColours(this, slotIds, {}, [] { GetPrefsUiSink().RedrawAllWindows(); });
        });
        AddRestoreButton();
    }

    void OnInitPage() override { ApplyAmericanSpelling(2281); }

    void OnOK() override
    {
        std::vector<QVariant> before;
        for (const CPrefsBinding &row : m_bindings)
            before.push_back(row.load());
        StoreBindings();
        bool changed = false;
        for (size_t i = 0; i < m_bindings.size(); ++i)
            changed = changed || m_bindings[i].load() != before[i];
        if (changed)
            GetPrefsUiSink().RefreshFocusWindow();
        SaveAll();
    }

private:
    void addChecks(std::initializer_list<FocusCheck> checks)
    {
        auto *grid = static_cast<QGridLayout *>(currentGridForChecks());
        int i = 0;
        for (const FocusCheck &c : checks) {
            auto *box = new QCheckBox(QString::fromLatin1(c.text), grid->parentWidget());
            CPrefsBinding row;
            row.id = QString::number(c.id);
            row.kind = PrefCtl::Check;
            bool *pref = c.pref;
            row.load = [pref] { return QVariant(*pref); };
            row.store = [pref](const QVariant &v) { *pref = v.toBool(); };
            row.restore = c.restore;
            row.widget = box;
            box->setObjectName(row.id);
            connect(box, &QCheckBox::toggled, this, [this] { SetModified(true); });
            m_bindings.push_back(row);
            if (c.hidden) {
                box->hide();
                continue;
            }
            grid->addWidget(box, m_checkRow + i / 2, i % 2);
            ++i;
        }
        m_checkRow += (i + 1) / 2;
    }

    QLayout *currentGridForChecks()
    {
        // Checks go two to a row below what the group holds so far.
        QGroupBox *group = nullptr;
        for (QGroupBox *g : findChildren<QGroupBox *>())
            group = g;
        auto *grid = static_cast<QGridLayout *>(group->layout());
        m_checkRow = grid->rowCount();
        return grid;
    }

    int m_checkRow = 0;
};

} // namespace

CPrefsPage *NewPrefsPageFocusWin()
{
    return new CPrefsPageFocusWin;
}
