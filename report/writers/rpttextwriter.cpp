#include "report/writers/rpttextwriter.h"

#include "core/textfile.h"
#include "document/fdlayout.h"
#include "report/document/newrptformatter.h"
#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "report/options/rptsettings.h"
#include "report/writers/rptwriteritems.h"

#include <QFile>

#include <algorithm>

namespace {
enum : int { kTxtNothing = 0, kTxtHeading = 1, kTxtBodyStart = 2, kTxtTable = 3, kTxtPara = 4 };
}

QString CRptTextWriter::BuildText(CNewReport *report)
{
    m_out.clear();
    if (!report)
        return m_out;
    if (report->EntryCount() == 0) {
        m_out = QStringLiteral("\n");
        return m_out;
    }
    if (CNewRptFormatter *paginator = report->Paginator()) {
        for (int part = 0; part < 3; ++part) {
            const QString &text = paginator->HeaderText(part);
            if (text.isEmpty() || text.compare(QStringLiteral("=Page()"), Qt::CaseInsensitive) == 0)
                continue;
            m_out += text + u'\n';
        }
    }
    m_out += u'\n';
    int state = kTxtNothing;
    for (int i = 0; i < report->EntryCount(); ++i) {
        const CNewRptEntry *entry = report->Entry(i);
        if (entry->kind != CNewRptEntry::kSubject && entry->kind != CNewRptEntry::kSourcesList &&
            entry->kind != CNewRptEntry::kSpecial && entry->kind != CNewRptEntry::kBibliography)
            continue;
        for (const CRptSection *s = entry->Sections(); s; s = s->NextSibling())
            WriteSection(s, state);
    }
    return m_out;
}

bool CRptTextWriter::SaveFile(CNewReport *report, const QString &path, QString &errorText)
{
    errorText.clear();
    const QString text = BuildText(report);
    CUtTextFile file(CUtTextFile::Utf8);
    if (path.isEmpty() || !file.Open(path, CUtTextFile::Write)) {
        errorText = QStringLiteral("Unable to open file %1.  Please ensure that the file is not currently open in "
                                   "another application.")
                        .arg(path);
        return false;
    }
    if (!file.WriteString(text) || !file.Close()) {
        QFile::remove(path);
        errorText = QStringLiteral("There was a problem writing to the file.");
        return false;
    }
    return true;
}

void CRptTextWriter::WriteSection(const CRptSection *section, int &state)
{
    const int level = section->level;
    const int clamped = std::clamp(level, 0, 2);
    if (section->HeadingPara()) {
        const bool first = state == kTxtNothing;
        if (state != kTxtNothing && state != kTxtHeading && state != kTxtBodyStart)
            m_out += u'\n';
        state = kTxtHeading;
        if (!first)
            m_out += QString(std::max(0, 3 - level), u'\n');
        const RptHdgStyle *hdg = m_options ? &m_options->hdgStyles[clamped] : nullptr;
        auto rule = [&] {
            if (clamped == 0)
                m_out += QString(m_ruleWidth, u'_') + QStringLiteral("\n\n");
            else
                m_out += QString(m_ruleWidth, u'-') + u'\n';
        };
        if (hdg && hdg->lineAbove)
            rule();
        m_out += RptHeadingText(section->HeadingPara()) + u'\n';
        if (hdg && hdg->lineBelow)
            rule();
    }
    // The body.
    if (state != kTxtNothing && state != kTxtHeading && state != kTxtBodyStart)
        m_out += u'\n';
    state = kTxtBodyStart;
    int bodyIndent = 0;
    for (const CFdDocItem *item = section->BodyItems(); item; item = item->next) {
        switch (item->Kind()) {
        case kFdDocTable:
            if (state == kTxtPara)
                m_out += u'\n';
            state = kTxtTable;
            WriteTable(*static_cast<const CFdTable *>(item), bodyIndent, 0);
            break;
        case kFdDocBodyIndent:
            bodyIndent = static_cast<const CFdBodyIndent *>(item)->bodyIndent;
            break;
        case kFdDocPara:
        case kFdDocTocLine:
            if (state != kTxtNothing && state != kTxtHeading && state != kTxtBodyStart)
                m_out += u'\n';
            state = kTxtPara;
            WriteParagraph(*static_cast<const CFdPara *>(item), bodyIndent);
            break;
        default:
            break;
        }
    }
    for (const CRptSection *child = section->FirstChild(); child; child = child->NextSibling())
        WriteSection(child, state);
}

void CRptTextWriter::WriteParagraph(const CFdPara &para, int indent)
{
    m_out += QString(std::max(0, para.indentLevel + indent), u'\t');
    if (para.hasBullet)
        m_out += QStringLiteral(" \u2022  ");
    m_out += RptParaPlainText(para);
}

void CRptTextWriter::WriteTable(const CFdTable &table, int indent, int columnOffset)
{
    const int rowIndent = indent + table.indentLevel;
    QString prefix;
    if (table.configColIndents && m_options && m_options->colStarts[0] != 0)
        prefix = QStringLiteral("  ");
    prefix += QString(std::max(0, rowIndent), u'\t');
    for (const CFdTableRow *row = table.rows; row; row = row->next) {
        if (row != table.rows)
            m_out += u'\n';
        m_out += prefix;
        int column = 0;
        for (const CFdTableCell *cell = row->cells; cell; cell = cell->next) {
            int cellState = kTxtNothing;
            int cellIndent = 0;
            bool firstItem = true;
            for (const CFdDocItem *item = cell->items; item; item = item->next) {
                const int kind = item->Kind();
                if (kind == kFdDocBodyIndent) {
                    cellIndent = static_cast<const CFdBodyIndent *>(item)->bodyIndent;
                    continue;
                }
                if (kind != kFdDocPara && kind != kFdDocTable)
                    continue;   // contents lines are not written in cells
                if (kind == kFdDocPara ? (cellState == kTxtTable || cellState == kTxtPara) : cellState == kTxtPara)
                    m_out += u'\n';
                if (firstItem) {
                    if (column != 0)
                        m_out += QStringLiteral(" \t");
                } else {
                    m_out += prefix;
                    if (column != 0)
                        m_out += QString(columnOffset + column, u'\t');
                }
                firstItem = false;
                if (kind == kFdDocPara) {
                    WriteParagraph(*static_cast<const CFdPara *>(item), cellIndent);
                    cellState = kTxtPara;
                } else {
                    WriteTable(*static_cast<const CFdTable *>(item), cellIndent, column);
                    cellState = kTxtTable;
                }
            }
            column += 1 + cell->spanned;
        }
    }
}
