#include "model/gedcom/gedcomexport.h"

#include "core/utfile.h"
#include "model/stream/charset.h"
#include "model/records/recordexportoptions.h"
#include "model/stream/gedcomstream.h"
#include "model/gedcom/gedcomwriter.h"

#include <QStringList>

#include <exception>

namespace {

GedcomExportState &State()
{
    static GedcomExportState state;
    return state;
}

// Sets the export state (and the record and note writers' switches) for one
// export; restores them on every exit.
class ExportScope
{
public:
    explicit ExportScope(const GedcomExportSettings &s) : m_records(MakeRecordOptions(s))
    {
        GedcomExportState &st = State();
        st = GedcomExportState();
        st.running = true;
        st.conversionsActive = true;
        st.fileTagSetting = s.fileTagSetting;
        st.pathSetting = s.pathSetting;
        st.excludePrivate = s.excludePrivateNotes;
        st.plainText = s.notesToPlainText;
        st.markedOnly = s.markedOnly;
        st.mediaRecordsOption = s.mediaRecordsOption;
        st.sourceRecordsOption = s.sourceRecordsOption;
        st.oldMediaLayout = s.oldMediaLayout;
    }
    ~ExportScope()
    {
        const qint64 unmappable = State().unmappable;
        State() = GedcomExportState();
        State().unmappable = unmappable;
    }

private:
    static RecordExportOptions MakeRecordOptions(const GedcomExportSettings &s)
    {
        RecordExportOptions o;
        o.running = true;
        o.rewriting = true;
        o.conversionsActive = true;
        o.fileTagSetting = s.fileTagSetting;
        o.pathSetting = s.pathSetting;
        o.excludePrivateNotes = s.excludePrivateNotes;
        o.notesToPlainText = s.notesToPlainText;
        o.oldMediaLayout = s.oldMediaLayout;
        o.mediaRecordsOption = s.mediaRecordsOption;
        o.sourceRecordsOption = s.sourceRecordsOption;
        return o;
    }

    RecordExportScope m_records;   // the record and note writers' switches
};

struct Key
{
    const char *name;
    int GedcomExportSettings::*intField;
    bool GedcomExportSettings::*boolField;
    int min, max;
};

const Key kKeys[] = {
    {"Format", &GedcomExportSettings::formatIndex, nullptr, 0, 8},
    {"ExcludePrivateNotes", nullptr, &GedcomExportSettings::excludePrivateNotes, 0, 1},
    {"NotesToPlainText", nullptr, &GedcomExportSettings::notesToPlainText, 0, 1},
    {"MediaRecords", &GedcomExportSettings::mediaRecordsOption, nullptr, 0, 2},
    {"SourceRecords", &GedcomExportSettings::sourceRecordsOption, nullptr, 0, 2},
    {"FileTag", &GedcomExportSettings::fileTagSetting, nullptr, 0, 2},
    {"Paths", &GedcomExportSettings::pathSetting, nullptr, 0, 1},
    {"MarkedOnly", nullptr, &GedcomExportSettings::markedOnly, 0, 1},
    {"OldMediaLayout", nullptr, &GedcomExportSettings::oldMediaLayout, 0, 1},
};

} // namespace

const GedcomExportState &GetGedcomExportState()
{
    return State();
}

QString GedcomExportSettings::ToText() const
{
    QString out;
    for (const Key &k : kKeys) {
        const int v = k.intField ? this->*k.intField : int(this->*k.boolField);
        out += QStringLiteral("%1=%2\n").arg(QLatin1String(k.name)).arg(v);
    }
    return out;
}

GedcomExportSettings GedcomExportSettings::FromText(const QString &text)
{
    GedcomExportSettings s;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed();
        bool ok = false;
        const int v = line.mid(eq + 1).trimmed().toInt(&ok);
        for (const Key &k : kKeys) {
            if (name != QLatin1String(k.name))
                continue;
            if (!ok || v < k.min || v > k.max)
                break;
            if (k.intField)
                s.*k.intField = v;
            else
                s.*k.boolField = v != 0;
        }
    }
    return s;
}

int ExportGedcomFile(const QString &path, const GedcomExportSettings &settings, bool *internalError, QString *error)
{
    if (internalError)
        *internalError = false;
    GedcomWriteSettings ws;
    if (!gedcomExportFormat(settings.formatIndex, &ws.charset, &ws.withBom)) {
        if (error)
            *error = QStringLiteral("Unknown export format %1.").arg(settings.formatIndex);
        return int(UtFileErrorCause::Generic);
    }
    ws.realPath = path;
    ws.markedOnly = settings.markedOnly;
    GedcomStream stream;
    QString why;
    if (!stream.openWrite(path, ws.charset, ws.withBom, &why)) {
        if (error)
            *error = why;
        return int(UtFileErrorCause::AccessDenied);
    }
    bool ok = false;
    {
        ExportScope scope(settings);
        ok = WriteGedcomTreeCaught(stream, ws, &why, internalError);
        State().unmappable = stream.unmappableCount();
    }
    return FinishGedcomWrite(stream, ok, why, error);
}
