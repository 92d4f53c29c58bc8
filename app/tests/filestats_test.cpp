// File Statistics and Find Uncategorised Data over an opened file.

#include "appfixture.h"

#include "recordlists/ui/filestatsdlg.h"
#include "app/qkdoc.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "recordlists/namedlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class FileStats : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_openSampleAtStart = false;
    }
    // A stand-alone file: two people, one holding an unknown tag.
    void OpenUdfFile()
    {
        ASSERT_TRUE(StartApp());
        const QString path = Home() + QStringLiteral("/udf.ged");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 _GRAVE Plot 7\n"
                "0 @I2@ INDI\n1 NAME Bob /Lee/\n0 @N1@ NOTE Hello\n0 TRLR\n");
        f.close();
        m_app->SetSuppressWarningsOnLoad(true);
        m_app->OpenDocumentFile(path);
        ASSERT_EQ(m_app->GetDocPathName(), path);
    }
};

// Catches a wrong count in the statistics or a wrong label layout.
TEST_F(FileStats, CountsEveryRecordKind)
{
    OpenUdfFile();
    CFileStatsDlg dialog(m_app->GetDocPathName(), nullptr);
    const QString text = dialog.TextBox()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("File Name: ") + m_app->GetDocPathName() +
                                QStringLiteral("\n\nRecord Counts...\n    Individual Records:2\n    Family Records: 0\n"
                                               "    Note Records: 1\n")))
        << text.toStdString();
    EXPECT_TRUE(dialog.TextBox()->isReadOnly());
    EXPECT_TRUE(CFileStatsDlg::StatisticsText(QString()).startsWith(QStringLiteral("File Name: \r\n\r\n")));
}

// Catches records with uncategorised data missed, an existing list's members
// lost when they are to be kept, and an over-long new list name accepted.
TEST_F(FileStats, FindUdfs_FillsTheNamedList)
{
    OpenUdfFile();
    CNamedList *old = FindOrCreateNamedList(QStringLiteral("Graves"), false);
    ASSERT_NE(old, nullptr);
    old->AddRecord(static_cast<CRecordNode *>(CDataNode::GetRecordRoot(0)->GetFirstChild()->GetNextSibling()), false,
                   true);
    {
        CFindUdfsDlg dialog(nullptr);
        EXPECT_FALSE(dialog.CreateButton()->isEnabled());
        dialog.ListCombo()->setEditText(QString(201, QLatin1Char('x')));
        EXPECT_TRUE(dialog.CreateButton()->isEnabled());
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        EXPECT_TRUE(Script().Texts().last().startsWith(QStringLiteral("Name is too long.")))
            << Script().Texts().last().toStdString();
        EXPECT_EQ(FindNamedList(QString(201, QLatin1Char('x'))), nullptr);

        dialog.ListCombo()->setEditText(QStringLiteral("graves"));
        dialog.ReplaceBox()->setChecked(false);
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.Count(), 1);
        EXPECT_EQ(old->GetCount(), 2);   // Bob kept, Ann added
    }
    {
        CFindUdfsDlg dialog(nullptr);
        dialog.ListCombo()->setEditText(QStringLiteral("Graves"));
        dialog.accept();   // replace: only Ann
        EXPECT_EQ(old->GetCount(), 1);
        EXPECT_EQ(CFindUdfsDlg::ResultText(dialog.Count(), dialog.ListName()),
                  QStringLiteral("1 record found containing one or more UDFs.  The record list (\"Graves\") can be "
                                 "viewed in the Named List Pane of the Records Window."));
    }
    EXPECT_TRUE(CFindUdfsDlg::ResultText(0, QStringLiteral("L")).startsWith(QStringLiteral("0 records found")));
}
