#pragma once

// CRptSettings: one complete set of report options (sections, item lists,
// pictures, sources, fonts and headings, page layout, headers and footers,
// privacy, index, language), read from and written to report definition files
// (".qkr", INI) and copied group by group. Owned by a report, a book or the
// Report Options sheet. UI thread only.

#include "core/geometry.h"

#include <QList>
#include <QString>

// One item of an item list: a standard item (index into the item table) or a
// custom one (index -1, label and expression). State 0 hide, 1 show when not
// empty, 2 show even if empty.
struct CBOOL3Item
{
    QString label;
    QString expression;
    int index = -1;
    int state = 0;
    friend bool operator==(const CBOOL3Item &, const CBOOL3Item &) = default;
};

struct CRptOptsEvent
{
    int id = 0;      // fact type id; 0 for a custom fact
    QString text;    // custom fact's label
    int kind = 0;    // 1 event, 2 attribute
    friend bool operator==(const CRptOptsEvent &, const CRptOptsEvent &) = default;
};

class CDataNode;
class CTypeNode;

class CRptOptsEventList : public QList<CRptOptsEvent>
{
public:
    // Whether an entry has that non-zero id.
    bool ContainsId(int id) const;
    // Whether the list names the fact's type: false for a field that is
    // neither an event nor an attribute; a custom fact type (made for a name
    // typed by the user) matches a custom entry of its kind (event or
    // attribute) by name, any case, or an entry with its type id; any other
    // type matches an entry with its type id.
    bool ContainsFactType(const CDataNode *fact) const;
    bool ContainsFactType(const CTypeNode *type) const;
};

// Placement of pictures: position 0 RL, 1 TL, 2 TC, 3 TR, 4 SR, 5 BL (-1
// unset); size 0 small, 1 medium, 2 large, 3 custom (width, height).
struct RptPicOpts
{
    int position = -1;
    int size = 1;
    int width = 0;
    int height = 0;
    int GetHeight() const;
    int GetWidth() const;
    friend bool operator==(const RptPicOpts &, const RptPicOpts &) = default;
};

struct RptPicGaps
{
    int gaps[5] = {};
    friend bool operator==(const RptPicGaps &, const RptPicGaps &) = default;
};

// Spacing of one heading level.
struct RptHdgStyle
{
    int lineAbove = 0, lineBelow = 0;
    int gapAbove = 0, gapBelow = 0;   // points
    int lineDepth = 0;                // hundredths of a point
    int keepWith = 0;                 // following lines kept on the heading's page
};

// A standard heading: show 0 show, 1 show even if empty, 2 hide; "{default}"
// text means the program's own wording.
struct RptHeadingOpt
{
    int show = 0;
    QString text;
};

struct RptColourOpt
{
    int kind = 0;
    ColorRef colour = 0;
    QString key;
    bool transparencyAllowed = false;
    bool transparent = false;
};

// Parsing and formatting of the stored value forms.
RptPicOpts ParseRptPicOpts(const QString &text);
QString FormatRptPicOpts(const RptPicOpts &opts);
RptPicGaps ParseRptPicGaps(const QString &text);
QString FormatRptPicGaps(const RptPicGaps &gaps);

// Codes of the 20 standard headings ("Rec", "RecInd", ...) and their default texts.
QString RptHeadingCode(int index);
QString RptHeadingDefaultText(int index);
inline constexpr int kRptHeadingCount = 20;
inline constexpr int kRptFlagCount = 40;
// Row counts of the five item tables (individual, family, source, repository, media).
int RptItemTableSize(int list);

// The INI section that marks a file as a report definition (".qkr").
inline QString RptIdentitySection()
{
    return QStringLiteral("Lindorel Report");
}

class CRptSettings
{
public:
    enum Group {
        kGroupAll = 0, kGroupContents = 1, kGroupSections = 2, kGroupItems = 3, kGroupPictures = 4,
        kGroupSources = 5, kGroupFormat = 6, kGroupLayout = 7, kGroupPrivacy = 8, kGroupIndex = 9,
        kGroupLanguage = 10, kGroupFonts = 11, kGroupPlugin = 12,
    };
    enum ItemList { kIndItems = 0, kFamItems = 1, kSrcItems = 2, kRepItems = 3, kObjItems = 4 };

    CRptSettings();

