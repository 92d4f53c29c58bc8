#include "media/ui/mediainsert.h"

#include "core/utpath.h"
#include "media/imageproperties.h"
#include "model/records/mediaobject.h"
#include "model/records/objrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMeInsertMediaKind = 7;
constexpr int kMeInsertLinkType = 3088;

// A temporary file's copy in the project's media folder; empty when none
// could be made.
QString MeInsertKeepTemporary(const QString &path, const QString &title)
{
    const QFileInfo info(path);
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = title.isEmpty() ? info.completeBaseName() : title;
    const QString target = GetMediaProjectSink().MakeNewMediaFileName(base, ext, base);
    // A new project has no Media folder until something goes there.
    if (target.isEmpty() || !QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(path, target))
        return QString();
    return target;
}

} // namespace

int MeInsertMediaFiles(const QStringList &files, CDataNode *target, bool fromTemporary,
                       const QString &suggestedTitle, std::vector<CDataNode *> *created)
{
    CDataNode *root = CDataNode::GetRecordRoot(kMeInsertMediaKind);
    if (!root || files.isEmpty())
        return 0;
    if (target) {
        const CTypeNode *type = target->GetFieldType();
        if (!type || !type->FindChildById(kMeInsertLinkType))
            return 0;
    }
    int made = 0;
    {
        CUndoStep step(kMeInsertUndoKind);
        for (const QString &file : files) {
            QString path = file;
            QString title;
            if (fromTemporary) {
                // Downloads and pasted pictures are removed after the drop.
                title = suggestedTitle;
                path = MeInsertKeepTemporary(file, title);
                if (path.isEmpty())
                    continue;
            }
            auto *record = dynamic_cast<CObjRec *>(root->AddChild());
            if (!record)
                continue;
            if (!record->AddFileItem(path, true, nullptr, QString(), title)) {
                root->DeleteChild(record);
                continue;
            }
            // "Import Image Properties": the picture's own title, comment,
            // keywords and date taken.
            ApplyImageFileProperties(record, record->GetFilePath());
            if (target && !record->LinkRecordToMedia(target, QString())) {
                root->DeleteChild(record);
                continue;
            }
            ++made;
            if (created)
                created->push_back(record);
        }
    }
    CDataNode::BroadcastAndCommit();
    return made;
}
