#pragma once

// CKwtToText: scans a markup text once and either writes its plain-text
// rendering or searches that rendering for a pattern, reporting where the
// match lies in the markup (so that search and replace can keep the tags,
// see ExtractKwtTags).
//
// Plain rendering: formatting tags vanish, citations leave no trace, record
// links show their display text, web links their text, bullets "  • ", table
// cells are separated by " • " and every row starts on a new line; a line
// break inside a cell becomes two blanks.
//
// On the caller's stack; UI thread only.

#include <QString>

#include <memory>
#include <vector>

class CDataNode;
class CRichLinkTable;
class CRichText;

class CKwtToText
{
public:
    CKwtToText();
    ~CKwtToText();
    CKwtToText(const CKwtToText &) = delete;
    CKwtToText &operator=(const CKwtToText &) = delete;

    // Search mode. Without matchCase the comparison ignores case.
    void SetSearch(const QString &pattern, bool matchCase, bool wholeWord);
    // Writes at most capacity - 1 characters, then stops (a display text that
    // only needs the start of a long note).
    void SetFixedCapacity(int capacity) { m_capacity = capacity; }
    // The link table of the text (not owned); without one, a table is loaded
    // from the node when a record link needs it.
    void SetLinks(const CRichLinkTable *links) { m_links = links; }

    // Scans markup. False, doing nothing, without a node and without a table.
    bool Convert(const QString &markup, const CDataNode *node);
    // Scans a value with its own table (plain values give their text).
    bool ConvertRichText(const CRichText &value);

    const QString &Output() const { return m_out; }

    // Search state: the caller sets searchFrom (markup offset) before a scan.
    int searchFrom = 0;
    bool stop = false;
    bool found = false;
    int matchStart = 0;       // markup offset of the first matched character
    int matchEnd = 0;         // markup offset after the last matched character
    int matchPlainStart = 0;  // plain-rendering position of the first matched character

private:
    enum class End { Text, Break, Cell, Row };
    void Scan();
    void Table(qsizetype &pos, int depth);
    End ParagraphText(qsizetype &pos, bool inCell);
    void Prefix(qsizetype &pos, bool *table);
    bool RecLink(qsizetype &pos);
    bool WebLink(qsizetype &pos);
    void Write(QStringView text, qsizetype markupOffset);
    void Inserted(QStringView text);
    void MatchChar(QChar c, qsizetype offset);
    const CRichLinkTable *Links();

    QString m_markup;
    const CDataNode *m_node = nullptr;          // not owned
    const CRichLinkTable *m_links = nullptr;    // not owned, or m_ownLinks
    std::unique_ptr<CRichLinkTable> m_ownLinks; // loaded from the node
    QString m_out;
    int m_capacity = 0;   // 0: grows
    int m_plainPos = 0;
    bool m_search = false;
    bool m_matchCase = false;
    bool m_wholeWord = false;
    QString m_pattern;
    std::vector<int> m_fail;
    int m_matched = 0;
    QChar m_previous;
    std::vector<int> m_offsets, m_plains;
    std::vector<QChar> m_prevs;
};

// The tags that begin in [start, end) of the markup, concatenated ("<" to ">",
// a backslash inside a tag kept with the next character, a tag cut by end kept
// as far as it goes). Empty for an empty or out-of-range range.
void ExtractKwtTags(const QString &markup, int start, int end, QString &out);
// KwtEncode applied to the text.
void KwtEncodeString(QString &text);
