#pragma once

// CRptRtfWriter: a generated report as a word-processor document in Rich
// Text Format. It walks the report's sections and document items and takes
// the page, styles and header and footer texts from the report's paginator
// and the margins, fonts and spacing from its options. The body is written
// first (the font and colour tables are known only afterwards), then the
// head; the document goes to a "~qk" file beside the target that takes the
// target's place when complete. UI thread only; one writer per export.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class CFdOpenItemStack;
class CFdPara;
class CFdTable;
class CNewReport;
class CNewRptFormatter;
class CRptIndexList;
class CRptSection;
class CRptSettings;
struct LogFont;

class CRptRtfWriter
{
public:
    explicit CRptRtfWriter(const CRptSettings *options) : m_options(options) {}
    CRptRtfWriter(const CRptRtfWriter &) = delete;
    CRptRtfWriter &operator=(const CRptRtfWriter &) = delete;

    // Writes the report to path; false with errorText set when a file cannot
    // be written (errorText empty when no temporary name could be made).
    bool SaveFile(CNewReport *report, const QString &path, QString &errorText);
    // The whole document as SaveFile writes it (line feeds as "\n").
    QString BuildDocument(CNewReport *report);

private:
    struct Style
    {
        int font = 0;        // font-table index
        int halfPoints = 0;
        int colour = 1;      // colour-table index
        bool bold = false, italic = false, underline = false, strike = false;
        QString rtf;         // the style string
    };

    void Prepare(CNewReport *report);
    Style MakeStyle(const LogFont &font, unsigned colour);
    int FontIndex(const QString &face, int familyKey);
    int ColourIndex(unsigned colour);
    QString WriteHeader(CNewReport *report);
    QString ExpandHeaderFields(const QString &text, CNewReport *report) const;
    void Separator(int &state, int block);
    void WriteSection(const CRptSection *section, int &state);
    void WriteParagraph(CFdOpenItemStack &stack, const CFdPara &para, int bodyIndent, bool &inBulletBlock,
                        bool inTable);
    void WriteFormatting(CFdOpenItemStack &stack, const class CFdLineItem *item, int baseStyle);
    void Reassert(const CFdOpenItemStack &stack);
    void WriteTable(CFdOpenItemStack &stack, const CRptSection *section, const CFdTable &table, int bodyIndent);
    void WriteIndex(int &state);
    void WritePicture(int &state, const struct CRptPicItem &picture);
    void WriteStyledLine(int &state, const QString &text, int style, char alignment, int spaceAfter);
    int EmTwips(int style);
    const Style *StyleAt(int index) const;
    static QString Escape(const QString &text);

    const CRptSettings *m_options;        // not owned
    CNewRptFormatter *m_paginator = nullptr;
    CNewReport *m_report = nullptr;
    const CRptIndexList *m_indexList = nullptr;
    const Style *m_defaultStyle = nullptr;
    QString m_body;
    std::vector<std::pair<QString, int>> m_fonts;
    std::vector<unsigned> m_colours;
    Style m_styles[10];
    Style m_headerStyles[3], m_footerStyles[3];
    QString m_hdgSpacing[3];
    int m_textWidth = 0, m_textHeight = 0, m_indentStep = 0, m_tabWidth = 0;
    int m_tableDepth = 0;
    int m_sizeStyle = -1;
    int m_emStyle = 3;
    int m_cachedEmStyle = -1, m_cachedEm = 0;
    int m_sectionLevel = 0;
};
