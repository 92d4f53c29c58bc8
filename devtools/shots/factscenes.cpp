// The Fact Types dialog of the Tools menu and the dialogs it opens on a fact
// type: the Fact Definition, its advanced features, the Witness Roles list and
// a role, and the dialog that creates a new fact type. The Tools menu command
// answers from the shots' dialog script without showing the dialog, so the
// scene makes the dialogs itself, as the command does, on the sample project.
// Pictures are named "fact-*.png".

#include "devtools/shots/shots.h"

#include "model/facts/factset.h"
#include "model/ui/addfactdlg.h"
#include "model/ui/advancedtemplatedlg.h"
#include "model/ui/createfactdlg.h"
#include "model/ui/facttypepropsdlg.h"
#include "model/ui/roledlgs.h"

#include <QComboBox>

bool FactTypesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    Spin();
    {
        CAddFactDlg types(frame, true, nullptr, nullptr);
        types.Initialise();
        Save(&types, QStringLiteral("fact-types"));
        CFactType *birth = FindStandardByName(QStringLiteral("Birth"), false, false);
        CFactType *marriage = FindStandardByName(QStringLiteral("Marriage"), true, false);
        if (birth) {
            types.SelectFactType(birth);
            Save(&types, QStringLiteral("fact-types-selected"));
        }
        types.SetLayoutMode(CAddFactDlg::kCompact);
        Save(&types, QStringLiteral("fact-types-compact"));
        types.SetLayoutMode(CAddFactDlg::kManagement);
        types.SetShowRankings(true);
        types.SetShowHidden(true);
        Save(&types, QStringLiteral("fact-types-rankings-hidden"));
        types.hide();
        if (!birth || !marriage) {
            std::fprintf(stderr, "shots: no standard Birth or Marriage fact type\n");
            return false;
        }
        for (CFactType *ft : {birth, marriage}) {
            const QString name = ft == birth ? QStringLiteral("birth") : QStringLiteral("marriage");
            CFactTypePropertiesDlg definition(&types, ft);
            definition.Initialise();
            Save(&definition, QStringLiteral("fact-definition-") + name);
            definition.hide();
            CFactsAdvancedEditDlg advanced(ft, &definition);
            Save(&advanced, QStringLiteral("fact-definition-advanced-") + name);
            // The Witness Roles dialog works on the definition's copy of the roles.
            std::vector<CFactRole> working;
            for (int i = 0; i < ft->RoleCount(); ++i)
                working.push_back(*ft->RoleAt(i));
            CRolesDlg roles(ft, &definition);
            roles.SetRoles(&working);
            Save(&roles, QStringLiteral("fact-witness-roles-") + name);
        }
        CRoleEditDlg role(birth, &types);
        if (birth->RoleCount() > 0)
            role.SetRole(birth->RoleAt(0));
        Save(&role, QStringLiteral("fact-role-edit"));
        CCreateFactDlg create(&types, false);
        Save(&create, QStringLiteral("fact-create"));
    }
    return true;
}
