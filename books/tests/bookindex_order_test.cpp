// A book's index lists people by surname ("SURNAME, Given") and every entry in
// the locale's collation: accented letters sort with their letters ("Łódź"
// among the L's, "São Paulo" before "Switzerland"), not after Z.

#include "books/bookgen.h"
#include "books/tests/bookfixture.h"
#include "books/bookmodel.h"
#include "model/datamodel.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char kOrderTree[] = "0 HEAD\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME Zofia /Łódź/\n1 SEX F\n1 BIRT\n2 DATE 1901\n2 PLAC São Paulo\n1 FAMS @F1@\n"
                     "0 @I2@ INDI\n1 NAME Adam /Zürich/\n1 SEX M\n1 BIRT\n2 DATE 1899\n2 PLAC Switzerland\n1 FAMS @F1@\n"
                     "0 @I3@ INDI\n1 NAME Bruno /Lang/\n1 SEX M\n1 BIRT\n2 DATE 1930\n2 PLAC Zürich\n1 FAMC @F1@\n"
                     "0 @I4@ INDI\n1 NAME Émile /Adler/\n1 SEX M\n1 BIRT\n2 DATE 1932\n2 PLAC Łódź\n1 FAMC @F1@\n"
                     "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 CHIL @I4@\n"
                     "0 TRLR\n";

class BookIndexOrderTest : public CBookTestBase
{
protected:
    static void SetUpTestSuite()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        SetUpModel(QByteArray(kOrderTree), QStringLiteral("order.ged"));
    }
    static void TearDownTestSuite()
    {
        CBookTestBase::TearDownTestSuite();
        QLocale::setDefault(QLocale::c());
    }
};

}   // namespace

TEST_F(BookIndexOrderTest, PeopleBySurnameAndAccentsWithTheirLetters)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Order"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *item = book->NewItem(BookItemKind::Report);
    item->reportName = QStringLiteral("Family Group Sheet");
    item->heading = QStringLiteral("The family");
    item->recordKind = int(RecordKind::Family);
    item->subjectIds = {1};
    book->NewItem(BookItemKind::Index);
    book->options.idxEnabled = true;
    book->options.idxNames = true;
    book->options.idxNameDates = false;
    book->options.idxNameRecIds = false;
    book->options.idxPlaces = true;
    book->options.idxAttrs = false;
    // The order of the entries, not privacy: the couple's recent places stay.
    book->options.hideLiving = false;
    CBookDocument doc;
    QString error;
    ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();
    QStringList entries;
    for (const QString &line : doc.IndexLines())
        entries.append(line.section(u'\t', 0, 0));
    const QString all = entries.join(u'|');
    // People by surname, in the order of their surnames.
    const QStringList people = {QStringLiteral("ADLER, Émile"), QStringLiteral("LANG, Bruno"),
                                QStringLiteral("ŁÓDŹ, Zofia"), QStringLiteral("ZÜRICH, Adam")};
    qsizetype last = -1;
    for (const QString &person : people) {
        const qsizetype at = entries.indexOf(person);
        ASSERT_GE(at, 0) << person.toStdString() << " in " << all.toStdString();
        EXPECT_GT(at, last) << all.toStdString();
        last = at;
    }
    // Places with their letters.
    EXPECT_LT(entries.indexOf(QStringLiteral("São Paulo")), entries.indexOf(QStringLiteral("Switzerland"))) << all.toStdString();
    EXPECT_LT(entries.indexOf(QStringLiteral("Łódź")), entries.indexOf(QStringLiteral("Zürich"))) << all.toStdString();
    EXPECT_GE(entries.indexOf(QStringLiteral("Łódź")), 0) << all.toStdString();
    book->Release();
}
