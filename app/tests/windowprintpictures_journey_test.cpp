// Printing a diagram whose box pictures are still loading: File > Print asks
// first ("Some diagram pictures are still loading ..."); Cancel prints
// nothing, OK goes on. A print preview, and a print once every picture is
// in, do not ask.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "media/pictureloader.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"
#include "testing/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QThread>

#include <atomic>

namespace {

std::atomic<bool> g_printPictureFree{false};

// The worker's decode waits while the test holds the picture back.
void PrintHoldPicture()
{
    for (int i = 0; i < 20000 && !g_printPictureFree.load(); ++i)
        QThread::msleep(1);
}

class DiagramPrintJourney : public AppTest
{
protected:
    void TearDown() override
    {
        g_printPictureFree = true;
        CPictureLoader::WaitIdle(20000);
        CPictureLoader::SetBeforeDecodeHook(nullptr);
        TestPrinters().SetDefaultPrinterMaker(nullptr);
        AppTest::TearDown();
    }

    // The Smith project with a picture in the root's own record, and a
    // printer that writes a PDF file.
    void Start()
    {
        const QString folder = CopyFixture(QStringLiteral("Smith"));
        const QString picture = Home() + QStringLiteral("/pictures/john.png");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).absolutePath()));
        QImage image(40, 50, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(picture));
        const QString gedcom = folder + QStringLiteral("/Smith.qk_data/Smith.ged");
        QFile file(gedcom);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll().replace("\r\n", "\n");
        file.close();
        const QByteArray john = "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n";
        ASSERT_TRUE(text.contains(john));
        text.replace(john, john + "1 OBJE\n2 FILE " + picture.toUtf8() + "\n2 FORM png\n");
        AppTestWriteFile(gedcom, text);
        m_pdf = Home() + QStringLiteral("/printed/diagram.pdf");
        QDir().mkpath(QFileInfo(m_pdf).absolutePath());
        TestPrinters().SetDefaultPrinterMaker([pdf = m_pdf] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        g_printPictureFree = false;
        CPictureLoader::SetBeforeDecodeHook(PrintHoldPicture);
        ASSERT_TRUE(StartApp({folder + QStringLiteral("/Smith.qk_proj")}));
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        SpinIdle();
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        ASSERT_NE(root, nullptr);
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
        ASSERT_TRUE(ChooseCommand(m_frame, CommandId::ChartDescendants));
        m_sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_NE(m_sub, nullptr);
        CRtNode *box = m_sub->View()->Selection().GetRootBox();
        ASSERT_TRUE(box && box->picture && box->picture->media) << "the root's picture is in its box";
    }

    int Asked()
    {
        int n = 0;
        for (const QString &t : Script().Texts())
            if (t.startsWith(QStringLiteral("Some diagram pictures are still loading")))
                ++n;
        return n;
    }

    CMainFrame *m_frame = nullptr;
    CSubViewRelTree *m_sub = nullptr;
    QString m_pdf;
};

} // namespace

TEST_F(DiagramPrintJourney, PrintAsksWhilePicturesAreStillLoading)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(m_sub->View()->PicturesLoading()) << "the picture is held back";

    // File > Print, answered Cancel: nothing is printed.
    Script().Push(kIdCancel);
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::FilePrint));
    EXPECT_EQ(Asked(), 1);
    EXPECT_FALSE(QFileInfo::exists(m_pdf));

    // The same question for each kind of job while the picture loads.
    struct Case
    {
        const char *name;
        bool preview;
        int answer;     // 0: not asked
        bool ready;
    };
    const Case cases[] = {{"preview", true, 0, true},
                          {"print, cancelled", false, kIdCancel, false},
                          {"print, go on", false, kIdOk, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Asked();
        if (c.answer)
            Script().Push(c.answer);
        CSubViewPrintInfo info;
        info.preview = c.preview;
        info.direct = true;
        EXPECT_EQ(m_sub->DoPreparePrinting(info), c.ready);
        EXPECT_EQ(Asked() - before, c.answer ? 1 : 0);
    }

    // Once the picture is in, printing does not ask.
    g_printPictureFree = true;
    ASSERT_TRUE(CPictureLoader::WaitIdle(20000));
    for (int i = 0; i < 200 && m_sub->View()->PicturesLoading(); ++i)
        SpinIdle(2);
    ASSERT_FALSE(m_sub->View()->PicturesLoading());
    const int before = Asked();
    CSubViewPrintInfo info;
    info.direct = true;
    EXPECT_TRUE(m_sub->DoPreparePrinting(info));
    EXPECT_EQ(Asked(), before);
}
