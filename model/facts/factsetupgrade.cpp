// Bringing the user's copy of the Standard fact set up to the master copy
// installed with the program, keeping the user's own wording where the master
// did not change it.

#include "model/facts/factset.h"

#include "core/profile.h"
#include "core/utfile.h"
#include "model/facts/facttype.h"
#include "model/schema/typenode.h"

#include <QFileInfo>

namespace {

const QString kUpgradeIndexSection = QStringLiteral(".index");

struct IndexValues {
    int ver1 = 0;
    int ver2 = 0;
    int count = 0;
};

IndexValues ReadIndex(const QString &file)
{
    IndexValues v;
    v.ver1 = UtGetProfileInt(nullptr, file, kUpgradeIndexSection, QStringLiteral("Ver1"), 0);
    v.ver2 = UtGetProfileInt(nullptr, file, kUpgradeIndexSection, QStringLiteral("Ver2"), 0);
    v.count = UtGetProfileCount(nullptr, file, kUpgradeIndexSection, QStringLiteral("Count"), 0);
    return v;
}

void ReloadAndRebind()
{
    CFactSet::ReloadAll();
    CTypeNode::BindFactTypes();
    GetFactSetChangeSink().RedrawAll();
}

// Copies the master over the user's set and reloads; no backup is made.
void Replace(const QString &master, const QString &user)
{
    UtCreateFolderPath(QFileInfo(user).absolutePath());
    UtCopyFile(master, user, false);
    UtFlushProfile(nullptr, user);
    ReloadAndRebind();
}

// Backs the user's set up as "Standard.v<n>.bak_qkf", moving an earlier backup
// of that version aside to a numbered name first.
bool BackUp(const QString &user, int version)
{
    if (!UtFileExists(user))
        return true;
    const QString backup = QFileInfo(user).absolutePath()
                           + QStringLiteral("/Standard.v%1.bak_qkf").arg(version);
    if (UtFileExists(backup)) {
        QString moved = backup;
        if (!UtMakeUniqueFileName(&moved, false) || !TryRenameFile(backup, moved))
            return false;
    }
    return UtCopyFile(user, backup, false);
}

// Steps 3a-3d of the upgrade; false when the merge failed.
bool Merge(const QString &master, const QString &user, const IndexValues &m, const IndexValues &u,
           bool *appended)
{
    if (!BackUp(user, u.ver1))
        return false;
    const QString older = GetMasterStandardPath(u.ver1);
    CFactSet *standard = CFactSet::GetFirstStandard();
    if (!UtFileExists(older) || !standard)
        return false;
    for (const auto &ft : standard->FactTypes()) {
        if (!ft->MergeFromMaster(master, older))
            return false;
    }
    if (u.count < m.count) {
        if (!standard->LoadItems(master, u.count + 1, m.count, QString(), true))
            return false;
        standard->WriteIndex();
        *appended = true;
    }
    return true;
}

} // namespace

void UpgradeStandardSet()
{
    const QString master = GetMasterStandardPath(0);
    const QString user = GetUserStandardPath();
    if (master.isEmpty() || user.isEmpty() || !UtFileExists(master))
        return;
    const IndexValues m = ReadIndex(master);
    const IndexValues u = ReadIndex(user);

    if (u.ver1 <= 0 || m.count < u.count || m.ver1 < u.ver1 || (m.ver1 == u.ver1 && m.ver2 < u.ver2)) {
        Replace(master, user);
        return;
    }
    bool appended = false;
    if (!(m.ver1 == u.ver1 && m.ver2 == u.ver2)) {
        if (!Merge(master, user, m, u, &appended)) {
            Replace(master, user);
            return;
        }
    } else if (u.count < m.count) {
        // Same version, but the master lists more items: they are appended
        // rather than only counted, or the index would name items it lacks.
        CFactSet *standard = CFactSet::GetFirstStandard();
        if (!standard || !standard->LoadItems(master, u.count + 1, m.count, QString(), true)) {
            Replace(master, user);
            return;
        }
        standard->WriteIndex();
        appended = true;
    }
    UtEnsureUnicodeIniFile(user);
    UtWriteProfileInt(nullptr, user, kUpgradeIndexSection, QStringLiteral("Ver1"), kFactSetVer1);
    UtWriteProfileInt(nullptr, user, kUpgradeIndexSection, QStringLiteral("Ver2"), kFactSetVer2);
    if (u.count != m.count)
        UtWriteProfileInt(nullptr, user, kUpgradeIndexSection, QStringLiteral("Count"), m.count);
    UtFlushProfile(nullptr, user);
    if (appended)
        ReloadAndRebind();
}
