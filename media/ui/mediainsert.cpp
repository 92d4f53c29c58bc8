#include "media/ui/mediainsert.h"

#include "core/ui/messageservice.h"
#include "core/utfile.h"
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

// A temporary file's copy where the file will be kept: the project's media
// folder, or for a stand-alone GEDCOM file the "Media" folder beside it.
// Empty, with the reason in *why, when none could be made.
QString MeInsertKeepTemporary(const QString &path, const QString &title, QString *why)
{
    const QFileInfo info(path);
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = title.isEmpty() ? info.completeBaseName() : title;
    CMediaProjectSink &project = GetMediaProjectSink();
    QString target;
    if (project.ProjectMode()) {
        target = project.MakeNewMediaFileName(base, ext, base);
    } else {
        const QString folder = project.StandaloneFileFolder();
        if (folder.isEmpty()) {
            *why = QStringLiteral("The file has not been saved yet, so there is no folder to keep the picture "
                                  "in.  Save the file and try again.");
            return QString();
        }
        // The name comes from a download's address: it must not lead out
        // of the folder.
        QString name = base;
        UtMakeValidFileName(name);
        while (name.startsWith(u'.'))
            name.remove(0, 1);
        if (name.isEmpty())
            name = QStringLiteral("image");
        target = folder + QStringLiteral("/Media/") + name.left(100) + ext;
        if (QFileInfo::exists(target) && !UtMakeUniqueFileName(&target, false))
            target.clear();
    }
    if (target.isEmpty()) {
        *why = QStringLiteral("No new file name could be made in the media folder.");
        return QString();
    }
    // A new project has no Media folder until something goes there.
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder) || !QFile::copy(path, target)) {
        *why = QStringLiteral("It could not be copied to \"%1\".").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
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
    QStringList failures;
    {
        CUndoStep step(kMeInsertUndoKind);
        for (const QString &file : files) {
            QString path = file;
            QString title;
            if (fromTemporary) {
                // Downloads and pasted pictures are removed after the drop.
                title = suggestedTitle;
                QString why;
                path = MeInsertKeepTemporary(file, title, &why);
                if (path.isEmpty()) {
                    failures << QStringLiteral("\"%1\": %2").arg(title.isEmpty() ? QFileInfo(file).fileName() : title, why);
                    continue;
                }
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
    if (!failures.isEmpty())
        UtMessageBox(nullptr, QStringLiteral("The picture could not be added.\n\n%1").arg(failures.join(u'\n')));
    return made;
}
