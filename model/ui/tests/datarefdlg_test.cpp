// The data-reference picker driven by its control ids on the program's schema
// and the small family: rows picked in the tree become "%code%" texts; pick
// mode returns the text, insert mode hands each text to the sink; refusals
// keep the dialog open and change nothing.

#include "model/ui/datarefdlg.h"

#include "core/startup.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/ui/templatecodemenu.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datatree.h"
#include "testing/smallfamily.h"
#include "model/ui/tests/typetreerows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct RecordingSink : CDataRefDlgSink
{
    QStringList texts;
    void OnDataRefInserted(CDataRefDlg *, const QString &text) override { texts << text; }
};

class DataRefDlgTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LindorelTest::StartModelWithSmallFamily(); }
    static void TearDownTestSuite() { FreeDataModel(); }

    static const CTypeNode *Type(int kind) { return GetDataTreeSchema()->RecordType(kind); }
    static quint32 Mask(int kind) { return Type(kind)->GetRecordKindMask(); }
    static QString Label(const CTypeNode *parent, int typeId)
    {
        const CTypeNode *t = parent ? parent->FindChildById(typeId) : nullptr;
        return t ? t->GetDisplayName() : QString();
    }

    template <class T> static T *Control(QWidget *dlg, const char *id)
    {
        T *w = dlg->findChild<T *>(QString::fromLatin1(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }

    static CTreeBoxItem *Top(CTypeTree *tree, const CTypeNode *type) { return TypeTreeRows::Top(tree, type); }
    static CTreeBoxItem *Child(CTypeTree *tree, CTreeBoxItem *row, const QString &text)
    {
        return TypeTreeRows::Child(tree, row, text);
    }
    static CTreeBoxItem *Walk(CTypeTree *tree, CTreeBoxItem *row, const QStringList &texts)
    {
        return TypeTreeRows::Walk(tree, row, texts);
    }
    // Selects the row as a click would (caret and selection).
    static void Select(CTypeTree *tree, CTreeBoxItem *row)
    {
        ASSERT_NE(row, nullptr);
        tree->SetCaretItem(row, true);
    }

    static QStringList BirthDateRows()
    {
        const CTypeNode *birth = Type(0)->FindChildById(TypeId::BIRT);
        return {Label(Type(0), TypeId::BIRT), Label(birth, TypeId::DATE)};
    }
    static QString NameIndex() { return Type(0)->FindChildById(TypeId::NAME)->MaxCount() != 1 ? "[1]" : ""; }
};

} // namespace

// Pick mode: the chosen row's code between percent signs, its description,
// OK returns it; the controls read as the pick mode wants them.
TEST_F(DataRefDlgTest, PickMode_ReturnsTheChosenRowsReference)
{
    struct Case
    {
        QStringList rows;
        QString text;
    };
    const Case cases[] = {
        {BirthDateRows(), QStringLiteral("%INDI.BIRT[1].DATE%")},
        {{QStringLiteral("Father"), Label(Type(0), TypeId::NAME)},
         QStringLiteral("%INDI.~FATH[1]>NAME") + NameIndex() + QLatin1Char('%')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CUtMessageScript messages;
        RecordingSink sink;
        CDataRefDlg dlg(nullptr, Mask(0) | Mask(1), CDataRefDlg::kModePick, &sink, 0);
        dlg.show();
        auto *ok = Control<QPushButton>(&dlg, "1013");
        auto *edit = Control<QLineEdit>(&dlg, "1024");
        ASSERT_TRUE(ok && edit && dlg.Tree());
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(Control<QPushButton>(&dlg, "2")->text(), QStringLiteral("Cancel"));
        EXPECT_TRUE(Control<QCheckBox>(&dlg, "1025")->isHidden());
        EXPECT_TRUE(Control<QCheckBox>(&dlg, "1022")->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(&dlg, "1023")->isChecked());
        EXPECT_FALSE(ok->isEnabled());   // nothing selected yet
        CTreeBoxItem *indi = Top(dlg.Tree(), Type(0));
        ASSERT_NE(indi, nullptr);
        EXPECT_EQ(indi->expandState, 1);   // a picker opens with its record types expanded
        Select(dlg.Tree(), Walk(dlg.Tree(), indi, c.rows));
        EXPECT_EQ(edit->text(), c.text);
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_FALSE(Control<QPlainTextEdit>(&dlg, "1132")->toPlainText().isEmpty());
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg.referenceText, c.text);
        EXPECT_EQ(sink.texts, QStringList{c.text});
        EXPECT_EQ(messages.Count(), 0);
    }
}

