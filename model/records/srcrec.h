#pragma once

// CSrcRec: the record class of source records (GEDCOM SOUR records). A source
// may follow a source template (a _SRCT record), which gives the formats of its
// title, footnote, short footnote and bibliography and the definitions of its
// source-data fields. The class adds the display text, the automatic title
// built from the template, the citation formats (the generic formats of the
// preferences when the source has no template), repository links, source-data
// lookups, search and duplicate matching and the GEDCOM writer.
//
// The model library does not link the preferences or the citation formatter:
// they are reached through CSourceCitationSink, which the application
// registers (the generic formats come from CPrefs::GetGenericSourceFormat).
//
// Owned by the record tree (list root of sources). UI thread only.

#include "model/tree/recordnode.h"

#include <QString>

class CSrcRec;

// Citation texts: the formats and the formatter; the application registers
// it. The default has no generic formats, formats nothing, translates and
// escapes nothing and knows of no automatic citation.
class CSourceCitationSink
{
public:
    virtual ~CSourceCitationSink() = default;
    // The generic source format 0 footnote, 1 short footnote, 2 bibliography.
    virtual QString GenericSourceFormat(int index) = 0;
    // The text a citation format gives for a source (kind 0 title, 1 other),
    // with an optional language context.
    virtual QString FormatCitationText(const CSrcRec *source, const QString &format, int kind,
                                       void *languageContext) = 0;
    // A miscellaneous text translated through the language context.
    virtual QString TranslateMiscText(void *languageContext, const QString &text) = 0;
    // Plain text escaped for rich-text markup.
    virtual QString EscapeMarkup(const QString &text) = 0;
    // The source of the file's automatic citation; null when none.
    virtual const CRecordNode *AutoCitationSource() = 0;
};
void SetSourceCitationSink(CSourceCitationSink *sink);   // not owned; null resets to the default
CSourceCitationSink &GetSourceCitationSink();             // never null

// Source templates: the definitions of source-data fields, the export's
// template-field copy and the merge's template map; the source-template code
// registers it. The default writes the source's fields as they are, knows no
// field definitions and matches a template only with itself.
class CSourceTemplateSink
{
public:
    virtual ~CSourceTemplateSink() = default;
    // The export's template-field copy writer: writes the children of the
    // source at level + 1 and hands back the change-stamp field.
    virtual bool WriteChildrenWithTemplateCopy(const CSrcRec *source, GedcomStream &stream, int level,
                                               const CDataNode **stampField) = 0;
    // Kind (0-7) and definition name of a source-data field (3173).
    virtual bool SourceDataFieldInfo(const CDataNode *field, int *kind, QString *name) = 0;
    // The merge context maps this source's template to the other's.
    virtual bool TemplatesMatch(void *context, const CRecordNode *mine, const CRecordNode *theirs) = 0;
};
void SetSourceTemplateSink(CSourceTemplateSink *sink);   // not owned; null resets to the default
CSourceTemplateSink &GetSourceTemplateSink();             // never null

class CSrcRec : public CRecordNode
{
public:
    CSrcRec() = default;
    explicit CSrcRec(const CTypeNode *type) : CRecordNode(type) {}
    const char *GetClassName() const override { return "CSrcRec"; }

    // Preference "Rec Pref Src Short Title" (copied in by the preferences layer).
    static inline bool preferShortTitle = false;

    // ---- titles ----
    int GetDisplayText(QString &out, int mode = 0) const override;
    QString GetTitleOrUntitled() const;
    // The short title's text when not empty, else (when asked) the title's;
    // nullopt-like empty result with *found false when neither exists.
    QString GetShortTitleText(bool fallBackToTitle, bool *found = nullptr) const;
    QString GetTitleText(bool fallBackToShortTitle, bool *found = nullptr) const;
    CRecordNode *GetTemplate() const;
    bool HasAutoTitle() const;
    bool GetTemplateTitleText(QString &out) const;
    bool GetTemplateTitleFormat(QString &out, bool placeholder) const;
    void UpdateAutoTitle();
    void SetTitle(bool automatic, bool commit);
    void UpgradeTitleMarker();

    // ---- citation formats ----
    QString GetFootnoteFormat() const;
    QString GetShortFootnoteFormat() const;
    QString GetBibliographyFormat() const;
    bool GetBibliographyText(QString &out, void *languageContext) const;

    // ---- repositories ----
    void SetRepository(CRecordNode *repository, bool commit);
    void RemoveRepositoryLinks(bool commit);

    // ---- source-data fields ----
    CDataNode *FindDataFieldByKey(const QString &key) const;
    CDataNode *FindDataField(const QString &name, int kind) const;
    // The source-data field (a CSdFieldNode) with that code (any case) and
    // kind; null if none (model/records/srtrec.cpp).
    CDataNode *FindSourceDataField(const QString &code, int kind) const;

    // ---- lists and search ----
    static int CountSources();
    static CSrcRec *FindByTitle(const QString &text);
    int GetCitationCount() const;
    bool MatchesSearchText(const QStringList &words, int mode) const;
    bool MatchesFilter(const QString &title, const QString &templateText, const QString &typeText,
                       bool bothTitles, int matchMode) const;
    int GetMatchScore(const CRecordNode *other, void *context) const override;

    bool WriteGedcom(GedcomStream &stream, int level) const override;

private:
    QString TemplateFormat(int typeId, int genericIndex) const;
};
