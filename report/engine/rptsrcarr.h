#pragma once

// CRptSrcArr: the numbered citation list of a report. While a report's
// markup is parsed, every citation tag gets its number here (item i has
// number i + 1); with combining on, a citation identical to one already
// listed (same source, same footnote and, as the options ask, the same short
// footnote, citation texts, notes and pictures) shares its number. The list
// later gives the "Sources" section and the bibliography their records.
//
// CRptCitationTextSink: the footnote texts of citations, which the citation
// formatter (above the report engine) makes; the application registers it.
//
// UI thread only.

#include <QList>
#include <QString>

class CDataNode;
class CNewReport;
class CQkLanguage;
class CRecordNode;

class CRptCitationTextSink
{
public:
    virtual ~CRptCitationTextSink() = default;
    // The citation as a footnote (or short footnote), markup. The default:
    // the source's title, escaped.
    virtual QString FootnoteText(CDataNode *citation, bool shortForm, CQkLanguage *language);
    // The "Ibid" text of current after previous (same source); false when none.
    virtual bool IbidText(CDataNode *previous, CDataNode *current, CQkLanguage *language, QString &out);
};
void SetRptCitationTextSink(CRptCitationTextSink *sink);   // not owned; null resets to the default
CRptCitationTextSink &GetRptCitationTextSink();

struct CRptSrcArrItem
{
    CRecordNode *source = nullptr;   // not owned; null when the citation names none
    CDataNode *citation = nullptr;   // not owned: the first citation given this number
    QString footnote;                // markup
    QString shortFootnote;           // markup
    int pictureCount = 0;
};

class CRptSrcArr
{
public:
    // Empties the list and sets the comparison switches ("Combine Dup Src
    // Citations", "Short Footnotes for Repeats", "Append Citation Text",
    // "Append Citation Notes").
    void Reset(bool combine, bool compareShortFootnotes, bool compareCitationTexts, bool compareCitationNotes);
    // The citation's number (1-based), adding an item when needed; 0 when
    // combining and the citation or its source is missing. The report gives
    // the language and the picture counts (null: none).
    int AddCitation(CDataNode *citation, const CNewReport *report);
    // The numbered item's source title (the footnote's first line without a
    // source); empty for a number out of range.
    QString GetSourceTitle(int number) const;
    // Drops the items whose citation or source is deleted; later items move up.
    void RemoveDeleted();

    int Count() const { return int(m_items.size()); }
    const CRptSrcArrItem &Item(int index) const { return m_items[index]; }
    const QList<CRptSrcArrItem> &Items() const { return m_items; }

private:
    bool SameCitation(const CRptSrcArrItem &item, CDataNode *citation, const QString &footnote,
                      const QString &shortFootnote, int pictureCount, const CNewReport *report) const;

    QList<CRptSrcArrItem> m_items;
    bool m_combine = true;
    bool m_compareShort = false;
    bool m_compareTexts = false;
    bool m_compareNotes = false;
};
