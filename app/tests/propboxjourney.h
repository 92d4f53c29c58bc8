#pragma once

// The way journey tests bring a person into the Property Box as a user does:
// Lists > Records Window, the person selected on the individuals' tab, then
// View > Properties when the box is not already showing.

#include "appfixture.h"

#include "app/propertyboxhost.h"
#include "app/qkview.h"
#include "app/recordssubview.h"
#include "model/tree/recordnode.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/taggrid.h"
#include "ui/commandids.h"

class PropBoxJourneyTest : public AppTest
{
protected:
    // The Property Box on the person; null when a step fails.
    CPropertyDlg *ShowPersonInPropertyBox(CMainFrame *frame, CRecordNode *person)
    {
        CQkApp *app = m_app.get();
        if (!RunEnabledCommand(frame, CommandId::ViewRecordsWindow))
            return nullptr;
        CRecordsSubView *records = nullptr;
        for (CQkView *v = app->FindNextView(nullptr, SubViewKind::Records); v && !records;
             v = app->FindNextView(v, SubViewKind::Records))
            records = dynamic_cast<CRecordsSubView *>(v->GetSubView());
        if (!records || !records->Window())
            return nullptr;
        CRecListsWnd *lists = records->Window()->RecordPane();
        if (!lists->SelectKindTab(0) || !lists->Grid(0)->SelectObjectRow(person))
            return nullptr;
        SpinIdle(10);
        CPropertyDlg *box = FindPropertyBox(app);
        if (!box || !IsPropertyBoxShown(box))
            RunEnabledCommand(frame, CommandId::ViewProperties);
        box = FindPropertyBox(app);
        return box && box->GetRecord() == person ? box : nullptr;
    }
};
