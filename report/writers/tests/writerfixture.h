#pragma once

// A small report written from markup: whole-report entries whose sections
// hold the given heading and body markup, generated (parsed and paginated)
// on the default page so that the export writers see laid-out paragraphs.

#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "richtext/kwttotext.h"

#include <QString>

#include <vector>

// A plain text as markup.
inline QString Markup(QString text)
{
    KwtEncodeString(text);
    return text;
}

struct FixtureSection
{
    QString heading;   // markup
    QString body;      // markup
    std::vector<FixtureSection> children;
};

class CWriterFixtureReport : public CNewReport
{
public:
    explicit CWriterFixtureReport(std::vector<FixtureSection> sections, const QString &name = QStringLiteral("Fixture"))
        : CNewReport(0, name, 1), m_sections(std::move(sections))
    {
        DeleteEntries();
        AddSpecialEntry(0, false);
    }

    bool WriteEntry(CNewRptEntry &entry) override
    {
        for (size_t i = 0; i < m_sections.size(); ++i) {
            const FixtureSection &s = m_sections[i];
            CRptSection *root = i == 0 ? entry.CreateRootSection(s.heading, nullptr) : entry.AppendSection(s.heading, nullptr);
            root->body.text = s.body;
            AddChildren(root, s.children);
        }
        return true;
    }

    QString EntryTitle(const CNewRptEntry &) const override { return QStringLiteral("Fixture title"); }

private:
    static void AddChildren(CRptSection *parent, const std::vector<FixtureSection> &children)
    {
        for (const FixtureSection &c : children) {
            CRptSection *child = parent->AddSubsection(c.heading);
            child->body.text = c.body;
            AddChildren(child, c.children);
        }
    }

    std::vector<FixtureSection> m_sections;
};
