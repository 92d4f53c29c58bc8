#include "report/engine/rptsection.h"

#include "report/engine/rptlanguage.h"
#include "core/utprogress.h"
#include "document/fddocitem.h"
#include "richtext/kwtwriters.h"

CRptSection::CRptSection(CNewRptEntry *entry, const QString &headingText, int level)
    : level(level), m_entry(entry)
{
    if (!headingText.isEmpty())
        heading.text = headingText;
    heading.links.SetMarkup(true);
    body.links.SetMarkup(true);
}

CRptSection::~CRptSection()
{
    // Siblings are freed iteratively by the parent: a long list of sections
    // would otherwise recurse once per sibling.
    while (m_firstChild) {
        CRptSection *next = m_firstChild->m_next;
        m_firstChild->m_next = nullptr;
        delete m_firstChild;
        m_firstChild = next;
    }
    delete m_headingPara;
    FdDeleteDocChain(m_bodyItems);
}

namespace {

QString PrepareHeading(const QString &headingText, bool translate, CQkLanguage *language)
{
    QString text = headingText;
    if (translate) {
        if (language)
            GetRptLanguageSink().TranslateText(language, text, true);   // escaped below: a mark shows
        KwtEncode(text);
    }
    return text;
}

}   // namespace

CRptSection *CRptSection::AddSubsection(const QString &headingText, bool translate, CQkLanguage *language)
{
    UtProgressStep();
    auto *child = new CRptSection(m_entry, PrepareHeading(headingText, translate, language), level + 1);
    CRptSection **link = &m_firstChild;
    while (*link)
        link = &(*link)->m_next;
    *link = child;
    return child;
}

void CRptSection::SetText(const QString &headingText, bool translate, CQkLanguage *language)
{
    heading.text = PrepareHeading(headingText, translate, language);
}

void CRptSection::RemoveChild(CRptSection *child)
{
    for (CRptSection **link = &m_firstChild; *link; link = &(*link)->m_next) {
        if (*link == child) {
            *link = child->m_next;
            child->m_next = nullptr;
            delete child;
            return;
        }
    }
}

void CRptSection::SetLevels(CNewRptEntry *entry, int newLevel)
{
    m_entry = entry;
    level = newLevel;
    for (CRptSection *c = m_firstChild; c; c = c->m_next)
        c->SetLevels(entry, newLevel + 1);
}

void CRptSection::Dump(QString &text) const
{
    const QString rule(67, u'=');
    text += QStringLiteral("\n\n\n") + rule;
    text += QStringLiteral("\nSection: %1").arg(heading.text.isEmpty() ? QStringLiteral("(no heading)") : heading.text);
    text += QStringLiteral("\n    Heading Level=%1").arg(level);
    text += QStringLiteral("\n    Picture Count=%1").arg(PictureCount());
    text += u'\n' + rule + QStringLiteral("\n\n");
    text += body.text;
    for (const CRptSection *c = m_firstChild; c; c = c->m_next)
        c->Dump(text);
}
