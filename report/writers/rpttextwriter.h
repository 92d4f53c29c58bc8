#pragma once

// CRptTextWriter: a generated report as a plain UTF-8 text file. Character
// formatting is dropped; headings are set off by blank lines and optional
// rule lines, indents and table columns become tabs. Pictures are not
// written. UI thread only; one writer per export.

#include <QString>

class CFdPara;
class CFdTable;
class CNewReport;
class CRptSection;
class CRptSettings;

class CRptTextWriter
{
public:
    explicit CRptTextWriter(const CRptSettings *options) : m_options(options) {}

    // Writes the report to path; false with errorText set when the file
    // cannot be written (a file left half-written is removed).
    bool SaveFile(CNewReport *report, const QString &path, QString &errorText);
    // The text that SaveFile writes (line feeds as "\n").
    QString BuildText(CNewReport *report);

private:
    void WriteSection(const CRptSection *section, int &state);
    void WriteParagraph(const CFdPara &para, int indent);
    void WriteTable(const CFdTable &table, int indent, int columnOffset);

    const CRptSettings *m_options;   // not owned
    QString m_out;
    int m_ruleWidth = 80;
};
