#pragma once

// What the importers of other programs' databases share: the progress of a
// run without a window, the walk over a table's rows a page at a time, and
// the joining of texts into a note field.

#include "import/db/adodb.h"
#include "import/importdispatch.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"

// Shows nothing and is never cancelled: an import run without a window.
class CQuietImportProgress final : public CImportProgress
{
public:
    void SetStepText(const QString &, bool, int, int) override {}
    void SetTotal(int) override {}
    void StepIt() override {}
    bool PumpMessages() override { return true; }
    bool IsCancelled() const override { return false; }
};

// Calls act for every row of the record set, read pageSize rows a page; with
// stepBar the bar's total is the row count and it steps once a row. False as
// soon as Cancel was pressed.
template <typename Act>
bool ImportWalkRows(CADORecordset &rows, int pageSize, CImportProgress &progress, bool stepBar, Act act)
{
    if (stepBar)
        progress.SetTotal(rows.GetRecordCount());
    rows.SetPageSize(pageSize);
    const int pages = rows.PageCount();
    for (int page = 1; page <= pages; ++page) {
        rows.SetAbsolutePage(page);
        for (int i = 0; i < rows.PageSize() && !rows.IsEOF(); ++i) {
            act();
            rows.MoveNext();
            if (stepBar)
                progress.StepIt();
            if (progress.IsCancelled())
                return false;
        }
    }
    return true;
}

// Appends prefix and text to the node's note field of type typeId (made when
// missing), a blank line after what the note held: the project's line break
// is "\n", so a blank line is "\n\n".
inline void ImportAppendNote(CDataNode *node, int typeId, const QString &prefix, const QString &text)
{
    if (!node)
        return;
    CDataNode *note = node->FindChild(typeId);
    if (!note)
        note = node->AddChildOfType(typeId);
    if (!note)
        return;
    QString value;
    note->GetText(value);
    if (!value.isEmpty())
        value += QStringLiteral("\n\n");
    value += prefix;
    value += text;
    note->SetTextValue(value);
}

// The small readers every importer's rows go through.
namespace ImportRows {

// A new record of the kind at the end of its list.
inline CDataNode *newRecord(RecordKind kind)
{
    CDataNode *root = CDataNode::GetRecordRoot(int(kind));
    return root ? root->AddChild() : nullptr;
}

// A column's text without surrounding blanks; a column's number.
inline QString text(const CADORecordset &rows, const char *column)
{
    return rows.GetText(QString::fromLatin1(column)).trimmed();
}

inline int number(const CADORecordset &rows, const char *column) { return rows.GetInt(QString::fromLatin1(column)); }

// A new field of the type holding the text; nothing for an empty text.
inline CDataNode *setChildText(CDataNode *node, int typeId, const QString &value)
{
    if (!node || value.isEmpty())
        return nullptr;
    CDataNode *child = node->AddChildOfType(typeId);
    if (child)
        child->SetTextValue(value);
    return child;
}

} // namespace ImportRows
