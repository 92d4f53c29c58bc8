// Diagram-type files: the options, what to build, and the drawn items with
// the place the tree takes among them.

#include "diagram/ui/chartfile.h"

#include "core/stdiofile.h"
#include "core/uterror.h"
#include "diagram/engine/rteveryone.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreebuild.h"
#include "diagram/ui/reltreepaths.h"
#include "diagram/ui/reltreefiles.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <QBuffer>
#include <QDataStream>
#include <QFileInfo>

namespace {

// The header of a type file held in memory: 0 read, 1 not a type file, 2 newer.
int readDiagramHeader(CUtStdioFile &file, int *version)
{
    if (!file.ReadHeader(RtDiagramFile::kMagic, RtDiagramFile::kSignature, version, kRtFileWideFrom))
        return 1;
    if (*version > kRtFileVersion)
        return 2;
    return *version < 1 ? 1 : 0;
}

} // namespace

void CRelTreeFiles::WriteDiagramFile(CUtStdioFile &file, const CTreeOpts &opts,
                                    const std::vector<const CRtLayer *> &layers, bool hasTree)
{
    file.WriteHeader(RtDiagramFile::kMagic, RtDiagramFile::kSignature, kRtFileVersion);
    int code = hasTree ? RtDiagramFile::kCodeTree : RtDiagramFile::kCodeItemsOnly;
    if (opts.special == 1)
        code = RtDiagramFile::kCodeEveryone;
    else if (opts.special == 3)
        code = RtDiagramFile::kCodeAllRelativesPlus;
    file.WriteUInt32(quint32(code));
    opts.WriteBinary(file);
    int stored = 0, treeIndex = -1;
    for (const CRtLayer *layer : layers) {
        if (layer->Kind() == kLayerTreeGroup) {
            if (treeIndex < 0)
                treeIndex = stored;
        } else {
            ++stored;
        }
    }
    file.WriteInt32(treeIndex < 0 ? stored : treeIndex);
    file.WriteUInt32(quint32(stored));
    for (const CRtLayer *layer : layers) {
        if (layer->Kind() == kLayerTreeGroup)
            continue;
        file.WriteUInt32(quint32(layer->Kind()));
        RtLayerStream out(file);
        layer->WriteToFile(out);
    }
}

bool CRelTreeView::SaveDiagramAs(const QString &path, QString *error) const
{
    QByteArray bytes;
    try {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile file(&buffer);
        std::vector<const CRtLayer *> layers;
        for (const auto &l : m_layers)
            layers.push_back(l.get());
        CRelTreeFiles::WriteDiagramFile(file, m_opts, layers, m_mainTree != nullptr);
        if (!file.WriteOk()) {
            *error = QStringLiteral("The diagram type could not be written.");
            return false;
        }
    } catch (...) {
        *error = QStringLiteral("The diagram type could not be written.");
        return false;
    }
    return RtSaveBytes(path, bytes, error);
}

