#pragma once

// CKwtLinkRewriter: copies markup from one value into another while making
// every record and citation link anew in the target's table, so that
// appended tags never collide with the target's own ids. The same scanner
// turns link ids into record id codes ("<rec=\"I12\",...>", the stored form
// of book texts) and back.
//
// A short-lived object on the caller's stack. Markup it cannot read (a tag
// without ">", a broken parameter) is copied as it is; it reports no errors.
// UI thread only.

#include "richtext/richlink.h"

#include <QString>

class CDataNode;

class CKwtLinkRewriter
{
public:
    // target: the table the new links go into; null for record-code output.
    explicit CKwtLinkRewriter(CRichLinkTable *target) : m_target(target) {}

    // Source record-link tags name records by id code.
    void SetRecordCodeInput(bool on) { m_recordCodeInput = on; }

    // Rewrites source (markup when sourceIsMarkup, with its links) into
    // targetText, appended or in place of it. Without append the target's
    // links are cleared (its markup flag kept). A plain target that receives
    // markup is made rich first.
    void Rewrite(QString &targetText, const QString &source, const CRichLinkTable *sourceLinks, bool sourceIsMarkup,
                 bool keepPrivate, bool unwrapPrivate, bool keepCitations, bool append);
    // The source is a rich-text field's text and the links below it.
    void RewriteFromNode(QString &targetText, const CDataNode *node, bool keepPrivate, bool unwrapPrivate,
                         bool keepCitations, bool append);

    // A paragraph after the first was written (outside private text, unless
    // private text was kept).
    bool SeveralParagraphs() const { return m_severalParagraphs; }

private:
    void Scan(const QString &source);
    // A "<rec=" or "<cit=" tag at pos; false when it is to be copied as it is.
    bool RewriteRecTag(const QString &source, qsizetype pos, qsizetype *end);
    bool RewriteCitTag(const QString &source, qsizetype pos, qsizetype *end);
    bool Writing() const { return !m_inPrivate || m_keepPrivate; }

    CRichLinkTable *m_target = nullptr;   // not owned
    CRichLinkTable m_source;              // copy of the source's links
    QString m_out;
    bool m_recordCodeInput = false;
    bool m_inPrivate = false;
    bool m_severalParagraphs = false;
    bool m_keepPrivate = true;
    bool m_unwrapPrivate = false;
    bool m_keepCitations = true;
};
