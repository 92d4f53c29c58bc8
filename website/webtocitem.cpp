#include "website/webtocitem.h"

#include "website/webbinary.h"

#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"

static const QLatin1String kWebCustomSuffix(" (custom)");

CWebTocItem *CWebTocItem::Create(int kind)
{
    switch (kind) {
    case kStandardReport:
    case kCustomReport:
    case kPluginReport:
        return new CWebTocRpt(kind);
    case kPicture:
        return new CWebTocPic;
    case kInternalLink:
        return new CWebTocInt;
    case kExternalLink:
        return new CWebTocExt;
    case kDownload:
        return new CWebTocDnl;
    case kIndex:
        return new CWebTocIndex;
    default:
        return nullptr;
    }
}

void CWebTocItem::Read(CWebBinReader &, int) {}
void CWebTocItem::Write(CWebBinWriter &) const {}

// ---- reports ----

void CWebTocRpt::Read(CWebBinReader &in, int version)
{
    entryText = in.String();
    reportName = in.String();
    in.Bool();   // written 0, carries nothing
    if (version >= 9) {
        reportType = in.Int();
        optionsText = in.String();
    } else {
        reportType = -1;
        optionsText.clear();
    }
    recordKind = in.Int();
    const qint32 n = in.Int();
    if (n < 0 || n > 10'000'000) {
        in.Fail();
        return;
    }
    recordCount = n;
    recordIds.clear();
    for (qint32 i = 0; i < n && !in.Failed(); ++i)
        recordIds.append(in.Int());
}

void CWebTocRpt::Write(CWebBinWriter &out) const
{
    out.String(entryText);
    out.String(reportName);
    out.Byte(0);
    out.Int(reportType);
    out.String(optionsText);
    out.Int(recordKind);
    out.Int(qint32(recordIds.size()));
    for (int id : recordIds)
        out.Int(id);
}

int CWebTocRpt::LocationKind() const
{
    return kind == kCustomReport ? 1 : kind == kPluginReport ? 2 : 0;
}

QString CWebTocRpt::DefinitionName() const
{
    QString name = reportName;
    if (LocationKind() != 0 && name.endsWith(kWebCustomSuffix, Qt::CaseInsensitive))
        name.chop(kWebCustomSuffix.size());
    return name;
}

CNewReport *CWebTocRpt::CreateReport(QString &error) const
{
    CNewReport *report = OpenReport(DefinitionName(), LocationKind(), error);
    if (!report)
        return nullptr;
    // The options chosen for this item (its dialog's "Options..."); without
    // them the definition's stored ones.
    if (!optionsText.isEmpty())
        report->options.FromText(optionsText);
    if (report->recordKind != -1 && report->recordKind == recordKind) {
        report->DeleteEntries();
        for (int id : recordIds) {
            if (CRecordNode *record = FindRecordById(recordKind, id))
                report->AppendEntry(new CNewRptEntry(CNewRptEntry::kSubject, record));
        }
    }
    return report;
}

void CWebTocRpt::UpdateFromReport(const CNewReport &report)
{
    recordIds.clear();
    for (int i = 0; i < report.EntryCount(); ++i) {
        const CNewRptEntry *entry = report.Entry(i);
        if (entry && entry->kind == CNewRptEntry::kSubject && entry->record)
            recordIds.append(entry->record->GetRecordId());
    }
    recordCount = int(recordIds.size());
}

// ---- pictures, links, downloads, index ----

void CWebTocPic::Read(CWebBinReader &in, int version)
{
    entryText = in.String();
    picture = in.String();
    title = in.String();
    caption = in.String();
    if (version >= 3) {
        sizeMode = in.Int();
        width = in.Int();
        height = in.Int();
    } else {
        sizeMode = 1;
        width = 0;
        height = 0;
    }
}

void CWebTocPic::Write(CWebBinWriter &out) const
{
    out.String(entryText);
    out.String(picture);
    out.String(title);
    out.String(caption);
    out.Int(sizeMode);
    out.Int(width);
    out.Int(height);
}

void CWebTocInt::Read(CWebBinReader &in, int)
{
    entryText = in.String();
    recordId = in.Int();
}

void CWebTocInt::Write(CWebBinWriter &out) const
{
    out.String(entryText);
    out.Int(recordId);
}

void CWebTocExt::Read(CWebBinReader &in, int)
{
    entryText = in.String();
    address = in.String();
}

void CWebTocExt::Write(CWebBinWriter &out) const
{
    out.String(entryText);
    out.String(address);
}

void CWebTocDnl::Read(CWebBinReader &in, int)
{
    entryText = in.String();
    path = in.String();
}

void CWebTocDnl::Write(CWebBinWriter &out) const
{
    out.String(entryText);
    out.String(path);
}

void CWebTocIndex::Read(CWebBinReader &, int)
{
    entryText = QStringLiteral("Index");
}

void CWebTocIndex::Write(CWebBinWriter &) const {}