bool CRelTreeView::ReadDiagramFile(const QString &path, CIndRec *person, CFamRec *family, QString *error,
                                   bool linkedEveryone)
{
    QByteArray bytes;
    QString cause;
    if (!RtReadWholeFile(path, &bytes, &cause)) {
        *error = QString::fromLatin1(RtFileText::kUnableToRead) + QLatin1Char(' ') + cause;
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CUtStdioFile file(&buffer);
    try {
        int version = 0;
        const int header = readDiagramHeader(file, &version);
        if (header == 1) {
            *error = QString::fromLatin1(RtFileText::kNotDiagram);
            return false;
        }
        if (header == 2) {
            *error = QString::fromLatin1(RtFileText::kNewerDiagram);
            return false;
        }
        const QString name = QFileInfo(path).completeBaseName();
        m_files->ReadDiagramBody(file, version, person, family, &name, linkedEveryone);
    } catch (int code) {
        // A damaged body leaves nothing half shown.
        ClearDiagram();
        (void)code;
        *error = UtProblemText();
        return false;
    } catch (...) {
        ClearDiagram();
        *error = UtProblemText();
        return false;
    }
    return true;
}

void CRelTreeFiles::ReadDiagramBody(CUtStdioFile &file, int version, CIndRec *person, CFamRec *family,
                                   const QString *typeName, bool linkedEveryone)
{
    m_view.ClearDiagram();
    m_view.Paths().m_routes.clear();
    std::vector<std::unique_ptr<CRtLayer>> items;
    qint32 treeIndex = 0;
    quint32 code = 0;
    {
        RtFlagGuard building(m_view.m_building);
        code = file.ReadUInt32();
        if (code > RtDiagramFile::kCodeAllRelativesPlus)
            throw 0;
        m_view.m_opts.ReadBinary(file, version);
        m_view.m_opts.ApplyDiagramTypeChoice(TypeChoiceScope::Active());
        treeIndex = file.ReadInt32();
        const quint32 count = file.ReadUInt32();
        if (qint64(count) > file.BytesLeft() / 4)
            throw -1;
        for (quint32 i = 0; i < count; ++i) {
            const quint32 kind = file.ReadUInt32();
            std::unique_ptr<CRtLayer> layer =
                kind == kLayerTreeGroup ? nullptr : CRtLayer::CreateLayer(int(kind));
            if (!layer)
                throw 0;
            RtLayerStream in(file);
            layer->ReadFromFile(in, version);
            if (in.status() != QDataStream::Ok)
                throw -1;
            items.push_back(std::move(layer));
        }
    }
    if (code == RtDiagramFile::kCodeEveryone || code == RtDiagramFile::kCodeAllRelativesPlus) {
        // Linked trees of the root, or the progenitors' descendant trees
        // (which need no root), with the type's options (kept as a rebuild
        // keeps them), the type's drawn items around them.
        const bool progenitors = code == RtDiagramFile::kCodeEveryone && !linkedEveryone;
        if (!progenitors && !person && !family)
            throw 0;
        const int type =
            code == RtDiagramFile::kCodeEveryone ? CRtMultiTreePlan::kEveryone : CRtMultiTreePlan::kAllRelativesPlus;
        bool built = false;
        {
            RtFlagGuard keepOptions(m_view.Builder().m_rebuilding);
            built = progenitors ? m_view.Builder().CollectProgenitors() : m_view.BuildMultiTreeDiagram(type, person, person ? nullptr : family);
        }
        if (!built)
            throw 0;
        const size_t at = size_t(std::clamp<qint32>(treeIndex, 0, qint32(items.size())));
        std::vector<std::unique_ptr<CRtLayer>> layers;
        for (size_t i = 0; i < at; ++i)
            layers.push_back(std::move(items[i]));
        for (auto &tree : m_view.m_layers)
            layers.push_back(std::move(tree));
        for (size_t i = at; i < items.size(); ++i)
            layers.push_back(std::move(items[i]));
        m_view.m_layers = std::move(layers);
        if (typeName)
            m_view.m_customTypeName = *typeName;
        m_view.m_edited = false;
        emit m_view.titleChanged();
        m_view.InvalidateDiagram();
        return;
    }
    m_view.ApplyOptions();
    m_view.ComputePageMetrics();
    if (code == RtDiagramFile::kCodeTree) {
        if (!person && !family)
            throw 0;
        const bool fromFamily = !person;
        std::unique_ptr<CRtTreeGroup> group = BuildTreeGroup(person, family, fromFamily);
        if (!group)
            throw 0;
        group->kind = m_view.m_opts.contents;
        group->routes = &m_view.Paths().m_routes;
        m_view.m_mainTree = group.get();
        const size_t at = size_t(std::clamp<qint32>(treeIndex, 0, qint32(items.size())));
        items.insert(items.begin() + qptrdiff(at), std::move(group));
        m_view.m_rootIndividual = person;
        m_view.m_rootFamily = family;
        m_view.m_builtFromCouple = fromFamily;
        m_view.m_builtKind = m_view.m_opts.contents;
    } else {
        m_view.m_rootIndividual = person;
        m_view.m_rootFamily = person ? nullptr : family;
        m_view.m_builtFromCouple = false;
    }
    m_view.m_layers = std::move(items);
    ShowLoadedDiagram(true);
    // A type opened on a root shows it selected, as a diagram built on it.
    if (code == RtDiagramFile::kCodeTree)
        m_view.Builder().SelectRootBoxes(m_view.m_builtFromCouple);
    if (typeName)
        m_view.m_customTypeName = *typeName;
    m_view.m_edited = false;
    emit m_view.titleChanged();
}

namespace {

// Header and kind code of a type file: false when it is not one, is newer,
// or cannot be read that far.
bool peekDiagramFile(const QString &path, QByteArray *bytes, int *version, int *code)
{
    QString error;
    if (!RtReadWholeFile(path, bytes, &error))
        return false;
    QBuffer buffer(bytes);
    buffer.open(QIODevice::ReadOnly);
    CUtStdioFile file(&buffer);
    try {
        if (readDiagramHeader(file, version) != 0)
            return false;
        *code = file.BytesLeft() >= 4 ? int(file.ReadUInt32()) : -1;
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

bool CRelTreeFiles::DiagramFileNeedsRoot(const QString &path)
{
    QByteArray bytes;
    int version = 0, code = -1;
    if (!peekDiagramFile(path, &bytes, &version, &code))
        return false;
    return code != RtDiagramFile::kCodeEveryone && code != RtDiagramFile::kCodeNoRoot;
}

bool CRelTreeFiles::ReadDiagramFileOptions(const QString &path, CTreeOpts *options, int *code)
{
    *code = -1;
    QByteArray bytes;
    QString error;
    if (!RtReadWholeFile(path, &bytes, &error))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CUtStdioFile file(&buffer);
    try {
        int version = 0;
        if (readDiagramHeader(file, &version) != 0)
            return false;
        const int kind = int(file.ReadUInt32());
        CTreeOpts read;
        read.ReadBinary(file, version);
        *options = read;
        *code = kind;
    } catch (...) {
        return false;
    }
    return true;
}

bool CRelTreeFiles::ConvertOldDiagramType(const QString &oldPath, const QString &newPath)
{
    if (!QFileInfo::exists(oldPath))
        return false;
    try {
        CTreeOpts options;
        options.ReadIniFile(oldPath);
        // The titles stay in the options' own section.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile file(&buffer);
        WriteDiagramFile(file, options, {}, true);
        QString error;
        return file.WriteOk() && RtSaveBytes(newPath, bytes, &error);
    } catch (...) {
        return false;
    }
}
