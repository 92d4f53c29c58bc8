// The index of a book and of a stand-alone report lists the subject of an
// individual summary on the page of the subject's own entry, not only on the
// pages where the subject is named as someone's spouse, child or parent.

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"
#include "testing/booksink.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SubjectIndexFolders final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

class SubjectIndexTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        const QByteArray bytes = LindorelTest::ReadTestFile(QStringLiteral(LINDOREL_SAMPLE_GEDCOM));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(bytes, QStringLiteral("sample.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }
    void SetUp() override
    {
        SetRptFolderSink(&m_folders);
        FreeReportCatalog();
        const QString books = m_dir.path() + QStringLiteral("/Books");
        QDir().mkpath(books);
        TestBooks().SetBooksFolderFunction([books] { return books; });
    }
    void TearDown() override
    {
        TestBooks().SetBooksFolderFunction({});
        FreeReportCatalog();
        SetRptFolderSink(nullptr);
    }

    // The index line that starts with the text, or an empty string.
    static QString LineFor(const QStringList &lines, const QString &start)
    {
        for (const QString &line : lines)
            if (line.startsWith(start))
                return line;
        return QString();
    }

    SubjectIndexFolders m_folders;
    QTemporaryDir m_dir;
};

}   // namespace

// The name row of the main items carries the subject's index mark inside the
// row; an index mark written before the row was dropped with the text between
// the table command and its first row.
TEST_F(SubjectIndexTest, ReportIndexListsTheSubjectsOwnPage)
{
    QString error;
    std::unique_ptr<CNewReport> report(
        CreateReport(0, QStringLiteral("Individual Summary"), kRptStandard, 0, 0, error));
    ASSERT_TRUE(report) << error.toStdString();
    report->options.idxEnabled = true;
    report->options.idxNames = true;
    report->options.idxNameDates = false;
    report->options.idxNameRecIds = false;
    auto *thomas = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), 1));
    ASSERT_NE(thomas, nullptr);
    report->SetSingleSubject(thomas);
    ASSERT_TRUE(report->Generate(nullptr, false));
    ASSERT_GE(report->EntryCount(), 2);
    const QString subject = report->Entry(0)->Sections()->body.text;
    EXPECT_TRUE(subject.contains(QStringLiteral("<row>Name:|<index=\"ASHWORTH, Thomas\">Thomas")))
        << subject.left(300).toStdString();
    const CNewRptEntry *index = report->Entry(report->EntryCount() - 1);
    ASSERT_EQ(index->kind, CNewRptEntry::kIndex);
    ASSERT_TRUE(index->Sections());
    const QString body = index->Sections()->body.text;
    EXPECT_TRUE(body.contains(QStringLiteral("ASHWORTH, Thomas 1"))) << body.toStdString();
    // The spouse named in the family section is listed too, once.
    EXPECT_EQ(body.count(QStringLiteral("PRYCE, Mary")), 1) << body.toStdString();
}

// In a book, the subject of an individual summary item is indexed on the
// item's own printed page.
TEST_F(SubjectIndexTest, BookIndexListsTheSubjectOnItsSummaryPage)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Subject Index"));
    ASSERT_NE(book, nullptr);
    book->NewItem(BookItemKind::Contents);
    CQkBookItem *summary = book->NewItem(BookItemKind::Report);
    summary->reportName = QStringLiteral("Individual Summary");
    summary->heading = QStringLiteral("Thomas");
    summary->recordKind = int(RecordKind::Individual);
    summary->subjectIds = {1};
    book->NewItem(BookItemKind::Index);
    book->options.idxEnabled = true;
    book->options.idxNames = true;
    book->options.idxNameDates = false;
    book->options.idxNameRecIds = false;
    CBookDocument doc;
    QString error;
    ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();
    const int printed = summary->firstPage - book->firstBodyPage + 1;
    const QString line = LineFor(doc.IndexLines(), QStringLiteral("ASHWORTH, Thomas"));
    ASSERT_FALSE(line.isEmpty()) << doc.IndexLines().join(u'\n').toStdString();
    const QStringList pages = line.section(u'\t', 1).split(QStringLiteral(", "));
    EXPECT_TRUE(pages.contains(QString::number(printed)) ||
                (!pages.isEmpty() && pages.first().startsWith(QString::number(printed) + u'-')))
        << line.toStdString() << " expected page " << printed;
    book->Release();
}
