#pragma once

// The report the report benchmarks lay out and export: one entry per person,
// each a heading with a facts table, a 40-row table of residences and 28
// paragraphs of 70 words (100 entries make about 500 pages).

#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"

#include <QString>

class CBenchReport : public CNewReport
{
public:
    explicit CBenchReport(int people) : CNewReport(0, QStringLiteral("Benchmark Family"), 1)
    {
        for (int i = 0; i < people; ++i)
            AddSpecialEntry(0, false);
    }

    bool WriteEntry(CNewRptEntry &entry) override
    {
        const int n = m_next++;
        CRptSection *root = entry.CreateRootSection(QStringLiteral("Person %1 Morrow").arg(n), nullptr);
        root->body.text = QStringLiteral("<table=\"1800|auto\",\"autostyle\">\n<row>Born: | %1 May 18%2, Galway</row>\n"
                                         "<row>Died: | 19%2, Boston</row>\n</table>\n")
                              .arg(n % 28 + 1)
                              .arg(n % 90 + 10, 2, 10, QLatin1Char('0'));
        CRptSection *events = root->AddSubsection(QStringLiteral("Events"));
        QString table = QStringLiteral("<table=\"1440|1800|auto\">\n");
        for (int e = 0; e < 40; ++e)
            table += QStringLiteral("<row>Residence | %1 | <b>Street %2</b>, Ward %3, Boston, Suffolk, Massachusetts</row>\n")
                         .arg(1850 + e)
                         .arg(e * 7 + n)
                         .arg(e % 12);
        events->body.text = table + QStringLiteral("</table>\n");
        CRptSection *notes = root->AddSubsection(QStringLiteral("Notes"));
        QString body;
        for (int p = 0; p < 28; ++p) {
            body += QStringLiteral("<i>Paragraph %1.</i> ").arg(p);
            for (int w = 0; w < 70; ++w)
                body += QStringLiteral("word%1 ").arg((w * 31 + p) % 997);
            body += u'\n';
        }
        notes->body.text = body;
        return true;
    }

    void Restart() { m_next = 0; }

private:
    int m_next = 0;
};
