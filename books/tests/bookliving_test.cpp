// A book's PDF and RTF with a person who is probably living (born 1960, no
// death): by default the book's reports show her with basic details only and
// say so in a note; with "Hide Living" off in the book's settings, in full.

#include "books/bookgen.h"
#include "books/tests/bookfixture.h"
#include "books/bookmodel.h"
#include "model/datamodel.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"
#include "testing/rtfcheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char kBookLivingGedcom[] = "0 HEAD\n1 CHAR UTF-8\n"
                                 "0 @I1@ INDI\n1 NAME Old /Young/\n1 SEX M\n1 BIRT\n2 DATE 1850\n2 PLAC York\n"
                                 "1 FAMS @F1@\n"
                                 "0 @I2@ INDI\n1 NAME Pat /Young/\n1 SEX F\n1 BIRT\n2 DATE 12 MAR 1960\n"
                                 "2 PLAC Leeds\n1 FAMC @F1@\n"
                                 "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
                                 "0 TRLR\n";

class BookLivingTest : public CBookTestBase
{
protected:
    static void SetUpTestSuite() { SetUpModel(QByteArray(kBookLivingGedcom), QStringLiteral("living.ged")); }
};

}   // namespace

// Catches a living person's birth date and place in a book's PDF or RTF by
// default, or the book's choice of full details not reaching its pages.
TEST_F(BookLivingTest, ProbablyLiving_BasicDetailsUnlessTheBookChoosesFull)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full details" : "default");
        CQkBook *book = CQkBook::CreateBook(QStringLiteral("Young %1").arg(full));
        ASSERT_NE(book, nullptr);
        EXPECT_TRUE(book->options.hideLiving) << "the default";
        CQkBookItem *item = book->NewItem(BookItemKind::Report);
        item->reportName = QStringLiteral("Descendants By Generation");
        item->heading = QStringLiteral("The Youngs");
        item->recordKind = int(RecordKind::Individual);
        item->subjectIds = {1};
        if (full)
            book->options.hideLiving = false;
        CBookDocument doc;
        QString error;
        ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();

        const QString rtfPath = m_dir.filePath(QStringLiteral("young.rtf"));
        ASSERT_TRUE(doc.WriteRtf(rtfPath, &error)) << error.toStdString();
        QFile rtfFile(rtfPath);
        ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
        const QByteArray rtf = rtfFile.readAll();
        QStringList texts{LindorelTest::RtfPlainText(rtf, 0, rtf.size())};
        if (!pdftotext.isEmpty()) {
            const QString pdf = m_dir.filePath(QStringLiteral("young.pdf"));
            ASSERT_TRUE(doc.WritePdf(pdf, &error)) << error.toStdString();
            QProcess p;
            p.start(pdftotext, {pdf, QStringLiteral("-")});
            p.waitForFinished(30000);
            texts << QString::fromUtf8(p.readAllStandardOutput()).simplified();
        }
        for (const QString &text : texts) {
            EXPECT_TRUE(text.contains(QStringLiteral("1850"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Pat"))) << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("1960")), full) << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("Leeds")), full) << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("probably living")), !full) << text.toStdString();
        }
        book->Release();
    }
}
