#include "diagram/ui/chartfile.h"
#include "document/printsettings.h"

#include "core/stdiofile.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rtrecords.h"
#include "diagram/engine/rtboxsize.h"
#include "diagram/options/boxfeatures.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaths.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreefiles.h"
#include "diagram/ui/reltreecommands.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> g_lastRouteId{0};

// Record kinds of the root ids.
constexpr int kIndividualKind = 0;
constexpr int kFamilyKind = 1;

// The print settings block: a counted string then thirteen 32-bit values.
constexpr int kPrintSettingsValues = 13;

// The record of an id read from a file; none for 0, a missing or a deleted one.
CIndRec *individualById(quint32 id)
{
    auto *p = id ? dynamic_cast<CIndRec *>(FindRecordById(kIndividualKind, int(id))) : nullptr;
    return p && !p->IsDeleted() ? p : nullptr;
}

CFamRec *familyById(quint32 id)
{
    auto *f = id ? dynamic_cast<CFamRec *>(FindRecordById(kFamilyKind, int(id))) : nullptr;
    return f && !f->IsDeleted() ? f : nullptr;
}

quint32 recordId(const CRecordNode *record)
{
    return record && !record->IsDeleted() ? quint32(std::max(0, record->GetRecordId())) : 0;
}

// A count read from a file that must leave at least `each` bytes per entry.
quint32 readCount(CUtStdioFile &file, qint64 each)
{
    const quint32 count = file.ReadUInt32();
    if (each > 0 && qint64(count) > file.BytesLeft() / each)
        throw -1;
    return count;
}

// While the view builds, its boxes measure.
struct MeasurerScope
{
    explicit MeasurerScope(CRtBoxMeasurer *boxes) : previous(&GetRtBoxMeasurer()) { SetRtBoxMeasurer(boxes); }
    ~MeasurerScope() { SetRtBoxMeasurer(previous); }
    CRtBoxMeasurer *previous;
};

} // namespace

// ---------------------------------------------------------------------------
// Shared helpers

RtLayerStream::RtLayerStream(CUtStdioFile &file) : QDataStream(file.Device())
{
    setByteOrder(QDataStream::LittleEndian);
}

int RtReadChartHeader(CUtStdioFile &file, RtChartHeader *out)
{
    int version = 0;
    if (!file.ReadHeader(RtChartFile::kMagic, RtChartFile::kSignature, &version, kRtFileWideFrom)) {
        out->version = version;
        return 1;
    }
    out->version = version;
    if (version > kRtFileVersion)
        return 2;
    if (version < 1)
        return 1;
    file.ReadCountedString(&out->identity);
    file.ReadCountedString(&out->projectTitle);
    return 0;
}

bool ReadChartTitle(QWidget *parent, const QString &path, QString *title)
{
    title->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QFile device(path);
    if (!device.open(QIODevice::ReadOnly)) {
        UtMessageBox(parent, QString::fromLatin1(RtFileText::kUnableToRead) + QLatin1Char(' ') + device.errorString());
        return false;
    }
    CUtStdioFile file(&device);
    try {
        int version = 0;
        if (!file.ReadHeader(RtChartFile::kMagic, RtChartFile::kSignature, &version, kRtFileWideFrom)
            || version < 1) {
            UtMessageBox(parent, QString::fromLatin1(RtFileText::kNotChart));
            return false;
        }
        if (version > kRtFileVersion) {
            UtMessageBox(parent, QString::fromLatin1(RtFileText::kNewerChart));
            return false;
        }
        // The text's length is checked against what the file holds.
        file.ReadCountedString(title);
    } catch (...) {
        title->clear();
        const QString cause = device.error() != QFileDevice::NoError
                                  ? device.errorString()
                                  : QStringLiteral("The file ends before its header does.");
        UtMessageBox(parent, QString::fromLatin1(RtFileText::kUnableToOpenChart) + QLatin1Char(' ') + cause);
        return false;
    }
    return true;
}