    // Reads every option; a missing file or key gives the defaults. An empty
    // path gives the defaults of every option.
    void Load(const QString &path);
    // Writes every option (group 0; other groups write the same keys). False,
    // after telling the user, when the file cannot be written.
    bool Save(const QString &path, int group = 0);
    void SaveNoThrow(const QString &path, int group = 0);
    // Every option as the text of a definition file, and back: what a
    // website's contents item keeps of the options its user chose. FromText
    // reads a text of that form (missing keys give the defaults); false, and
    // nothing changed, for a text longer than 4 MB or one that cannot be put
    // in a file.
    QString ToText() const;
    bool FromText(const QString &text);
    void CopyGroups(const CRptSettings &source, int group, bool keepIdentity);
    // Copies one group from the shipped standard definition of the report type.
    void RestoreStandardGroup(int group);
    RptPicOpts *GetPicOpts(int kind);
    QString GetEffectiveLanguageId() const;

    // Identity ("Lindorel Report").
    QString version, cls, templ;

    // Contents.
    bool flags[kRptFlagCount] = {};
    QList<CBOOL3Item> itemLists[5];
    int indEventsMode = 0, famEventsMode = 0;
    CRptOptsEventList indEvents, famEvents;
    int numbering = 0, textLayout = 0, gens = 5, addInfoLoc = 0, routeIndex = 0;

    // Pictures.
    int maxPics[5] = {};
    RptPicOpts picOpts[5];
    RptPicOpts sourcePicOpts;
    int picturePrefs = 1;
    bool captions[7] = {};
    RptPicGaps picGaps;
    bool picFacts = true, picPlaces = true;

    // Sources.
    bool includeSources = true, combineCitations = true, shortFootnotes = false, useIbid = true;
    bool wholeRecordSources = true, sourcesEndEntry = true, sourcesNewPage = false;
    int sourcePictures = 0, citationPictures = 0;
    bool matchEachCitation = true;
    RptPicGaps sourcePicGaps;
    bool sourcePicEnlarge = false;
    bool sourceCaptions = true, captionSrcTitle = false, captionPicTitle = true;
    bool append[4] = {};
    bool includeBibliography = true;

    // Format: fonts in the order of the document styles 0-9.
    LogFont fonts[10];
    ColorRef fontColours[10] = {};
    RptHdgStyle hdgStyles[3];
    RptHeadingOpt headings[kRptHeadingCount];
    QString emptySectionText;
    int dateFormat = 9;
    bool highlightRecLinks = false;
    RptColourOpt colours[3];

    // Layout (lengths in thousandths of an inch).
    bool mirrorPages = false, landscape = false;
    int marginTop = 500, marginLeft = 500, marginBottom = 500, marginRight = 500;
    QString headerTexts[3], headerOutput[3];
    LogFont headerFonts[3];
    ColorRef headerColours[3] = {};
    int minHeaderDepth = 500;
    bool headerLine = false;
    int headerLineDepth = 50;
    QString footerTexts[3], footerOutput[3];
    LogFont footerFonts[3];
    ColorRef footerColours[3] = {};
    int minFooterDepth = 350;
    bool footerLine = false;
    int footerLineDepth = 50;
    int startingPageNo = 1;
    bool recordStart = true;
    int colStarts[4] = {200, 1500, 3500, 5000};
    int colGap = 150, tabWidth = 500, paraIndent = 300;
    int mainNumberingWidth = 4250, srcNumberingWidth = 4250;

    // Privacy.
    bool excludePrivate = false, hideDetails = false;
    QString hideDetailsFlag;
    bool hideLinkedPics = false, excPrivateFacts = true;
    // "Hide Living": basic details only also for the individuals who are
    // probably living (CIndRec::IsProbablyLiving), flag or no flag.
    bool hideLiving = true;

    // Index.
    bool idxEnabled = false, idxNames = true, idxNameDates = true, idxNameRecIds = false;
    bool idxPlaces = true, idxAttrs = true;
    QString idxHdg;
    int idxVGapHdg = 250, idxHGapCols = 250, idxMinColWidth = 1000;

    // Language.
    QString languageId;
    bool untranslatedMarkers[6] = {};

private:
    friend class CRptSettingsIo;
};

// Identity keys of a definition file (section "Lindorel Report", 150-character buffer).
QString ReadReportClass(const QString &name);
QString ReadReportTemplate(const QString &path);
int ReadReportVersion(const QString &path);
