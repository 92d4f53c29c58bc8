// The Query kind's service: a Query Window (a reusable one when the
// preferences say so), on a query by name, or on the list of a source
// record's citations; a running query cancelled.

#include "query/ui/queryui.h"
#include "model/schema/schematypeids.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/schema/schema.h"
#include "model/tree/recordnode.h"
#include "query/qkquery.h"
#include "query/qkresultset.h"
#include "query/ui/querysubview.h"
#include "richtext/richtext.h"
#include "sources/citationforms.h"
#include "ui/commands/commandregistry.h"
#include "ui/picturestrips.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <functional>
#include <memory>

namespace {

CSubView *openQueryWindow(CWorkspaceHost &host)
{
    return host.OpenWindow(SubViewKind::Query, host.ReusesWindows(SubViewKind::Query), false);
}

// Every node of the subtree, depth first.
void walkTree(CDataNode *node, const std::function<void(CDataNode *)> &visit)
{
    for (CDataNode *child = node ? node->GetFirstChild() : nullptr; child; child = child->GetNextSibling()) {
        visit(child);
        walkTree(child, visit);
    }
}

CRecordNode *recordOf(CDataNode *node)
{
    while (node && !node->IsRecord())
        node = node->GetParent();
    return static_cast<CRecordNode *>(node);
}

// Every citation of the source record as a result list; null (the user
// told) when there is none.
std::unique_ptr<CQkResultSet> sourceCitations(CWorkspaceHost &host, CRecordNode *source)
{
    QList<CDataNode *> citations;
    for (int kind = 0; kind < 12; ++kind)
        walkTree(CDataNode::GetRecordRoot(kind), [&](CDataNode *node) {
            if (node->GetTypeId() == TypeId::SOUR && node->GetLinkedRecord() == source &&
                node != CDataNode::GetAutoCitation())
                citations.append(node);
        });
    if (citations.isEmpty()) {
        UtMessageBox(host.MainWindow(), QStringLiteral("No citations found for this Source record"));
        return nullptr;
    }
    auto set = std::make_unique<CQkResultSet>();
    auto addColumn = [&set](const char *heading, int type, int width) {
        auto *column = new CQkResultSetColumn;
        column->heading = QString::fromLatin1(heading);
        column->SetType(type);
        column->width = width;
        set->AddColumn(column);
        return column;
    };
    CQkResultSetColumn *item = addColumn("Item", CQkResultSetColumn::Items, 180);
    CQkResultSetColumn *type = addColumn("Type", CQkResultSetColumn::Texts, 75);
    CQkResultSetColumn *record = addColumn("Record", CQkResultSetColumn::Items, 180);
    CQkResultSetColumn *recordType = addColumn("Record Type", CQkResultSetColumn::Texts, 60);
    CQkResultSetColumn *recordId = addColumn("Record Id", CQkResultSetColumn::Integers, 40);
    CQkResultSetColumn *citation = addColumn("Citation (Link to Source Record)", CQkResultSetColumn::Items, 180);
    CQkResultSetColumn *footnote = addColumn("Citation (Footnote Text)", CQkResultSetColumn::Texts, 460);
    for (CDataNode *node : citations) {
        CDataNode *holder = node->GetParent();
        CRecordNode *owner = recordOf(node);
        item->AddItem(holder);
        type->AddText(holder ? holder->GetTypeLabel() : QString());
        record->AddItem(owner);
        recordType->AddText(owner ? GetRecordKindName(owner->GetRecordKind(), false, true) : QString());
        recordId->AddInteger(owner ? owner->GetRecordId() : 0, owner == nullptr);
        citation->AddItem(node);
        // The footnote as the citation is formatted, in plain text.
        QString text;
        if (GetCitationFootnoteText(node, false, text))
            text = CRichText(text, true).GetPlainText().trimmed();
        footnote->AddText(text);
    }
    for (int i = 0; i < set->ColumnCount(); ++i)
        if (set->GetColumn(i)->ValueCount() != citations.size())
            return nullptr;
    QString title;
    source->GetDisplayText(title, 0);
    if (title.isEmpty())
        title = QStringLiteral("[untitled]");
    title += QStringLiteral(" [%1]").arg(source->GetRecordId());
    set->title = QStringLiteral("Citation List for Source \"%1\"").arg(title);
    set->destination = 0;
    return set;
}

} // namespace

void RegisterQueryWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::Query, [](const CWindowRequest &request) {
        CWorkspaceHost *host = WorkspaceHost();
        if (!host)
            return;
        switch (request.verb) {
        case WindowVerb::Open: request.window = openQueryWindow(*host); break;
        case WindowVerb::ShowQuery: {
            // A query to run asks its prompts before any window opens or
            // changes: its record prompts start from the current record, and
            // Cancel opens nothing.
            std::unique_ptr<CQkQuery> prepared;
            if (request.run && !request.name.isEmpty()) {
                QString error;
                prepared.reset(LoadQuery(request.name, request.number == 1, error));
                if (!prepared) {
                    UtMessageBox(host->MainWindow(), error.isEmpty()
                                                         ? QStringLiteral("Cannot open query \"%1\"").arg(request.name)
                                                         : error);
                    break;
                }
                if (!prepared->PrepareRun(false, false, host->CurrentRecord()))
                    break;
            }
            request.window = openQueryWindow(*host);
            if (request.window && request.window->GetViewKind() == SubViewKind::Query && !request.name.isEmpty()) {
                CSubViewOpenRequest open;
                open.action = CSubViewOpenRequest::Query;
                open.name = request.name;
                open.location = request.number == 1 ? CSubViewOpenRequest::Location::Custom
                                                     : CSubViewOpenRequest::Location::Standard;
                open.run = request.run;
                open.query = prepared.release();
                request.window->OpenRequest(open);
            }
            break;
        }
        case WindowVerb::ShowCitations: {
            CRecordNode *source = request.record.Get();
            if (!source)
                break;
            std::unique_ptr<CQkResultSet> set = sourceCitations(*host, source);
            if (!set)
                break;
            request.window = openQueryWindow(*host);
            if (request.window && request.window->GetViewKind() == SubViewKind::Query) {
                CSubViewOpenRequest open;
                open.action = CSubViewOpenRequest::ResultSet;
                open.name = set->title;
                open.resultSet = set.release();
                request.window->OpenRequest(open);
            }
            break;
        }
        case WindowVerb::CancelRun:
            // Closing the project or the program waits for a running query.
            for (CSubView *window = host->NextWindow(SubViewKind::Query, nullptr); window;
                 window = host->NextWindow(SubViewKind::Query, window))
                if (auto *sub = dynamic_cast<CQuerySubView *>(window))
                    if (sub->Window()->QueryBar()->CancelRunThen(request.then)) {
                        request.done = true;
                        break;
                    }
            break;
        default: break;
        }
    });

    // No menu or tool bar of its own: only its picture in the navigation bar.
    CWindowMode mode;
    mode.picture = WindowKindsPicture::Query;
    mode.windowName = QStringLiteral("the Query Window");
    registry.AddWindowMode(SubViewKind::Query, mode);
}
