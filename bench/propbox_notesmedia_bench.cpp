// The Property Box's Notes and Media tabs filling for a crowded record: one
// individual with 500 notes (local notes, links to shared notes and notes of
// facts, shown together), another with 500 media links. Measures the first
// fill when the tab is chosen and a refill of the shown tab (as after a
// change elsewhere), each with the window painted; the Media tab with its
// thumbnail grid and with its picture viewer.
//
//   build/bench/propbox_notesmedia_bench

#include "benchhome.h"
#include "bench/bigtree.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/datactlfactory.h"
#include "propbox/pages/proppagemedia.h"
#include "propbox/pages/proppagenotes.h"
#include "propbox/propertydlg.h"
#include "ui/uiappsink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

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
    std::printf("%-30s n=%zu  mean %.2f ms  median %.2f ms  max %.2f ms\n", what, ms.size(),
                sum / double(ms.size()), ms[ms.size() / 2], ms.back());
}

// I1 with 200 local notes, 200 shared-note links and 20 facts of 5 notes
// each; I2 with 500 media links to 500 media records.
QByteArray CrowdedTree()
{
    QByteArray out = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    out += "0 @I1@ INDI\n1 NAME Noted /Person/\n";
    for (int i = 0; i < 200; ++i)
        out += "1 NOTE Local note number " + QByteArray::number(i) + " about the farm and the family.\n";
    for (int i = 0; i < 200; ++i)
        out += "1 NOTE @N" + QByteArray::number(i + 1) + "@\n";
    for (int f = 0; f < 20; ++f) {
        out += "1 RESI\n2 DATE " + QByteArray::number(1850 + f) + "\n";
        for (int n = 0; n < 5; ++n)
            out += "2 NOTE Fact note " + QByteArray::number(f * 5 + n) + "\n";
    }
    out += "0 @I2@ INDI\n1 NAME Pictured /Person/\n";
    for (int i = 0; i < 500; ++i)
        out += "1 OBJE @O" + QByteArray::number(i + 1) + "@\n";
    for (int i = 0; i < 200; ++i)
        out += "0 @N" + QByteArray::number(i + 1) + "@ NOTE Shared note " + QByteArray::number(i) + "\n";
    for (int i = 0; i < 500; ++i)
        out += "0 @O" + QByteArray::number(i + 1) + "@ OBJE\n1 FILE /nonexistent/photo" + QByteArray::number(i)
             + ".jpg\n2 FORM jpg\n2 TITL Photo " + QByteArray::number(i) + "\n";
    out += "0 TRLR\n";
    return out;
}

template <class Page>
Page *ShowTab(CPropertyDlg *box, const QString &caption)
{
    for (int i = 0; i < box->TabCount(); ++i)
        if (box->TabText(i) == caption) {
            box->SelectTab(i);
            return dynamic_cast<Page *>(box->GetCurrentPage());
        }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crowded.ged"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(CrowdedTree()) < 0)
            return 1;
    }
    static BenchTree::QuietSink sink;
    if (!InitDataModel(&sink))
        return 1;
    GedcomReadOptions options;
    GedcomReadResult result;
    if (ReadGedcomFile(path, options, &result) != 0) {
        std::fprintf(stderr, "propbox_notesmedia_bench: cannot read the generated tree\n");
        return 1;
    }
    RegisterDataCtlFactory();
    UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
    CUndoLog::SetMaxLevels(100);
    CDataNode *people = CDataNode::GetRecordRoot(0);
    CDataNode *noted = people ? people->GetFirstChild() : nullptr;
    CDataNode *pictured = noted ? noted->GetNextSibling() : nullptr;
    if (!pictured)
        return 1;

    auto *box = new CPropertyDlg;
    if (!box->Create())
        return 1;
    box->SetLayoutFolder(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Property Box"));
    box->resize(520, 700);
    box->show();
    QElapsedTimer t;
    std::vector<double> notesFirst, notesRefill, mediaFirst, mediaRefill, thumbsRefill;
    for (int round = 0; round < 5; ++round) {
        box->ShowRecord(noted);
        box->SelectTab(0);
        QApplication::processEvents();
        t.start();
        auto *notes = ShowTab<CQkPropPageNotes>(box, QStringLiteral("Notes"));
        box->repaint();   // the rows drawn too
        notesFirst.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!notes)
            return 1;
        if (round == 0)
            std::printf("note rows %d\n", notes->RowCount());
        for (int i = 0; i < 4; ++i) {
            t.start();
            notes->Reload();
            box->repaint();
            notesRefill.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        box->ShowRecord(pictured);
        box->SelectTab(0);
        QApplication::processEvents();
        t.start();
        auto *media = ShowTab<CQkPropPageMedia>(box, QStringLiteral("Media"));
        box->repaint();
        mediaFirst.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!media)
            return 1;
        if (round == 0)
            std::printf("media rows %d\n", media->RowCount());
        media->SetPictureView(false);
        for (int i = 0; i < 4; ++i) {
            t.start();
            media->Reload();
            box->repaint();
            mediaRefill.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        media->SetPictureView(true);
        for (int i = 0; i < 4; ++i) {
            t.start();
            media->Reload();
            box->repaint();
            thumbsRefill.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        media->SetPictureView(false);
    }
    Report("Notes tab, first fill (500)", notesFirst);
    Report("Notes tab, refill", notesRefill);
    Report("Media tab, first fill (500)", mediaFirst);
    Report("Media tab, refill (thumbnails)", mediaRefill);
    Report("Media tab, refill (picture)", thumbsRefill);
    std::fflush(stdout);
    BenchHome::Exit(0);
}
