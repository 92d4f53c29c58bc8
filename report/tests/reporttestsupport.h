#pragma once

// A report built from sections directly: one whole-report entry per person of
// a small fixture family, each with a heading, a facts table and notes long
// enough to run over pages. Tokens "t00001".. number every word of the notes
// so that tests can check that no text is lost or repeated between pages.

#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"

#include <QString>
#include <QStringList>

struct FixturePerson
{
    QString name;
    QString born;
    QString died;
    int noteWords = 0;
};

class CFixtureReport : public CNewReport
{
public:
    explicit CFixtureReport(const QString &name = QStringLiteral("Morrow Family"), int typeIndex = 0)
        : CNewReport(typeIndex, name, 1)
    {
    }

    void SetPeople(const std::vector<FixturePerson> &people)
    {
        m_people = people;
        DeleteEntries();
        for (size_t i = 0; i < people.size(); ++i)
            AddSpecialEntry(0, false);
    }

    // Text of the notes of every person in order, tokens numbered across the report.
    QStringList AllTokens() const { return m_tokens; }

    bool WriteEntry(CNewRptEntry &entry) override
    {
        const int index = IndexOf(entry);
        if (index < 0 || index >= int(m_people.size()))
            return true;
        if (index == 0)
            m_tokens.clear();
        const FixturePerson &p = m_people[size_t(index)];
        CRptSection *root = entry.CreateRootSection(p.name, nullptr);
        root->body.text = QStringLiteral("<table=\"1800|auto\",\"autostyle\">\n<row>Born: | %1</row>\n"
                                         "<row>Died: | %2</row>\n</table>\n")
                              .arg(p.born, p.died);
        CRptSection *notes = root->AddSubsection(QStringLiteral("Notes of ") + p.name, true);
        QString body = QStringLiteral("<index=\"%1\">").arg(p.name);
        int word = 0;
        while (word < p.noteWords) {
            QString para;
            for (int k = 0; k < 60 && word < p.noteWords; ++k, ++word) {
                const QString token = QStringLiteral("t%1").arg(m_tokens.size() + 1, 5, 10, QLatin1Char('0'));
                m_tokens.append(token);
                para += token + (k % 7 == 6 ? QStringLiteral(", and ") : QStringLiteral(" "));
            }
            body += para.trimmed() + u'\n';
        }
        notes->body.text = body;
        return true;
    }

    QString EntryTitle(const CNewRptEntry &entry) const override
    {
        const int index = IndexOf(entry);
        return index >= 0 && index < int(m_people.size()) ? m_people[size_t(index)].name : QString();
    }

private:
    int IndexOf(const CNewRptEntry &entry) const
    {
        for (int i = 0; i < EntryCount(); ++i) {
            if (Entry(i) == &entry)
                return i;
        }
        return -1;
    }

    std::vector<FixturePerson> m_people;
    QStringList m_tokens;
};

inline std::vector<FixturePerson> MorrowFamily()
{
    return {
        {QStringLiteral("John Morrow"), QStringLiteral("3 May 1821, Galway"), QStringLiteral("1890, Boston"), 900},
        {QStringLiteral("Mary Ellen Hart"), QStringLiteral("1825, Cork"), QStringLiteral("1899, Boston"), 420},
        {QStringLiteral("Patrick Morrow"), QStringLiteral("1848, Boston"), QStringLiteral("1920, Chicago"), 650},
        {QStringLiteral("Bridget Morrow"), QStringLiteral("1851, Boston"), QStringLiteral("1933, Lowell"), 80},
        {QStringLiteral("Thomas Morrow"), QStringLiteral("1855, Boston"), QStringLiteral("1856, Boston"), 15},
    };
}
