// The diagram type dialog: the sorted list of type files and built-in kinds,
// the checks of OK, the path of a chosen file, "Everyone" without a root,
// and the parent family question (Cancel keeps the dialog open).

#include "diagram/ui/selectdgmtypedlg.h"

#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "testing/diagramfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

class SelectDgmTypeTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        ASSERT_TRUE(m_standard.isValid() && m_custom.isValid());
        for (const char *name : {"Waterfall.qkdx", "Zeta Chart.qkdx", "notes.txt"})
            Touch(m_standard.path(), name);
        Touch(m_custom.path(), "Mine.qkdx");
        // Person 1 with two sets of parents (2 x 3, 4 x 5), married to 6.
        DiagramTest::Ged g;
        for (int sex : {0, 0, 1, 0, 1, 1})
            g.AddPerson(sex);
        g.AddChild(g.AddFamily(2, 3), 1);
        g.AddChild(g.AddFamily(4, 5), 1);
        g.AddFamily(1, 6);
        Load(g);
    }
    static void Touch(const QString &folder, const char *name)
    {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void Fill(CSelectDgmTypeDlg &dlg)
    {
        dlg.standardFolder = m_standard.path();
        dlg.customFolder = m_custom.path();
        dlg.Prepare();
    }
    static void Choose(CSelectDgmTypeDlg &dlg, const QString &text)
    {
        const int i = dlg.TypeCombo()->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        dlg.TypeCombo()->setCurrentIndex(i);
    }

    QTemporaryDir m_standard, m_custom;
};

} // namespace

TEST_F(SelectDgmTypeTest, TypeListSortedWithFilesAndKinds)
{
    CSelectDgmTypeDlg dlg;
    Fill(dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Required Diagram Type"));
    QStringList texts;
    QList<int> data;
    for (int i = 0; i < dlg.TypeCombo()->count(); ++i) {
        texts << dlg.TypeCombo()->itemText(i);
        data << dlg.TypeCombo()->itemData(i).toInt();
    }
    EXPECT_EQ(texts, QStringList({"All Relatives", "Ancestors", "Ancestors and Descendants", "Descendants", "Everyone",
                                  "Mine (custom)", "Waterfall", "Zeta Chart"}));
    EXPECT_EQ(data, QList<int>({6, 3, 5, 4, 7, 2, 1, 1}));
    // Without a custom folder only the standard files and the kinds.
    CSelectDgmTypeDlg plain;
    plain.standardFolder = m_standard.path();
    plain.Prepare();
    EXPECT_EQ(plain.TypeCombo()->findText(QStringLiteral("Mine (custom)")), -1);
    EXPECT_EQ(plain.TypeCombo()->count(), 7);
}

TEST_F(SelectDgmTypeTest, OkChecksTypeAndRoot)
{
    CSelectDgmTypeDlg dlg;
    Fill(dlg);
    // The box opens on the ancestors diagram, not blank.
    EXPECT_EQ(dlg.TypeCombo()->currentText(), QStringLiteral("Ancestors"));
    EXPECT_EQ(dlg.TypeCombo()->currentData().toInt(), int(CSelectDgmTypeDlg::kAncestors));
    CUtMessageScript script;
    dlg.TypeCombo()->setCurrentIndex(-1);
    dlg.accept();   // no type
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().back(), QStringLiteral("Please select a diagram type"));
    // The first entry of the sorted list, without a root.
    dlg.TypeCombo()->setCurrentIndex(0);
    dlg.accept();
    ASSERT_EQ(script.Count(), 2);
    EXPECT_EQ(script.Texts().back(), QStringLiteral("Please select a root for the diagram"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // With a person who has one set of parents: accepted, no family.
    dlg.SetChosen(Ind(6));
    dlg.accept();
    EXPECT_EQ(script.Count(), 2);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.type, CSelectDgmTypeDlg::kAllRelatives);
    EXPECT_EQ(dlg.rootIndividual, Ind(6));
    EXPECT_EQ(dlg.rootFamily, nullptr);
    EXPECT_TRUE(dlg.path.isEmpty());
}

TEST_F(SelectDgmTypeTest, FilesGiveTheirPathEveryoneDropsTheRoot)
{
    struct Case
    {
        const char *entry;
        int type;
        bool custom;
        const char *file;
    };
    for (const Case c : {Case{"Zeta Chart", 1, false, "Zeta Chart.qkdx"}, Case{"Mine (custom)", 2, true, "Mine.qkdx"},
                         Case{"Everyone", 7, false, nullptr}}) {
        SCOPED_TRACE(c.entry);
        CSelectDgmTypeDlg dlg;
        dlg.rootFamily = Ind(6)->GetNextSpouseFamily();   // a couple root
        Fill(dlg);
        EXPECT_EQ(dlg.RootTypeCombo()->currentIndex(), 1);
        EXPECT_EQ(dlg.RootLabel()->text(), QStringLiteral("Root Couple:"));
        Choose(dlg, QString::fromLatin1(c.entry));
        dlg.accept();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.type, c.type);
        if (c.file)
            EXPECT_EQ(dlg.path, QDir(c.custom ? m_custom.path() : m_standard.path()).filePath(QString::fromLatin1(c.file)));
        else
            EXPECT_TRUE(dlg.path.isEmpty());
        if (c.type == 7) {
            EXPECT_EQ(dlg.rootFamily, nullptr);
            EXPECT_EQ(dlg.rootIndividual, nullptr);
        } else {
            EXPECT_EQ(dlg.rootFamily, Ind(6)->GetNextSpouseFamily());
            EXPECT_EQ(dlg.rootIndividual, nullptr);
        }
    }
}

TEST_F(SelectDgmTypeTest, TwoParentFamiliesAskWhich_RootTypeClears)
{
    CSelectDgmTypeDlg dlg;
    dlg.rootIndividual = Ind(1);
    dlg.rootFamily = Ind(1)->GetNextSpouseFamily();   // dropped: a person is given
    Fill(dlg);
    EXPECT_EQ(dlg.RootTypeCombo()->currentIndex(), 0);
    EXPECT_EQ(dlg.Chosen(), Ind(1));
    CFamRec *second = Ind(1)->GetParentFamilies().value(1);
    CFamRec *answer = nullptr;
    int asked = 0;
    dlg.chooseParentFamily = [&](CIndRec *) {
        ++asked;
        return answer;
    };
    Choose(dlg, QStringLiteral("Ancestors"));
    dlg.accept();
    EXPECT_EQ(asked, 1);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Chosen(), Ind(1)) << "Cancel keeps the dialog as it was";
    answer = second;
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.rootIndividual, Ind(1));
    EXPECT_EQ(dlg.rootFamily, second);

    // Switching the root type clears the roots and relabels.
    CSelectDgmTypeDlg other;
    other.rootIndividual = Ind(1);
    Fill(other);
    other.RootTypeCombo()->setCurrentIndex(1);
    EXPECT_EQ(other.Chosen(), nullptr);
    EXPECT_EQ(other.rootIndividual, nullptr);
    EXPECT_EQ(other.RootLabel()->text(), QStringLiteral("Root Couple:"));
}
