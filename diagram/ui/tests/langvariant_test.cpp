// The boxes of a diagram with an output language read that language's
// variant of the diagram's text scheme when there is one; without a
// language, or without the variant, the scheme of the program's list.

#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rttree.h"
#include "diagram/textschemes/textschemelist.h"
#include "diagram/textschemes/texttemplate.h"
#include "language/packs/langfiles.h"
#include "model/records/indrec.h"
#include "viewfixture.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class PacksSink : public CLangHostSink
{
public:
    QString folder;
    QString LanguagePacksFolder() override { return folder; }
};

class LangVariantTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_packs.folder = m_dir.path() + QStringLiteral("/packs");
        SetLangHostSink(&m_packs);
    }
    void TearDown() override
    {
        SetLangHostSink(nullptr);
        ViewFixture::TearDown();
    }
    QString RootText()
    {
        CRtTreeGroup *group = m_view->MainTree();
        if (!group || !group->mainTree || !group->mainTree->rootBox)
            return QString();
        QString text;
        for (const RtBoxTextPara &p : m_view->PersonBoxes()->BoxText(*group->mainTree->rootBox, &m_view->Options()))
            text += p.text + u'|';
        return text;
    }

    QTemporaryDir m_dir;
    PacksSink m_packs;
};

} // namespace

TEST_F(LangVariantTest, BoxesReadTheLanguagesVariant)
{
    Load(DiagramTest::Pedigree(2));
    const QString scheme = CTextTemplate::DefaultScheme().name;
    const QString variants = m_packs.folder + QStringLiteral("/DEU/Text Schemes");
    ASSERT_TRUE(QDir().mkpath(variants));
    CTextTemplate variant;
    QString error;
    ASSERT_TRUE(variant.Parse(QStringLiteral("Variante %INDI.NAME%"), error)) << error.toStdString();
    for (auto &line : variant.lines)
        line->type = kLineText;
    variant.name = scheme;
    ASSERT_TRUE(variant.Save(variants + u'/' + scheme + QStringLiteral(".qkt")));

    struct Case
    {
        const char *language;
        bool variant;
    } cases[] = {{"0", false}, {"DEU", true}, {"FRA", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        CRelTreeView::DefaultOptions().languageId = QString::fromLatin1(c.language);
        CRelTreeView::DefaultOptions().textScheme = scheme;
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
        EXPECT_EQ(!m_view->SchemeVariantPath().isEmpty(), c.variant);
        EXPECT_EQ(RootText().startsWith(QStringLiteral("Variante ")), c.variant) << RootText().toStdString();
        // The options keep naming the scheme, not the variant's file.
        EXPECT_EQ(m_view->Options().textScheme, scheme);
    }
}
