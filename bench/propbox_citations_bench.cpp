// The Property Box's citations panel following the focus: one individual
// given 100 residences, each cited ten times (1,000 citations of one source),
// shown with Show Sources open. Measures a change of the panel's field (the
// chooser's label and the grid's rows for the next residence), and opening
// the "Sources For:" list of the whole record.
//
//   build/bench/propbox_citations_bench [file.ged]   (default: LINDOREL_BIG_GED, else /tmp/big.ged)

#include "benchhome.h"
#include "bench/bigtree.h"

#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/datactlfactory.h"
#include "propbox/panels/citationlistcombo.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/propertydlg.h"
#include "ui/uiappsink.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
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
    std::printf("%-26s n=%zu  mean %.2f ms  median %.2f ms  max %.2f ms\n", what, ms.size(),
                sum / double(ms.size()), ms[ms.size() / 2], ms.back());
}

CIndRec *MakeCitedPerson(std::vector<CDataNode *> *facts)
{
    auto *source = static_cast<CRecordNode *>(CDataNode::GetRecordRoot(3)->AddChild());
    source->SetChildText(TypeId::TITL, QStringLiteral("Town census"));
    auto *person = static_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild());
    person->SetChildText(TypeId::NAME, QStringLiteral("Cited /Person/"));
    for (int i = 0; i < 100; ++i) {
        CDataNode *resi = person->AddChildOfType(TypeId::RESI);
        resi->SetChildText(TypeId::DATE, QString::number(1800 + i));
        for (int j = 0; j < 10; ++j) {
            auto *cite = dynamic_cast<CGedcomReaderLink *>(resi->AddChildOfType(TypeId::SOUR));
            if (cite) {
                cite->SetTarget(source);
                cite->SetChildText(TypeId::PAGE, QStringLiteral("folio %1").arg(i * 10 + j));
            }
        }
        facts->push_back(resi);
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
        std::fprintf(stderr, "propbox_citations_bench: cannot read %s\n", qPrintable(BenchTree::BigGedPath()));
        return 1;
    }
    RegisterDataCtlFactory();
    UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
    CUndoLog::SetMaxLevels(100);
    std::vector<CDataNode *> facts;
    CIndRec *person = MakeCitedPerson(&facts);

    auto *box = new CPropertyDlg;
    if (!box->Create())
        return 1;
    box->SetLayoutFolder(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Property Box"));
    box->resize(520, 700);
    box->show();
    box->ShowRecord(person);
    if (!box->SidePanel())   // it reopens as the user left it
        box->ToggleSidePanel();
    QApplication::processEvents();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    if (!panel)
        return 1;

    std::vector<double> changes, fills;
    QElapsedTimer t;
    for (size_t i = 0; i < facts.size(); ++i) {
        t.start();
        panel->SetCurrentField(person, facts[i], nullptr, false, false);
        changes.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("rows %d\n", panel->RowCount());
    for (int i = 0; i < 10; ++i) {
        t.start();
        panel->Chooser()->Fill(person);
        fills.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("fields offered %d\n", panel->Chooser()->count());
    Report("field change (10 rows)", changes);
    Report("Sources For: list", fills);
    std::fflush(stdout);
    BenchHome::Exit(0);
}
