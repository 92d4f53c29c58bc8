#pragma once

// The whole record tree as text: every record of every kind that is not
// deleted, with its id, and every field below it with its type and text.
// Undoing a command must give back exactly the text taken before it.

#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"

#include <QString>

namespace PropBoxTest {

inline void DumpFields(const CDataNode *node, int level, QString &out)
{
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        QString text;
        c->GetText(text);
        out += QString(level * 2, u' ') + QString::number(c->GetTypeId()) + u' ' + text + u'\n';
        DumpFields(c, level + 1, out);
    }
}

inline QString DumpWholeTree()
{
    QString out;
    for (int kind = 0; kind < kRecordKindCount; ++kind) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            if (r->IsDeleted())
                continue;
            const auto *rec = dynamic_cast<const CRecordNode *>(r);
            out += QStringLiteral("record %1 %2\n").arg(kind).arg(rec ? rec->GetRecordId() : -1);
            DumpFields(r, 1, out);
        }
    }
    return out;
}

} // namespace PropBoxTest
