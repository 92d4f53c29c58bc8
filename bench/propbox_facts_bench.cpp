// The Property Box's Facts tab on a large tree: one individual given 300 own
// facts and 150 children (each born on a date, so their births are timeline
// facts), shown on the Facts tab with the timeline on. Measures building the
// list, an edit of the selected fact's place (the list stays and only the
// panel reloads) and an edit of its date (the list is rebuilt with the
// selection kept). Then the main tab: switching between the person's two
// spouse tabs (150 children in the first grid, three in the second).
//
//   build/bench/propbox_facts_bench [file.ged]   (default: LINDOREL_BIG_GED, else /tmp/big.ged)

#include "benchhome.h"
#include "bench/bigtree.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "propbox/datactl.h"
#include "propbox/datactlfactory.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/spousetab.h"
#include "propbox/propertydlg.h"
#include "ui/uiappsink.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Report(const char *what, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::printf("%-22s n=%zu  mean %.2f ms  median %.2f ms  max %.2f ms\n", what, ms.size(),
                sum / double(ms.size()), ms[ms.size() / 2], ms.back());
}

// 300 residences one a year and 150 children born one a year.
CIndRec *MakeBusyPerson()
{
    auto *person = static_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild());
    person->SetChildText(TypeId::NAME, QStringLiteral("Busy /Person/"));
    for (int i = 0; i < 300; ++i) {
        CDataNode *resi = person->AddChildOfType(TypeId::RESI);
        resi->SetChildText(TypeId::DATE, QString::number(1700 + i));
        resi->SetChildText(TypeId::PLAC, QStringLiteral("Town %1").arg(i));
    }
    auto *family = static_cast<CFamRec *>(CDataNode::GetRecordRoot(1)->AddChild());
    person->SetSex(kSexMale);
    family->AddSpouseLink(person, person->GetSex());
    for (int i = 0; i < 150; ++i) {
        auto *child = static_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild());
        child->SetChildText(TypeId::NAME, QStringLiteral("Child%1 /Person/").arg(i));
        CDataNode *birth = child->AddChildOfType(TypeId::BIRT);
        birth->SetChildText(TypeId::DATE, QString::number(1720 + i));
        family->AddChildLink(child);
    }
    // A second family with three children.
    auto *second = static_cast<CFamRec *>(CDataNode::GetRecordRoot(1)->AddChild());
    second->AddSpouseLink(person, person->GetSex());
    for (int i = 0; i < 3; ++i) {
        auto *child = static_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild());
        child->SetChildText(TypeId::NAME, QStringLiteral("Late%1 /Person/").arg(i));
        second->AddChildLink(child);
    }
    CDataNode::BroadcastAndCommit();
    return person;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    if (argc > 1)
        qputenv("LINDOREL_BIG_GED", argv[1]);
    QApplication app(argc, argv);
    if (!BenchTree::LoadBigTree()) {
        std::fprintf(stderr, "propbox_facts_bench: cannot read %s\n", qPrintable(BenchTree::BigGedPath()));
        return 1;
    }
    RegisterDataCtlFactory();
    UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
    CIndRec *person = MakeBusyPerson();
    std::printf("%d individuals; the person has %d children\n", CDataNode::GetRecordCount(0),
                person->CountChildrenInFamilies());
    Prefs::pdShowTimelineFacts = true;
    Prefs::efTimelineCutoff = -1;
    CUndoLog::SetMaxLevels(100);

    auto *box = new CPropertyDlg;
    if (!box->Create())
        return 1;
    box->SetLayoutFolder(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Property Box"));
    box->resize(520, 700);
    box->show();
    box->ShowRecord(person);
    box->SelectTab(box->FindTabByPageKind(kPropPageFacts));
    QApplication::processEvents();
    auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    if (!page)
        return 1;

    std::vector<double> builds, placeEdits, dateEdits;
    QElapsedTimer t;
    for (int i = 0; i < 20; ++i) {
        t.start();
        page->RebuildKeepSelection(true, CQkPropPageFacts::SortChronological);
        QApplication::processEvents();
        builds.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("rows %d\n", page->EntryCount());
    CDataNode *fact = person->FindChild(TypeId::RESI);
    for (int i = 0; i < 20; ++i) {
        page->SelectFacts({fact});
        CDataCtl *place = page->DetailControl(CQkPropPageFacts::DetPlace);
        place->SetText(QStringLiteral("Place %1").arg(i));
        t.start();
        page->OnCtlCommit(place, nullptr, true, false);
        QApplication::processEvents();
        placeEdits.push_back(double(t.nsecsElapsed()) / 1e6);
        CDataCtl *date = page->DetailControl(CQkPropPageFacts::DetDate);
        date->SetText(QString::number(1700 + (i % 2)));
        t.start();
        page->OnCtlCommit(date, nullptr, true, false);
        QApplication::processEvents();
        dateEdits.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // The main tab: switch spouse tabs.
    std::vector<double> switches;
    box->SelectTab(box->FindTabByPageKind(kPropPageIndMain));
    QApplication::processEvents();
    auto *main = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    CQkSpouseTab *tabs = main ? main->SpouseTab() : nullptr;
    if (tabs && tabs->TabCount() >= 3) {
        for (int i = 0; i < 20; ++i) {
            t.start();
            tabs->SelectTab((i + 1) % 2);
            QApplication::processEvents();
            switches.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("children in the grids: %d and %d\n", int(tabs->FamilyAt(0)->GetChildren().size()),
                    int(tabs->FamilyAt(1)->GetChildren().size()));
    }
    Report("build list", builds);
    Report("place edit, reselect", placeEdits);
    Report("date edit, rebuild", dateEdits);
    Report("spouse tab switch", switches);
    std::fflush(stdout);
    BenchHome::Exit(0);
}
