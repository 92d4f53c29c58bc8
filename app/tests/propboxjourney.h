#pragma once

// The ways journey tests bring a record into the Property Box as a user does:
// Lists > Records Window, the person selected on the individuals' tab (or
// the record gone to), then View > Properties.

#include "appfixture.h"

#include "app/propertyboxhost.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "model/tree/recordnode.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/taggrid.h"
#include "ui/commands/commandids.h"

class PropBoxJourneyTest : public AppTest
{
protected:
    CPropertyDlg *Box() const { return FindPropertyBox(m_app.get()); }

    // The Records Window on the record (Go To), then View > Properties: true
    // when the box shows the record.
    bool GoToRecordInBox(CMainFrame *frame, CRecordNode *record)
    {
        if (!record || !RunEnabledCommand(frame, CommandId::ViewRecordsWindow))
            return false;
        m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = record});
        Settle();
        return RunEnabledCommand(frame, CommandId::ViewProperties) && Box() && Box()->GetRecord() == record;
    }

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
