// Repairs the load makes (a partner's unknown sex set by their role) belong to
// the file as loaded, listed in the load report: nothing to undo. (The
// document is still marked modified when the load report was shown, so that
// the user is asked to save the repaired file.)

#include "appfixture.h"

#include "app/qkdoc.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/undolog.h"

#include <QFile>

// Catches a load repair recorded as an edit: the Smith project whose husband
// says "SEX U" opened marked modified, with an "Edit" step whose undo put the
// U back.
TEST_F(AppTest, LoadRepair_ProjectOpensWithNothingToUndo)
{
    const QString folder = CopyFixture(QStringLiteral("Smith"));
    const QString gedcom = folder + QStringLiteral("/Smith.qk_data/Smith.ged");
    QFile file(gedcom);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const qsizetype at = bytes.indexOf("1 SEX M");   // John, the husband of F1
    ASSERT_GE(at, 0);
    bytes.replace(at, 7, "1 SEX U");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    ASSERT_TRUE(StartApp({folder + QStringLiteral("/Smith.qk_proj")}));
    SpinIdle();
    CQkDoc *doc = m_app->GetDocument();
    ASSERT_NE(doc, nullptr);
    auto *john = dynamic_cast<CIndRec *>(CDataTree::LookupRecord(0, 1));
    ASSERT_NE(john, nullptr);
    EXPECT_EQ(john->GetSex(), kSexMale);   // repaired by the load
    EXPECT_TRUE(Script().Texts().join(u' ').contains(QStringLiteral("A report has been generated")));
    QString undo;
    EXPECT_FALSE(CUndoLog::GetUndoText(&undo)) << undo.toStdString();
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);
    EXPECT_FALSE(CUndoLog::Undo());
    EXPECT_EQ(john->GetSex(), kSexMale);
}
