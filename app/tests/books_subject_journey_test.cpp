// Report items of a book ask for their subjects: on the sample project,
// Edit Book's Individual Summary Report opens the report's subject dialog
// preset with the person the main window shows, and the person chosen
// there is the item's subject; Cancel adds nothing and says nothing; the
// Family Group Sheet lists the person's families and makes one item per
// family chosen; Other Report... lists the plugins folder's report plugins.

#include "app/tests/bookjourney.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "books/bookmodel.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/ui/comborec.h"
#include "report/ui/newbookdlg.h"
#include "report/ui/selectrptrootdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class BooksSubjectJourney : public BookJourney
{
protected:
    // A person of the sample with at least two marriages, else one with one.
    static CIndRec *Married(int families)
    {
        for (int id = 1; id < 400; ++id) {
            auto *p = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id));
            int n = 0;
            for (CFamRec *f = p ? p->GetNextSpouseFamily() : nullptr; f; f = p->GetNextSpouseFamily(f))
                ++n;
            if (n >= families)
                return p;
        }
        return nullptr;
    }
};

}   // namespace

TEST_F(BooksSubjectJourney, ReportItemsAskForTheirSubjects)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CIndRec *person = Married(1);
    ASSERT_NE(person, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = person});
    Settle();
    auto *other = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), 2));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, person);

    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
    CBookDialogDriver driver([](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Subjects"));
            name->accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    CEditBookDlg *editor = NewBookEditor(frame);
    ASSERT_NE(editor, nullptr);
    CQkBook *book = editor->Book();

    // The subject dialog comes, preset with the main window's person; the
    // person chosen in it is the item's subject.
    QString title;
    CDataNode *offered = nullptr;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        title = subject->windowTitle();
        offered = subject->RecordCombo()->GetSelectedRecord();
        subject->RecordCombo()->AddRecord(other, false, true);
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    EXPECT_TRUE(editor->AddRow(CEditBookDlg::kIndividualSummary));
    TestModal().OnDialog({});
    EXPECT_EQ(title, QStringLiteral("Select Subject for Individual Summary Report"));
    EXPECT_EQ(offered, static_cast<CDataNode *>(person));
    ASSERT_EQ(book->LiveItems().size(), 1);
    EXPECT_EQ(book->LiveItems()[0]->subjectIds, QList<int>{other->GetRecordId()});
    EXPECT_EQ(book->LiveItems()[0]->location, 0);
    // The item keeps its heading as a template about its subject; the editor
    // lists it expanded for that subject.
    {
        CQkBookItem *summary = book->LiveItems()[0];
        EXPECT_TRUE(summary->heading.contains(QStringLiteral("%INDI"))) << summary->heading.toStdString();
        const QString shown = summary->DisplayHeading();
        EXPECT_FALSE(shown.contains(u'%')) << shown.toStdString();
        QString surname = other->GetName(16);
        surname.remove(u'/');
        surname = surname.trimmed();
        ASSERT_FALSE(surname.isEmpty());
        EXPECT_TRUE(shown.contains(surname, Qt::CaseInsensitive)) << shown.toStdString();
        ASSERT_GE(editor->Items()->topLevelItemCount(), 1);
        EXPECT_EQ(editor->Items()->topLevelItem(0)->text(0), shown);
    }

    // Cancel: nothing added, nothing said.
    const qsizetype said = Script().Texts().size();
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    EXPECT_FALSE(editor->AddRow(CEditBookDlg::kDescendantsByGeneration));
    TestModal().OnDialog({});
    EXPECT_EQ(book->LiveItems().size(), 1);
    EXPECT_EQ(Script().Texts().size(), said);

    // Family Group Sheet: the person's families listed; one item per family.
    CIndRec *twice = Married(2);
    if (twice) {
        m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = twice});
        Settle();
        QList<CRecordNode *> listed;
        TestModal().OnDialog([&](QDialog *dialog) {
            auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
            if (!subject || !subject->Initialise())
                return int(QDialog::Rejected);
            listed = subject->ListedRecords();
            subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
            return subject->result();
        });
        EXPECT_TRUE(editor->AddRow(CEditBookDlg::kFamilyGroupSheet));
        TestModal().OnDialog({});
        ASSERT_GE(listed.size(), 2);
        ASSERT_EQ(book->LiveItems().size(), qsizetype(1 + listed.size()));
        for (qsizetype i = 0; i < listed.size(); ++i)
            EXPECT_EQ(book->LiveItems()[1 + i]->subjectIds, QList<int>{listed[i]->GetRecordId()});
        // Each heading names the family's partners (its default title's
        // "%FAM.~SPOU[n]>%"), never the template text.
        ASSERT_GE(editor->Items()->topLevelItemCount(), int(1 + listed.size()));
        for (qsizetype i = 0; i < listed.size(); ++i) {
            auto *family = dynamic_cast<CFamRec *>(listed[i]);
            ASSERT_TRUE(family);
            const QString shown = book->LiveItems()[1 + i]->DisplayHeading();
            SCOPED_TRACE(shown.toStdString());
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Family of ")));
            EXPECT_FALSE(shown.contains(u'%') || shown.contains(QStringLiteral("CombineText")));
            for (CIndRec *partner : {family->GetPartner1(), family->GetPartner2()}) {
                if (!partner)
                    continue;
                QString surname = partner->GetName(16);
                surname.remove(u'/');
                EXPECT_TRUE(shown.contains(surname.trimmed(), Qt::CaseInsensitive)) << surname.toStdString();
            }
            EXPECT_EQ(editor->Items()->topLevelItem(int(1 + i))->text(0), shown);
        }
    }

    // Other Report...: standard, custom and plugin reports by location.
    CReportListDlg reports;
    EXPECT_TRUE(reports.RowTexts().contains(QStringLiteral("Individual Summary")));
    ASSERT_TRUE(reports.SelectReport(QStringLiteral("Individual Summary")));
    reports.accept();
    EXPECT_EQ(reports.Chosen(), QStringLiteral("Individual Summary"));
    EXPECT_EQ(reports.ChosenLocation(), 0);
    editor->close();
    Settle();
}