bool RtReadWholeFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    if (f.size() > kRtFileMaxBytes) {
        *error = QStringLiteral("The file is too large.");
        return false;
    }
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *error = f.errorString();
        return false;
    }
    return true;
}

bool RtSaveBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("The folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QSaveFile file(path);
    // Unbuffered: a write that fails part-way (a full disk) is seen here;
    // through the buffer the failed flush would still be committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QStringList RtListFiles(const QString &folder, const QString &extension)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.") + extension}, QDir::Files))
        names << info.completeBaseName();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

int RtNextRouteId()
{
    return ++g_lastRouteId;
}

void RtKeepRouteIdAbove(int id)
{
    int last = g_lastRouteId.load();
    while (id > last && !g_lastRouteId.compare_exchange_weak(last, id)) {
    }
}

// ---------------------------------------------------------------------------
// Tree layers: the layer's base part, then the group record with every tree,
// set and box as the user left them.

CIndRec *RtMissingPersonPlaceholder()
{
    // One empty person for the whole program, never freed: boxes of charts
    // read while it was in use may point to it as long as they live. It is
    // marked deleted, so that nothing edits it or links records to it as
    // if it were in the file.
    static CIndRec *const placeholder = [] {
        auto *person = new CIndRec();
        person->SetFlag(kNodeDeleted);
        return person;
    }();
    return placeholder;
}

std::vector<const CTO_AccentSet *> CRelTreeFiles::OverrideSetList() const
{
    std::vector<const CTO_AccentSet *> list;
    list.reserve(m_view.BoxCommands().m_overrideSets.size());
    for (const OverrideSet &o : m_view.BoxCommands().m_overrideSets)
        list.push_back(o.set.get());
    return list;
}

void CRelTreeFiles::WriteTreeLayer(CUtStdioFile &file, const CRtTreeGroup &group) const
{
    const std::vector<const CTO_AccentSet *> sets = OverrideSetList();
    CRtRecordContext context;
    context.featureSets = &sets;
    RtLayerStream out(file);
    group.WriteBaseRecord(out);
    RtWriteGroupRecord(out, group, context);
    if (out.status() != QDataStream::Ok)
        throw 0;
}

std::unique_ptr<CRtTreeGroup> CRelTreeFiles::MakeTreeGroup()
{
    auto group = std::make_unique<CRtTreeGroup>(&m_view.m_opts, m_view.BoxCommands().EngineHost());
    group->personBoxes = m_view.m_boxes.get();
    group->showHiddenBoxes = m_view.BoxCommands().m_showHiddenBoxes;
    group->minBandHeight = m_view.BoxCommands().m_uniformRowHeight;
    group->routes = &m_view.Paths().m_routes;
    return group;
}

std::unique_ptr<CRtTreeGroup> CRelTreeFiles::BuildTreeGroup(CIndRec *person, CFamRec *family, bool fromFamily)
{
    MeasurerScope scope(m_view.m_boxes.get());
    auto group = MakeTreeGroup();
    bool built = false;
    if (fromFamily && family)
        built = group->BuildFromRoot(family, m_view.m_opts.ancGens, m_view.m_opts.descGens) != 0;
    else if (!fromFamily && person)
        built = group->BuildFromRootCouple(person, family, m_view.m_opts.ancGens, m_view.m_opts.descGens) != 0;
    return built ? std::move(group) : nullptr;
}

std::unique_ptr<CRtTreeGroup> CRelTreeFiles::ReadTreeLayer(CUtStdioFile &file, int version)
{
    MeasurerScope scope(m_view.m_boxes.get());
    const std::vector<const CTO_AccentSet *> sets = OverrideSetList();
    CRtRecordContext context;
    context.featureSets = &sets;
    // A set whose person was deleted since the chart was saved shows an
    // empty person instead of losing the tree.
    context.missingPerson = RtMissingPersonPlaceholder();
    auto group = MakeTreeGroup();
    RtLayerStream in(file);
    group->ReadBaseRecord(in, version);
    RtReadGroupRecord(in, version, *group, context);
    return group;
}

void CRelTreeFiles::CountOverrideReferences()
{
    for (OverrideSet &o : m_view.BoxCommands().m_overrideSets)
        o.references = 0;
    for (const auto &layer : m_view.m_layers) {
        if (layer->Kind() != kLayerTreeGroup)
            continue;
        for (const CRtTree *tree : static_cast<const CRtTreeGroup *>(layer.get())->treeList)
            tree->ForEachBox([this](const CRtNode *box) {
                if (!box->settings || !box->settings->ownFeatures)
                    return;
                for (OverrideSet &o : m_view.BoxCommands().m_overrideSets)
                    if (o.set.get() == box->settings->ownFeatures)
                        ++o.references;
            });
    }
}

// ---------------------------------------------------------------------------
// Writing

void CRelTreeView::SetCustomTypeName(const QString &name)
{
    m_customTypeName = name;
    emit titleChanged();
}

void CRelTreeFiles::WriteChartFile(CUtStdioFile &file, const QString &identity, const QString &projectTitle) const
{
    file.WriteHeader(RtChartFile::kMagic, RtChartFile::kSignature, kRtFileVersion);
    file.WriteCountedString(identity);
    file.WriteCountedString(projectTitle);
    file.WriteUInt32(quint32(m_view.m_logicalDpi));
    file.WriteByte(m_view.BoxCommands().m_showHiddenBoxes ? 1 : 0);
    file.WriteByte(m_view.Geometry().m_showPageBoundaries ? 1 : 0);
    file.WriteByte(m_view.Geometry().m_showPageNumbers ? 1 : 0);
    file.WriteByte(m_view.Geometry().m_avoidPageBoundaries ? 1 : 0);
    file.WriteInt32(m_view.BoxCommands().m_uniformRowHeight);
    file.WriteCountedString(m_view.m_customTypeName);
    if (m_printSettingsBlock.isEmpty()) {
        file.WriteCountedString(QString());
        for (int i = 0; i < kPrintSettingsValues; ++i)
            file.WriteUInt32(0);
    } else {
        file.Write(m_printSettingsBlock.constData(), m_printSettingsBlock.size());
    }
    m_view.m_opts.WriteBinary(file);
    file.WriteUInt32(m_view.m_builtFromCouple ? 0 : recordId(m_view.m_rootIndividual));
    file.WriteUInt32(recordId(m_view.m_rootFamily));
    file.WriteUInt32(quint32(m_view.Paths().m_routes.size()));
    {
        // Colours as 0x00bbggrr, as the group record's routes.
        RtLayerStream out(file);
        for (const CRtRoute &r : m_view.Paths().m_routes)
            RtWriteRoute(out, r);
        if (out.status() != QDataStream::Ok)
            throw 0;
    }
    file.WriteUInt32(quint32(m_view.BoxCommands().m_overrideSets.size()));
    for (const OverrideSet &o : m_view.BoxCommands().m_overrideSets)
        o.set->WriteBinary(file);
    // The user's own silhouettes go with the chart (the program's are
    // there wherever it is opened).
    file.WriteImage(m_view.BoxCommands().m_silhouetteMaleOwn && !m_view.BoxCommands().m_silhouetteMale.isNull() ? &m_view.BoxCommands().m_silhouetteMale : nullptr);
    file.WriteImage(m_view.BoxCommands().m_silhouetteFemaleOwn && !m_view.BoxCommands().m_silhouetteFemale.isNull() ? &m_view.BoxCommands().m_silhouetteFemale : nullptr);
    int mainIndex = -1;
    for (size_t i = 0; i < m_view.m_layers.size(); ++i)
        if (m_view.m_layers[i].get() == m_view.m_mainTree)
            mainIndex = int(i);
    file.WriteInt32(mainIndex);
    file.WriteUInt32(quint32(m_view.m_layers.size()));
    for (const auto &layer : m_view.m_layers) {
        file.WriteUInt32(quint32(layer->Kind()));
        if (layer->Kind() == kLayerTreeGroup) {
            WriteTreeLayer(file, *static_cast<const CRtTreeGroup *>(layer.get()));
        } else {
            RtLayerStream out(file);
            layer->WriteToFile(out);
            if (out.status() != QDataStream::Ok)
                throw 0;
        }
    }
    // The duplicate map: its groups with their colours (boxes are registered
    // again when the chart is built).
    {
        RtLayerStream out(file);
        if (m_view.BoxCommands().m_dupMap)
            m_view.BoxCommands().m_dupMap->Write(out, recordId);
        else
            CRtDupMap().Write(out, recordId);
        if (out.status() != QDataStream::Ok)
            throw 0;
    }
}

bool CRelTreeView::SaveChartFile(const QString &path, const QString &identity, const QString &projectTitle,
                                 QString *error)
{
    QByteArray bytes;
    try {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile file(&buffer);
        m_files->WriteChartFile(file, identity, projectTitle);
        if (!file.WriteOk()) {
            *error = QStringLiteral("The chart could not be written.");
            return false;
        }
    } catch (...) {
        *error = QStringLiteral("The chart could not be written.");
        return false;
    }
    if (!RtSaveBytes(path, bytes, error))
        return false;
    m_chartPath = path;
    m_edited = false;
    m_branchesToggled = false;
    emit titleChanged();
    return true;
}

// ---------------------------------------------------------------------------
// Reading

void CRelTreeView::ReadChartFile(CUtStdioFile &file, int version, const QString &path, int mode)
{
    m_files->m_printSettingsBlock.clear();
    ClearDiagram();
    m_paths->m_routes.clear();
    m_boxCommands->m_overrideSets.clear();
    RtFlagGuard building(m_building);
    m_chartPath = path;

    const quint32 dpi = file.ReadUInt32();
    if (dpi < 50 || dpi > 4800)
        throw 0;
    m_logicalDpi = int(dpi);
    m_boxCommands->m_showHiddenBoxes = file.ReadByte() != 0;
    m_geometry->m_showPageBoundaries = file.ReadByte() != 0;
    m_geometry->m_showPageNumbers = file.ReadByte() != 0;
    m_geometry->m_avoidPageBoundaries = file.ReadByte() != 0;
    m_boxCommands->m_uniformRowHeight = version <= 4 ? 0 : std::max(0, int(file.ReadInt32()));
    int printOrientation = 0;   // none stored
    file.ReadCountedString(&m_customTypeName);
    if (version >= 8) {
        // Kept as stored: counted string (units of the file's width) and values.
        const qint64 start = file.Device()->pos();
        QString name;
        file.ReadCountedString(&name);
        quint32 values[kPrintSettingsValues];
        for (quint32 &value : values)
            value = file.ReadUInt32();
        // Flags, then the orientation (1 portrait, 2 landscape).
        if (values[0] & CPrintSettings::kOrientationSet)
            printOrientation = int(values[1]);
        const qint64 end = file.Device()->pos();
        if (file.IsWide()) {
            file.Device()->seek(start);
            m_files->m_printSettingsBlock.resize(end - start);
            file.ReadExact(m_files->m_printSettingsBlock.data(), end - start);
        }
    }
    m_opts.ReadBinary(file, version);
    // The printer's orientation the chart was printed in is the diagram's.
    if (printOrientation)
        m_opts.printLandscape = printOrientation == 2 ? 1 : 0;

    CIndRec *rootPerson = nullptr;
    CFamRec *rootFamily = nullptr;
    if (version >= 7) {
        rootPerson = individualById(file.ReadUInt32());
        rootFamily = familyById(file.ReadUInt32());
        const quint32 routes = readCount(file, 16);
        for (quint32 i = 0; i < routes; ++i) {
            CRtRoute r;
            RtNextRouteId();   // each route read takes a number, as a new one would
            RtLayerStream in(file);
            RtReadRoute(in, r);
            // Routes made after the chart was read never take a stored id.
            RtKeepRouteIdAbove(r.id);
            m_paths->m_routes.push_back(r);
        }
        const quint32 sets = readCount(file, CTO_AccentSet::kMinBinarySize);
        for (quint32 i = 0; i < sets; ++i) {
            OverrideSet o;
            o.set = std::make_unique<CTO_AccentSet>();
            o.set->ReadBinary(file);
            o.set->Prepare(m_logicalDpi);
            m_boxCommands->m_overrideSets.push_back(std::move(o));
        }
        QImage male, female;
        file.ReadImage(&male);
        file.ReadImage(&female);
        // The chart's own silhouettes are drawn as it was saved with them.
        if (!male.isNull()) {
            m_boxCommands->m_silhouetteMale = male;
            m_boxCommands->m_silhouetteMaleOwn = true;
        }
        if (!female.isNull()) {
            m_boxCommands->m_silhouetteFemale = female;
            m_boxCommands->m_silhouetteFemaleOwn = true;
        }
    }
    if (mode == 1)
        m_opts.fixedLayout = true;
    ApplyOptions();
    ComputePageMetrics();

    const qint32 mainIndex = file.ReadInt32();
    const quint32 count = readCount(file, 4);
    std::vector<std::unique_ptr<CRtLayer>> layers;
    CRtTreeGroup *mainTree = nullptr;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 kind = file.ReadUInt32();
        if (kind == kLayerTreeGroup) {
            std::unique_ptr<CRtTreeGroup> group = m_files->ReadTreeLayer(file, int(version));
            if (qint64(i) == mainIndex)
                mainTree = group.get();
            layers.push_back(std::move(group));
            continue;
        }
        std::unique_ptr<CRtLayer> layer = CRtLayer::CreateLayer(int(kind));
        if (!layer)
            throw 0;
        RtLayerStream in(file);
        layer->ReadFromFile(in, version);
        if (in.status() != QDataStream::Ok)
            throw -1;
        layers.push_back(std::move(layer));
    }
    // The duplicate map. Charts of earlier versions of this program end with
    // a bare zero count (four bytes): they hold no groups.
    CRtDupMap &dupMap = m_boxCommands->DupMap();
    dupMap.RemoveAll();
    if (file.BytesLeft() == 4) {
        if (file.ReadUInt32() != 0)
            throw -1;
    } else {
        RtLayerStream in(file);
        dupMap.Read(in, individualById, familyById);
    }
    if (mode == 2 && layers.size() > 1) {
        m_opts.fixedLayout = true;
        ApplyOptions();
    }

    // Everything was read: the window takes it.
    m_layers = std::move(layers);
    m_mainTree = mainTree;
    if (version >= 7) {
        m_rootIndividual = rootPerson;
        m_rootFamily = rootFamily;
    } else if (m_mainTree && m_mainTree->mainTree) {
        m_rootIndividual = m_mainTree->builtFromFamily ? nullptr : m_mainTree->mainTree->rootPerson;
        m_rootFamily = m_mainTree->mainTree->rootFamily;
    }
    m_builtFromCouple = m_mainTree ? m_mainTree->builtFromFamily : (!m_rootIndividual && m_rootFamily);
    m_builtKind = m_mainTree ? m_mainTree->kind : -1;
    m_files->CountOverrideReferences();
    m_files->ShowLoadedDiagram(false);
    m_edited = false;
    m_branchesToggled = false;
}

void CRelTreeFiles::ShowLoadedDiagram(bool centreGrid)
{
    m_view.RelayoutTrees();
    m_view.UpdatePageMetrics();
    m_view.SetZoomValue(m_view.Geometry().m_zoom);
    // A chart's page grid stands where it was saved (its options keep it).
    if (centreGrid)
        m_view.Geometry().CentrePageGrid();
    m_view.CentreOnRoot(true);
    m_view.m_windowReady = true;
    m_view.Geometry().m_scrollDirty = true;
    m_view.InvalidateDiagram();
    emit m_view.titleChanged();
}

CRelTreeFiles::CRelTreeFiles(CRelTreeView &view) : m_view(view) {}

CRelTreeFiles::~CRelTreeFiles() = default;
