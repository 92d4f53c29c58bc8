// The Media Window's record page on the Property Box's data-entry controls:
// each field gets its schema's control, shows the stored value, and stores a
// typed value when its edit ends (a missing field made only for a value);
// an embedded object's keywords are read-only; without the factory the page
// keeps plain text boxes.

#include "propbox/datactl.h"
#include "propbox/datactlfactory.h"

#include "media/ui/medisplaypane.h"
#include "media/ui/melistpane.h"
#include "model/datamodel.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace {

const char *const kFormGedcom = "0 HEAD\n1 CHAR UTF-8\n"
                                "0 @O1@ OBJE\n1 FILE pic.jpg\n2 TITL Harvest\n1 _DATE 1 JUN 1920\n"
                                "1 _KEYS Farm, Family\n"
                                "0 @O2@ OBJE\n1 FILE bare.jpg\n"
                                "0 @I1@ INDI\n1 NAME Ada /Marsh/\n1 OBJE\n2 FILE local.jpg\n2 TITL Local\n"
                                "0 TRLR\n";

QString FieldText(CDataNode *owner, int typeId)
{
    QString text;
    if (CDataNode *f = owner ? owner->FindChild(typeId) : nullptr)
        f->GetText(text);
    return text;
}

class MediaFormControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterDataCtlFactory();
        CUndoLog::SetMaxLevels(100);
        CUndoLog::Reset();
        ASSERT_GE(LindorelTest::ReadTestGedcom(QByteArray(kFormGedcom), QStringLiteral("form.ged")), 0);
        m_form = std::make_unique<CMeForm>(nullptr);
        m_form->resize(500, 260);
        m_form->show();
    }
    void TearDown() override
    {
        m_form.reset();
        UnregisterDataCtlFactory();
        CUndoLog::Clear();
        FreeDataModel();
    }
    CObjRec *Media(const char *code) { return dynamic_cast<CObjRec *>(FindRecordByIdCode(QString::fromLatin1(code))); }
    // Types over the field's text as a user does and ends the edit.
    void Type(int field, const QString &text)
    {
        CDataCtl *ctl = qobject_cast<CDataCtl *>(Page()->FieldWidget(field));
        ASSERT_NE(ctl, nullptr);
        QWidget *edit = ctl->GetEditWnd() ? ctl->GetEditWnd() : ctl;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        Page()->CommitFocused();
    }
    QString Shown(int field)
    {
        auto *ctl = qobject_cast<CDataCtl *>(Page()->FieldWidget(field));
        return ctl ? ctl->GetText() : QStringLiteral("?");
    }
    CMeFormPage1 *Page() const { return m_form->Page1(); }
    std::unique_ptr<CMeForm> m_form;
};

} // namespace

TEST_F(MediaFormControlsTest, EachFieldHasItsControl_LoadedFromTheRecord)
{
    const struct
    {
        int field;
        const char *controlClass;
        QString shown;
    } cases[] = {
        {CMeFormPage1::FieldTitle, "CDataCtlEdit", QStringLiteral("Harvest")},
        {CMeFormPage1::FieldDate, "CDataCtlDate", QStringLiteral("1 June 1920")},
        {CMeFormPage1::FieldKeywords, "CDataCtlKeywords", QStringLiteral("Farm, Family")},
        {CMeFormPage1::FieldNote, "CDataCtlEditMulti", QString()},
    };
    m_form->SetMedia(Media("O1"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.controlClass);
        ASSERT_NE(Page()->FieldControl(c.field), nullptr);
        QWidget *w = Page()->FieldWidget(c.field);
        EXPECT_STREQ(w->metaObject()->className(), c.controlClass);
        EXPECT_EQ(Shown(c.field), c.shown);
        EXPECT_FALSE(Page()->FieldControl(c.field)->IsModified());
    }
    EXPECT_EQ(Page()->TitleEdit(), nullptr) << "no plain text box beside the control";
    // Another media record without the fields: every control empties.
    m_form->SetMedia(Media("O2"));
    for (const auto &c : cases)
        EXPECT_TRUE(Shown(c.field).isEmpty()) << c.controlClass;
}

TEST_F(MediaFormControlsTest, TypedValuesAreStored_MissingFieldsMadeOnlyForAValue)
{
    CObjRec *bare = Media("O2");
    m_form->SetMedia(bare);
    const struct
    {
        const char *what;
        int field;
        int typeId;
        QString typed;
        bool made;
        QString stored;
    } cases[] = {
        {"empty date left empty", CMeFormPage1::FieldDate, 3134, QString(), false, QString()},
        {"a date", CMeFormPage1::FieldDate, 3134, QStringLiteral("3 apr 1911"), true, QStringLiteral("3 April 1911")},
        {"keywords", CMeFormPage1::FieldKeywords, 3153, QStringLiteral("Farm"), true, QStringLiteral("Farm")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Type(c.field, c.typed);
        EXPECT_EQ(bare->FindChild(c.typeId) != nullptr, c.made);
        EXPECT_EQ(FieldText(bare, c.typeId), c.stored);
    }
    // The title lives under the file field.
    Type(CMeFormPage1::FieldTitle, QStringLiteral("Bare field"));
    EXPECT_EQ(FieldText(bare->GetFileField(false), 3127), QStringLiteral("Bare field"));
}

TEST_F(MediaFormControlsTest, EmbeddedObject_KeywordsReadOnly)
{
    CRecordNode *ada = FindRecordByIdCode(QStringLiteral("I1"));
    ASSERT_NE(ada, nullptr);
    // The person's own (embedded) media object.
    CMediaObject *local = nullptr;
    for (CDataNode *c = ada->GetFirstChild(); c && !local; c = c->GetNextSibling())
        local = CMeListPane::MediaOf(c);
    ASSERT_NE(local, nullptr);
    m_form->SetMedia(local);
    auto *keywords = qobject_cast<CDataCtl *>(Page()->FieldWidget(CMeFormPage1::FieldKeywords));
    ASSERT_NE(keywords, nullptr);
    EXPECT_TRUE(keywords->IsReadOnly());
    auto *title = qobject_cast<CDataCtl *>(Page()->FieldWidget(CMeFormPage1::FieldTitle));
    EXPECT_FALSE(title->IsReadOnly());
    EXPECT_EQ(title->GetText(), QStringLiteral("Local"));
}

// Without the Property Box's factory the page keeps plain text boxes.
TEST(MediaFormPlain, WithoutTheFactory_PlainTextBoxes)
{
    UnregisterDataCtlFactory();
    CMeForm form(nullptr);
    EXPECT_EQ(form.Page1()->FieldControl(CMeFormPage1::FieldDate), nullptr);
    EXPECT_NE(form.Page1()->DateEdit(), nullptr);
}
