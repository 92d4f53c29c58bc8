#pragma once

// CRptSection: one section of a generated report: a heading and a body in the
// rich-text markup, and its subsections. An entry owns its top-level sections;
// a section owns its subsections, texts and the document items parsed from
// them. After generation the section parses its markup, lays its subtree out
// on pages and draws it (report/document/rptsectionlayout.cpp). UI thread only.

#include "report/engine/rptpicitem.h"
#include "richtext/richtext.h"

#include <QString>

#include <memory>
#include <vector>

class CFdDocItem;
class CFdPara;
class CKwtParseContext;
class CNewRptEntry;
class CNewRptFormatter;
class CQkLanguage;
class CRecordNode;
class CRptSettings;
class CRptIndexList;
struct CFdFlowPos;
struct CFdStyleContext;

class CRptSection
{
public:
    CRptSection(CNewRptEntry *entry, const QString &headingText, int level);
    ~CRptSection();
    CRptSection(const CRptSection &) = delete;
    CRptSection &operator=(const CRptSection &) = delete;

    // Appends a subsection (level + 1). With translate, the heading is
    // translated (when a language is given; marked when it stays untranslated
    // and the options ask for it) and escaped for the markup;
    // otherwise it is markup as given.
    CRptSection *AddSubsection(const QString &headingText, bool translate = false, CQkLanguage *language = nullptr);
    void SetText(const QString &headingText, bool translate = false, CQkLanguage *language = nullptr);
    // Unlinks a direct child and deletes it; nothing for any other section.
    void RemoveChild(CRptSection *child);
    void SetLevels(CNewRptEntry *entry, int level);
    int PictureCount() const { return int(pictures.size()); }
    // Appends a picture of the media link or media record node (type id
    // 3088) of the kind (0-5); the caption given, or made from the link's
    // media (year, age and title as the options ask; all but the title
    // without options), or the media record's title. False for any other
    // node or a link that does not resolve.
    bool AddPicture(CQkLanguage *language, CDataNode *node, int kind, const QString *caption,
                    const CDataNode *recordToName, const CRptSettings *options);
    // Side-column pictures (placement 4) go to the end, the others keep
    // their order; hasOther: a picture placed otherwise, hasBelow: one
    // placed below the text (5). Placements from the options.
    void OrderPicturesByOptions(const CRptSettings &options, bool &hasOther, bool &hasBelow);
    void Dump(QString &text) const;
    // Places the pictures of one pass (belowPass: those below the text) from
    // the flow on; the flow continues where the text goes
    // (report/engine/rptpiclayout.cpp).
    void LayoutPictures(CNewRptFormatter &paginator, CFdStyleContext &style, CFdFlowPos &flow,
                        int &firstPicturePage, bool belowPass);
    // Every picture of the section and its subsections drops its cached bitmap.
    void ReleaseBitmaps();
    // As OrderPicturesByOptions, with the paginator's placements.
    void OrderPictures(CNewRptFormatter &paginator, bool &hasOther, bool &hasBelow);
    // The placement of the first placed picture above or beside the text
    // (-1: none) and its page.
    int FirstPlacedPicturePlacement(const CNewRptFormatter &paginator, int *picturePage) const;
    void DrawPictures(CNewRptFormatter &paginator, int page);

    // After generation (rptsectionlayout.cpp).
    void ParseText(CKwtParseContext *context);
    void Layout(CNewRptFormatter &paginator, CFdStyleContext &style, CFdFlowPos &flow);
    void Draw(CNewRptFormatter &paginator, int page);
    void CollectIndex(CRptIndexList &list);
    float BodyHeight(float textAreaHeight) const;
    void OffsetBody(float newTop);
    // Rows of the records shown on pages firstPage..lastPage.
    void CollectRecordsOnPages(QList<CRecordNode *> &records, int &lastRow, int firstPage, int lastPage) const;

    CRptSection *FirstChild() const { return m_firstChild; }
    CRptSection *NextSibling() const { return m_next; }
    CNewRptEntry *Entry() const { return m_entry; }
    CFdPara *HeadingPara() const { return m_headingPara; }
    CFdDocItem *BodyItems() const { return m_bodyItems; }

    int level;
    CRecordNode *record = nullptr;   // not owned
    quint8 indexSection = 0;
    int columnMode = 0;              // 2: two-column body
    CRichText heading;
    CRichText body;
    int page = -1;
    float y = 0;
    float headingHeight = 0;
    quint8 newPage = 0;
    std::vector<std::unique_ptr<CRptPicItem>> pictures;

private:
    void LayoutOnce(CNewRptFormatter &paginator, CFdStyleContext &style, CFdFlowPos &flow, bool allowRetry);
    bool BodySpills(int keepLines, int page) const;

    CNewRptEntry *m_entry;                // not owned
    CRptSection *m_firstChild = nullptr;  // owned chain
    CRptSection *m_next = nullptr;        // owned by the parent or the entry
    CFdPara *m_headingPara = nullptr;     // owned
    CFdDocItem *m_bodyItems = nullptr;    // owned chain

    friend class CNewRptEntry;
};
