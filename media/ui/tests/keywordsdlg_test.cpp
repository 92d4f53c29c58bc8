// The Keywords dialog: every keyword in use plus the four standard ones; Add
// refuses empty, listed (whatever the case), over-long and comma keywords;
// records mode adds and removes keywords on every selected record in one undo
// step and leaves mixed keywords alone; text mode gives the ticked keywords.

#include "media/ui/keywordsdlg.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const kKeywordsGedcom =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @O1@ OBJE\n1 FILE a.jpg\n2 TITL First\n1 _KEYS Wedding ,  Family,Smith\n"
    "0 @O2@ OBJE\n1 FILE b.jpg\n2 TITL Second\n1 _KEYS wedding, Picture\n"
    "0 @O3@ OBJE\n1 FILE c.jpg\n2 TITL Third\n"
    "0 TRLR\n";

QString KeywordsOf(int id)
{
    CDataNode *root = CDataNode::GetRecordRoot(7);
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        if (static_cast<CRecordNode *>(r)->GetRecordId() == id) {
            QString text;
            if (const CDataNode *f = r->FindChild(3153))
                f->GetText(text);
            return text;
        }
    return QStringLiteral("?");
}

CObjRec *Media(int id)
{
    CDataNode *root = CDataNode::GetRecordRoot(7);
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        if (static_cast<CRecordNode *>(r)->GetRecordId() == id)
            return dynamic_cast<CObjRec *>(r);
    return nullptr;
}

QStringList Lines(const CKeywordsDlg &dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.List()->count(); ++i) {
        const QListWidgetItem *item = dlg.List()->item(i);
        const char *mark = item->checkState() == Qt::Checked ? "+" : item->checkState() == Qt::Unchecked ? "-" : "~";
        out << item->text() + QLatin1String(mark);
    }
    return out;
}

class KeywordsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        ASSERT_GE(LindorelTest::ReadTestGedcom(QByteArray(kKeywordsGedcom), QStringLiteral("kw.ged")), 0);
        ASSERT_EQ(CDataNode::GetRecordCount(7), 3);
        CUndoLog::SetRecordingOn(true);
        m_script = std::make_unique<CUtMessageScript>();
        CKeywordsDlg::ForgetGeometry();
    }
    void TearDown() override
    {
        m_script.reset();
        FreeDataModel();
    }
    QStringList Messages() const { return m_script->Texts(); }
    std::unique_ptr<CUtMessageScript> m_script;
};

} // namespace

TEST_F(KeywordsDlgTest, ListsEveryKeywordOnceWithTheStandardOnes)
{
    const QStringList all = CKeywordsDlg::AllKeywords();
    EXPECT_EQ(all, (QStringList{"Audio", "Document", "Picture", "Video", "Wedding", "Family", "Smith"}));
    EXPECT_EQ(CKeywordsDlg::SplitKeywords(QStringLiteral(" a ,\tb\r\n,, c ")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(CKeywordsDlg::SplitKeywords(QString(50, u'x')).first().size(), 40);
}

TEST_F(KeywordsDlgTest, AddRefusesWhatCannotBeAKeyword)
{
    CKeywordsDlg dlg;
    dlg.SetText(QStringLiteral("Smith"));
    dlg.Prepare();
    struct Case
    {
        QString typed;
        bool added;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("   "), false, QStringLiteral("Please enter keyword")},
        {QStringLiteral("audio"), false, QStringLiteral("Keyword is already listed")},
        {QString(41, u'k'), false, QStringLiteral("Keyword must not be longer than 40 characters")},
        {QStringLiteral("a,b"), false, QStringLiteral("Keyword may not contain commas or non-printing characters")},
        {QString(40, u'k'), true, QString()},
        {QStringLiteral(" Holiday "), true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const int before = m_script->Count();
        dlg.AddEdit()->setText(c.typed);
        EXPECT_EQ(dlg.OnAdd(), c.added);
        EXPECT_EQ(Messages().mid(before), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.added) {
            EXPECT_TRUE(dlg.AddEdit()->text().isEmpty());
            ASSERT_NE(dlg.FindItem(c.typed.trimmed()), nullptr);
            EXPECT_EQ(dlg.FindItem(c.typed.trimmed())->checkState(), Qt::Checked);
        }
    }
    // The "audio" refusal selects the listed "Audio".
    dlg.AddEdit()->setText(QStringLiteral("AUDIO"));
    dlg.OnAdd();
    ASSERT_NE(dlg.List()->currentItem(), nullptr);
    EXPECT_EQ(dlg.List()->currentItem()->text(), QStringLiteral("Audio"));

    // Text mode: the ticked keywords in the list's order.
    dlg.FindItem(QStringLiteral("Smith"))->setCheckState(Qt::Unchecked);
    dlg.accept();
    EXPECT_EQ(dlg.Text(), QStringLiteral("Holiday, ") + QString(40, u'k'));
}

TEST_F(KeywordsDlgTest, RecordsModeAddsRemovesAndLeavesMixedAlone)
{
    CKeywordsDlg dlg;
    dlg.AddRecord(Media(1));
    dlg.AddRecord(Media(2));
    dlg.Prepare();
    // Both have "Wedding" (either case); only the first has Family and Smith, only the second Picture.
    EXPECT_EQ(Lines(dlg), (QStringList{"Audio-", "Document-", "Family~", "Picture~", "Smith~", "Video-", "Wedding+"}));
    EXPECT_EQ(dlg.FindItem(QStringLiteral("Wedding"))->data(CKeywordsDlg::kValueRole).toInt(), 1);
    EXPECT_EQ(dlg.FindItem(QStringLiteral("Family"))->data(CKeywordsDlg::kValueRole).toInt(), 3);

    dlg.FindItem(QStringLiteral("Video"))->setCheckState(Qt::Checked);      // added to both
    dlg.FindItem(QStringLiteral("Smith"))->setCheckState(Qt::Unchecked);    // removed from the first
    dlg.FindItem(QStringLiteral("Wedding"))->setCheckState(Qt::Unchecked);  // removed from both
    // Family and Picture stay mixed: nothing changes for them.
    const int stepsBefore = CUndoLog::GetStepCount();
    dlg.accept();
    EXPECT_EQ(KeywordsOf(1), QStringLiteral("Family, Video"));
    EXPECT_EQ(KeywordsOf(2), QStringLiteral("Picture, Video"));
    EXPECT_EQ(KeywordsOf(3), QString());
    EXPECT_EQ(CUndoLog::GetStepCount(), stepsBefore + 1);
    // One undo step brings every record back.
    CUndoLog::Undo();
    EXPECT_EQ(CKeywordsDlg::SplitKeywords(KeywordsOf(1)), (QStringList{"Wedding", "Family", "Smith"}));
    EXPECT_EQ(CKeywordsDlg::SplitKeywords(KeywordsOf(2)), (QStringList{"wedding", "Picture"}));
}

TEST_F(KeywordsDlgTest, SelectionWithoutMediaRecordsIsRefused)
{
    EXPECT_FALSE(RunKeywordsForRecords(nullptr, {}));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Keywords can only be added to media records.")});
}
