#pragma once

// Value nodes of media items and the remaining simple values: the stored path
// of a media file (CFileNode), its format word (CFormatNode), keywords
// (CKeywordsNode), whole numbers (CNumberNode, and CAutoTitleNode, the title
// marker of a source), rectangles such as a frame of a picture (CRectNode), and
// the media link that holds its own file inside a record (CObjNode).
//
// The file, format and rectangle nodes keep the media item that owns them
// informed when they change (CMediaObject::OnFileChanged), so that cached
// pictures and frames follow. Nodes are made by the node factory
// (RegisterFileNodeClasses) and owned by the record tree. UI thread only.

#include "core/geometry.h"
#include "model/records/mediaobject.h"
#include "model/tree/recordnode.h"
#include "model/values/valuenode.h"

#include <QStringList>

// Registers the classes of this file and of the note, media, source, place,
// repository, research-note and source-template records with the node factory under the schema's class names. Safe to call twice.
void RegisterFileNodeClasses();

class CFileNode : public CEditNode
{
public:
    CFileNode() = default;
    explicit CFileNode(const CTypeNode *type) : CEditNode(type) {}
    const char *GetClassName() const override { return "CFileNode"; }

    bool SetText(const QString &text) override { return CEditNode::SetText(text); }
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
    void MarkChanged() override;
    void MarkChangedNoStamp() override;
    bool WriteGedcom(GedcomStream &stream, int level) const override;

private:
    void InformMediaItem();
};

class CFormatNode : public CEditNode
{
public:
    CFormatNode() = default;
    explicit CFormatNode(const CTypeNode *type) : CEditNode(type) {}
    const char *GetClassName() const override { return "CFormatNode"; }

    // Stores the word lower-cased and trimmed, through the edit bracket, when
    // it differs.
    void SetFormat(const QString &format);
    bool SetFromGedcomValue(const QString &value) override;
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
    void MarkChanged() override;
    void MarkChangedNoStamp() override;

private:
    void InformMediaItem();
};

class CKeywordsNode : public CEditNode
{
public:
    CKeywordsNode() = default;
    explicit CKeywordsNode(const CTypeNode *type) : CEditNode(type) {}
    const char *GetClassName() const override { return "CKeywordsNode"; }

    // The keywords of a text: comma fields of at most 40 characters, empty ones
    // and exact repeats dropped, in first-seen order.
    static QStringList ParseKeywords(const QString &text);
    QStringList GetKeywordList() const { return ParseKeywords(GetValue()); }
    bool AddKeyword(const QString &keyword);
    bool RemoveKeyword(const QString &keyword);
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
};

class CNumberNode : public CDataNode
{
public:
    CNumberNode() = default;
    explicit CNumberNode(const CTypeNode *type) : CDataNode(type) {}
    const char *GetClassName() const override { return "CNumberNode"; }

    bool HasValue() const { return !m_noValue; }
    int GetNumber() const { return m_number; }
    // Stores both through the edit bracket when either differs.
    bool SetValue(int number, bool noValue);
    // Text to number: leading blanks and tabs skipped; a digit must follow
    // (so "-3" gives no value).
    static bool ParseNumber(const QString &text, int *number);

    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
    bool IsEmpty() const override { return m_noValue; }
    int GetDisplayText(QString &out, int mode = 0) const override;
    bool SetFromGedcomValue(const QString &value) override;
    bool CopyValueFrom(const CDataNode *other) override;
    int CompareText(const CDataNode *other, int flags = 0) const override;
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override;
    bool GetValueElement(CJsonObject &out) const override;
    bool SetValueElement(const CJsonObject &in) override;
    bool ClearValue() override { return SetValue(0, true); }
    bool WriteGedcom(GedcomStream &stream, int level) const override;

protected:
    // The value text written after the tag (the number, or nothing).
    virtual QString ValueText() const;

    bool m_noValue = true;
    int m_number = 0;
};

// The marker under a source title: absent or empty means the title is made
// automatically; 0 means typed by hand. It carries a sub-kind byte besides the
// number (an older form used value 2 with sub-kind 0), written "value,subkind"
// when the sub-kind is not 0.
class CAutoTitleNode : public CNumberNode
{
public:
    CAutoTitleNode() = default;
    explicit CAutoTitleNode(const CTypeNode *type) : CNumberNode(type) {}
    const char *GetClassName() const override { return "CAutoTitleNode"; }

    int GetSubKind() const { return m_subKind; }
    void AssignSubKind(int subKind) { m_subKind = quint8(subKind); }
    bool SetFromGedcomValue(const QString &value) override;
    bool CopyValueFrom(const CDataNode *other) override;

protected:
    QString ValueText() const override;

private:
    quint8 m_subKind = 0;
};

class CRectNode : public CDataNode
{
public:
    CRectNode() = default;
    explicit CRectNode(const CTypeNode *type) : CDataNode(type) {}
    const char *GetClassName() const override { return "CRectNode"; }

    const Rect &GetRect() const { return m_rect; }
    // The text form "{top,left,bottom,right}".
    static QString RectToText(const Rect &rect);
    // Reads the text form; false (rect emptied) unless four numbers follow "{".
    static bool ParseRect(const QString &text, Rect &rect);

    // Stores the rectangle through the edit bracket when it differs; a frame
    // rectangle of a media record moves its frame along.
    void SetRect(const Rect &rect);
    // Reads the text form through the edit bracket (also when it is unchanged).
    void SetFromText(const QString &text);

    bool LoadEditor(CDataCtl *, bool, bool) override { return false; }
    bool IsEmpty() const override { return false; }
    int GetDisplayText(QString &out, int mode = 0) const override;
    bool SetFromGedcomValue(const QString &value) override;
    bool CopyValueFrom(const CDataNode *other) override;
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override;
    bool GetValueElement(CJsonObject &out) const override;
    bool SetValueElement(const CJsonObject &in) override;
    bool WriteGedcom(GedcomStream &stream, int level) const override;

private:
    void Assign(const Rect &rect);
    Rect m_rect;
};

// A media item held inside a record (its file, title and note are sub-fields).
class CObjNode : public CComplexNode, public CMediaObject
{
public:
    CObjNode();
    explicit CObjNode(const CTypeNode *type);
    ~CObjNode() override;
    const char *GetClassName() const override { return "CObjNode"; }

    int GetDisplayText(QString &out, int mode = 0) const override;
    bool CopyValueFrom(const CDataNode *) override { return false; }
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override;
    // The tag line alone (the value lies in the sub-fields), then the sub-fields.
    bool WriteGedcom(GedcomStream &stream, int level) const override;

    // CMediaObject
    QString GetEmbeddedDataPath() const override;
    bool IsFileChanged() const override;
    QString GetStoredPath() const override;
    void OnFileChanged(bool reload) override;
    // Gives the first file sub-field the path (adding one when missing).
    void SetStoredPath(const QString &path);
};
