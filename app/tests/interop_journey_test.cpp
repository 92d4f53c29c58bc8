// The program reads what it writes without a complaint: a child marked
// adopted in the Property Box's children grid, the file saved and opened
// again, brings no load report and no question to run Validate, and the
// child is still adopted.

#include "appfixture.h"

#include "app/apptexts.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "propbox/datactlenum.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/childgrid.h"
#include "propbox/panels/spousetab.h"
#include "propbox/propertydlg.h"
#include "ui/commands/commandids.h"

#include <QApplication>
#include <QFile>

namespace {

constexpr char kTregear[] =
    "0 HEAD\n1 SOUR OTHERPROG\n2 VERS 3.1\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Rowan /Tregear/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Merryn /Tregear/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Jory /Tregear/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 TRLR\n";

QByteArray InteropReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CIndRec *InteropPerson(int id)
{
    for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r; r = r->GetNextSibling())
        if (static_cast<CRecordNode *>(r)->GetRecordId() == id)
            return dynamic_cast<CIndRec *>(r);
    return nullptr;
}

class InteropJourney : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // No to every question (view the report, run Validate, save).
        Script().SetResponder([](const QString &, const QString &, int flags) {
            return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
        });
        m_file = Home() + QStringLiteral("/files/Tregear.ged");
        AppTestWriteFile(m_file, kTregear);
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        m_frame->resize(1200, 800);
        m_frame->show();
        Settle();
    }

    void Open()
    {
        CUtDialogScript chooser{m_file};
        ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::FileOpen));
        Settle();
        ASSERT_EQ(m_app->GetDocPathName(), m_file);
    }

    // The children grid of the father's Property Box.
    CQkChildGrid *FathersChildren()
    {
        CIndRec *father = InteropPerson(1);
        if (!father || !RunEnabledCommand(m_frame, CommandId::ViewRecordsWindow))
            return nullptr;
        m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = father});
        Settle();
        if (!RunEnabledCommand(m_frame, CommandId::ViewProperties))
            return nullptr;
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || box->GetRecord() != father || box->FindTabByPageKind(kPropPageIndMain) < 0)
            return nullptr;
        box->SelectTab(box->FindTabByPageKind(kPropPageIndMain));
        auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
        if (!page || !page->SpouseTab())
            return nullptr;
        page->SpouseTab()->SelectTab(0);
        return page->SpouseTab()->Children();
    }

    QString m_file;
    CMainFrame *m_frame = nullptr;
};

} // namespace

// Catches every reopen saying "A report has been generated detailing issues"
// (the CHIL link's "_FREL"/"_MREL" lines read as uncategorised data and
// "converted") and asking to run Validate.
TEST_F(InteropJourney, ChildMarkedAdoptedSavedAndReopened_NoLoadReport)
{
    Open();
    CQkChildGrid *grid = FathersChildren();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->ChildCount(), 1);
    QApplication::setActiveWindow(m_frame);
    ASSERT_TRUE(grid->OpenCell(0, CQkChildGrid::ColRel));
    auto *rel = qobject_cast<CDataCtlEnum *>(grid->CellEditor());
    ASSERT_NE(rel, nullptr);
    rel->SelectItem(rel->FindItem(QStringLiteral("a")));
    rel->OnPicked();
    Settle();
    QString letters;
    ASSERT_TRUE(InteropPerson(3)->GetChildRelationship(dynamic_cast<CFamRec *>(InteropPerson(1)->GetSpouseFamilies().value(0)),
                                                &letters));
    ASSERT_EQ(letters, QStringLiteral("a"));

    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::FileSave));
    Settle();
    const QByteArray saved = InteropReadFile(m_file);
    EXPECT_TRUE(saved.contains("1 FAMC @F1@\r\n2 PEDI adopted\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("1 CHIL @I3@\r\n2 _FREL Adopted\r\n2 _MREL Adopted\r\n")) << saved.toStdString();

    // The file as saved, with one name changed on the disk: what is shown
    // after opening comes from the file.
    QByteArray renamed = saved;
    renamed.replace("1 NAME Jory /Tregear/", "1 NAME Jory Reopened /Tregear/");
    AppTestWriteFile(m_file, renamed);

    // Opened again, twice: not a word, and the child still adopted.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int from = Script().Count();
        Open();
        const QStringList asked = Script().Texts().mid(from);
        for (const char *text : {AppText::kViewReport, AppText::kRunValidate, AppText::kNoErrorsValidate})
            EXPECT_FALSE(asked.contains(QString::fromLatin1(text))) << asked.join(u'|').toStdString();
        CIndRec *child = InteropPerson(3);
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->CopyName(200).contains(QStringLiteral("Reopened")));
        letters.clear();
        EXPECT_TRUE(child->GetChildRelationship(dynamic_cast<CFamRec *>(InteropPerson(1)->GetSpouseFamilies().value(0)),
                                                &letters));
        EXPECT_EQ(letters, QStringLiteral("a"));
        EXPECT_FALSE(m_app->GetDocument()->IsModified());
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::FileSave) || !m_app->GetDocument()->IsModified());
        Settle();
    }
}
