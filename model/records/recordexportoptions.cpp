#include "model/records/recordexportoptions.h"

#include "model/gedcom/gedcomexport.h"
#include "model/records/noterec.h"
#include "model/values/textnode.h"

RecordExportOptions &GetRecordExportOptions()
{
    static RecordExportOptions options;
    return options;
}

RecordExportScope::RecordExportScope(const RecordExportOptions &options)
{
    GetRecordExportOptions() = options;
    GetRecordExportOptions().running = true;
    // The long-text splitter reads its own switch.
    CEditMultiNode::exportExcludesPrivate = options.rewriting && options.excludePrivateNotes;
    CEditRichNode::exportPlainText = options.rewriting && options.notesToPlainText;
}

RecordExportScope::~RecordExportScope()
{
    GetRecordExportOptions() = RecordExportOptions();
    CEditMultiNode::exportExcludesPrivate = false;
    CEditRichNode::exportPlainText = false;
}

RecordExportOptions CurrentRecordExportOptions()
{
    const RecordExportOptions &own = GetRecordExportOptions();
    if (own.running)
        return own;
    const GedcomExportState &state = GetGedcomExportState();
    RecordExportOptions o;
    if (!state.running)
        return o;
    o.running = true;
    // The exporter rewrites whenever it runs.
    o.rewriting = true;
    o.conversionsActive = state.conversionsActive;
    o.fileTagSetting = state.fileTagSetting;
    o.pathSetting = state.pathSetting;
    o.excludePrivateNotes = state.excludePrivate;
    o.notesToPlainText = state.plainText;
    o.oldMediaLayout = state.oldMediaLayout;
    o.mediaRecordsOption = state.mediaRecordsOption;
    o.sourceRecordsOption = state.sourceRecordsOption;
    return o;
}
