// Delete Custom Query from the query bar: after the question is answered OK
// the file goes, the box loses the entry, and the entry that took its place
// (or the one before it, when it was the last) is loaded; Cancel keeps all.

#include "query/ui/querywnd.h"
#include "query/ui/tests/queryfolderstest.h"

#include "core/startup.h"
#include "query/qkquery.h"
#include "query/ui/qrylists.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

class QryBarDeleteTest : public QueryFoldersTest
{
protected:
    void SetUp() override
    {
        QueryFoldersTest::SetUp();
        for (const char *name : {"Alpha", "Beta", "Gamma"}) {
            QFile f(Path(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\nTAG=\"Name\",\"INDI.NAME\"\r\n");
        }
        window.reset(new CQueryWnd);
        window->resize(900, 600);
    }
    static QString Path(const QString &name) { return QDir(GetQueryFolder(true)).filePath(name + QStringLiteral(".qkq")); }
    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < Box()->count(); ++i)
            entries << Box()->itemText(i);
        return entries;
    }
    CQryCombo *Box() const { return window->QueryBar()->Combo(); }
    void Show(const QString &entry)
    {
        Box()->setCurrentIndex(Box()->findText(entry));
        window->QueryBar()->LoadSelectedQuery();
        ASSERT_NE(window->GetQuery(), nullptr);
        ASSERT_EQ(window->GetQuery()->GetName() + QStringLiteral(" (custom)"), entry);
    }
    // Deletes the window's query, answering the question.
    bool Delete(int answer)
    {
        CUtMessageScript messages({answer});
        window->QueryBar()->OnCommand(kQryCmdDeleteCustom);
        question = messages.Texts().value(0);
        return messages.Count() == 1;
    }
    QString Shown() const { return window->GetQuery() ? window->GetQuery()->GetName() : QString(); }

    std::unique_ptr<CQueryWnd> window;
    QString question;
};

TEST_F(QryBarDeleteTest, TheNextEntryTakesTheDeletedOnesPlace)
{
    ASSERT_EQ(Entries(), QStringList({"Alpha (custom)", "Beta (custom)", "Gamma (custom)"}));
    Show(QStringLiteral("Beta (custom)"));

    // Cancel: nothing happens.
    ASSERT_TRUE(Delete(kIdCancel));
    EXPECT_TRUE(question.startsWith(QStringLiteral("If you delete this query it will no longer be available")));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Beta"))));
    EXPECT_EQ(Shown(), QStringLiteral("Beta"));

    // OK in the middle: the entry after it is loaded.
    ASSERT_TRUE(Delete(kIdOk));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Beta"))));
    EXPECT_EQ(Entries(), QStringList({"Alpha (custom)", "Gamma (custom)"}));
    EXPECT_EQ(Box()->currentText(), QStringLiteral("Gamma (custom)"));
    EXPECT_EQ(Shown(), QStringLiteral("Gamma"));

    // The last entry: the one before it.
    ASSERT_TRUE(Delete(kIdOk));
    EXPECT_EQ(Entries(), QStringList({"Alpha (custom)"}));
    EXPECT_EQ(Shown(), QStringLiteral("Alpha"));

    // The only entry: no selection and no query.
    ASSERT_TRUE(Delete(kIdOk));
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(Box()->currentIndex(), -1);
    EXPECT_EQ(window->GetQuery(), nullptr);
    EXPECT_FALSE(window->QueryBar()->IsCommandEnabled(kQryCmdDeleteCustom));
}

} // namespace