// Cancel returns nothing; a row without a reference (a group), or an edit
// emptied by hand, keeps OK disabled; a typed text that does not suit the
// context is refused with its message and the dialog stays open.
TEST_F(DataRefDlgTest, CancelAndRefusals_ChangeNothing)
{
    {
        RecordingSink sink;
        CDataRefDlg dlg(nullptr, Mask(0), CDataRefDlg::kModePick, &sink, 0);
        dlg.show();
        Select(dlg.Tree(), Walk(dlg.Tree(), Top(dlg.Tree(), Type(0)), BirthDateRows()));
        QTest::mouseClick(Control<QPushButton>(&dlg, "2"), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        EXPECT_TRUE(dlg.referenceText.isEmpty());
        EXPECT_TRUE(sink.texts.isEmpty());
    }
    CUtMessageScript messages;
    RecordingSink sink;
    CDataRefDlg dlg(nullptr, Mask(0), CDataRefDlg::kModePick, &sink, 0);
    dlg.show();
    auto *ok = Control<QPushButton>(&dlg, "1013");
    auto *edit = Control<QLineEdit>(&dlg, "1024");
    // A group row ("Events" and the like) stands for no field.
    CTreeBoxItem *indi = Top(dlg.Tree(), Type(0));
    CTreeBoxItem *group = nullptr;
    for (CTreeBoxItem *r = indi->firstChild; r && !group; r = r->nextSibling)
        if (!CTypeTree::RowType(r))
            group = r;
    ASSERT_NE(group, nullptr);
    Select(dlg.Tree(), group);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    // Clearing the edit disables OK at once; Insert on nothing only beeps.
    Select(dlg.Tree(), Walk(dlg.Tree(), indi, BirthDateRows()));
    EXPECT_TRUE(ok->isEnabled());
    edit->clear();
    EXPECT_FALSE(ok->isEnabled());
    dlg.Insert();
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_TRUE(dlg.isVisible());
    // Typed texts the context refuses.
    const QString refused[] = {QStringLiteral("%FAM.MARR[1].DATE%"),   // a kind the caller did not allow
                               QStringLiteral("%INDI.NOSUCHTAG%"), QStringLiteral("=NoSuchFunction(")};
    for (const QString &text : refused) {
        SCOPED_TRACE(text.toStdString());
        const int before = messages.Count();
        edit->setText(text);
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_EQ(messages.Count(), before + 1);
        EXPECT_FALSE(messages.Texts().back().isEmpty());
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    }
    EXPECT_TRUE(dlg.referenceText.isEmpty());
    EXPECT_TRUE(sink.texts.isEmpty());
}

// Insert mode: each insertion reaches the sink; the dialog stays open while
// "Close Dialog after Inserting" is unticked and closes after it when ticked.
TEST_F(DataRefDlgTest, InsertMode_SinkAndCloseAfterInserting)
{
    RecordingSink sink;
    CDataRefDlg dlg(nullptr, Mask(0), CDataRefDlg::kModeInsert, &sink, 1);
    dlg.show();
    auto *insert = Control<QPushButton>(&dlg, "1013");
    auto *closeAfter = Control<QCheckBox>(&dlg, "1025");
    EXPECT_EQ(insert->text(), QStringLiteral("&Insert"));
    EXPECT_EQ(Control<QPushButton>(&dlg, "2")->text(), QStringLiteral("Close"));
    EXPECT_FALSE(closeAfter->isHidden());
    EXPECT_TRUE(closeAfter->isChecked());
    CTreeBoxItem *indi = Top(dlg.Tree(), Type(0));
    EXPECT_NE(indi->expandState, 1);   // not expanded outside pick mode
    closeAfter->setChecked(false);
    Select(dlg.Tree(), Walk(dlg.Tree(), indi, BirthDateRows()));
    QTest::mouseClick(insert, Qt::LeftButton);
    Select(dlg.Tree(), Walk(dlg.Tree(), indi, {Label(Type(0), TypeId::SEX)}));
    QTest::mouseClick(insert, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(sink.texts, (QStringList{QStringLiteral("%INDI.BIRT[1].DATE%"), QStringLiteral("%INDI.SEX%")}));
    closeAfter->setChecked(true);
    QTest::mouseClick(insert, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(sink.texts.size(), 3);
    EXPECT_TRUE(dlg.referenceText.isEmpty());   // insert mode hands texts to the sink only
}

// The check boxes: qualifiers and linked records come and go in the tree;
// context 3 (one individual joined to another) offers no qualifiers and
// accepts only such a link.
TEST_F(DataRefDlgTest, OptionsAndContextKinds)
{
    {
        CDataRefDlg dlg(nullptr, Mask(0), CDataRefDlg::kModePick, nullptr, 0);
        dlg.show();
        auto *qualifiers = Control<QCheckBox>(&dlg, "1022");
        auto *linked = Control<QCheckBox>(&dlg, "1023");
        qualifiers->setChecked(false);
        EXPECT_FALSE(dlg.Tree()->ShowQualifiers());
        qualifiers->setChecked(true);
        EXPECT_TRUE(dlg.Tree()->ShowQualifiers());
        linked->setChecked(false);
        EXPECT_FALSE(dlg.Tree()->FollowLinks());
        linked->setChecked(true);
        EXPECT_TRUE(dlg.Tree()->FollowLinks());
    }
    CUtMessageScript messages;
    CDataRefDlg dlg(nullptr, Mask(0), CDataRefDlg::kModePick, nullptr, 3);
    dlg.show();
    auto *qualifiers = Control<QCheckBox>(&dlg, "1022");
    EXPECT_FALSE(qualifiers->isChecked());
    EXPECT_FALSE(qualifiers->isEnabled());
    EXPECT_FALSE(dlg.Tree()->ShowQualifiers());
    auto *edit = Control<QLineEdit>(&dlg, "1024");
    auto *ok = Control<QPushButton>(&dlg, "1013");
    edit->setText(QStringLiteral("%INDI.BIRT[1].DATE%"));
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts().front().startsWith(QStringLiteral("Only expressions which link")));
    Select(dlg.Tree(), Walk(dlg.Tree(), Top(dlg.Tree(), Type(0)), {QStringLiteral("Father")}));
    EXPECT_EQ(edit->text(), QStringLiteral("%INDI.~FATH[1]>%"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(dlg.referenceText, QStringLiteral("%INDI.~FATH[1]>%"));
}

// The source-citation root alone: texts are paths relative to a citation.
TEST_F(DataRefDlgTest, CitationOnly_ChecksPathsFromTheCitation)
{
    QString message;
    const CTypeNode *citation = GetDataTreeSchema()->CitationGroup()->FindChildById(TypeId::SOUR);
    ASSERT_NE(citation, nullptr);
    CDataRefDlg dlg(nullptr, CTypeTree::kMaskCitationRoot, CDataRefDlg::kModePick, nullptr, 0);
    dlg.show();
    CTreeBoxItem *top = dlg.Tree()->HeadItem();
    ASSERT_NE(top, nullptr);
    dlg.Tree()->ExpandItem(top, true, 1);
    ASSERT_NE(top->firstChild, nullptr);
    CTreeBoxItem *field = nullptr;
    for (CTreeBoxItem *c = top->firstChild; c && !field; c = c->nextSibling)
        if (CTypeTree::RowType(c))
            field = c;
    ASSERT_NE(field, nullptr);
    Select(dlg.Tree(), field);
    const QString text = Control<QLineEdit>(&dlg, "1024")->text();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(CDataRefDlg::CheckText(text, CTypeTree::kMaskCitationRoot, 0, message)) << text.toStdString();
    struct Case
    {
        const char *text;
        bool ok;
    };
    const Case cases[] = {{"%SOUR%", true},          {"%SOUR.PAGE%", true}, {"%SOUR.NOTE%", true},
                          {"PAGE", true},            {"%SOUR.NOSUCH%", false}, {"%NOSUCH%", false},
                          {"%INDI.BIRT[1].DATE%", false}};
    for (const Case &c : cases) {
        message.clear();
        EXPECT_EQ(CDataRefDlg::CheckText(QString::fromLatin1(c.text), CTypeTree::kMaskCitationRoot, 0, message), c.ok)
            << c.text;
        EXPECT_EQ(message.isEmpty(), c.ok) << c.text;
    }
}

// The template code menu's "Data Reference...": the picker for a fact
// (context 5) or a role (context 6); OK puts "{" + reference + "}" at the
// caret, Cancel leaves the template as it was.
TEST_F(DataRefDlgTest, TemplateCodeMenu_InsertsThePickedReference)
{
    CFactSet *set = CFactSet::GetFirstStandard();
    CFactType *birth = set ? set->FindFactType(QStringLiteral("Birth"), false, false) : nullptr;
    ASSERT_NE(birth, nullptr);
    struct Case
    {
        bool role;
        bool confirm;
        int context;
        const char *after;
    };
    const Case cases[] = {{false, true, 5, "born {%FACT.DATE%}"}, {true, true, 6, "born {%FACT.DATE%}"},
                          {false, false, 5, "born "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.context);
        QWidget window;
        auto *target = new QLineEdit(QStringLiteral("born "), &window);
        window.show();
        QMenu menu;
        BuildTemplateCodeMenu(&menu, birth, c.role, true, target);
        QAction *dataRef = nullptr;
        const auto actions = menu.findChildren<QAction *>();
        for (QAction *a : actions)
            if (a->text() == QLatin1String("Data Reference..."))
                dataRef = a;
        ASSERT_NE(dataRef, nullptr);
        EXPECT_TRUE(dataRef->isEnabled());
        int context = -1;
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<CDataRefDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            context = picker->ContextKind();
            picker->findChild<QLineEdit *>(QStringLiteral("1024"))->setText(QStringLiteral("%FACT.DATE%"));
            QTest::mouseClick(picker->findChild<QPushButton *>(QString::fromLatin1(c.confirm ? "1013" : "2")),
                              Qt::LeftButton);
        });
        dataRef->trigger();
        EXPECT_EQ(context, c.context);
        EXPECT_EQ(target->text(), QString::fromLatin1(c.after));
    }
}
