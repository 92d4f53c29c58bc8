#include "model/values/recordflags.h"

#include "core/profile.h"
#include "model/values/valueeditor.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datarefpath.h"
#include "model/stream/gedcomstream.h"
#include "model/schema/typenode.h"
#include "model/values/valuenode.h"

namespace {

const QString kIndexSection = QStringLiteral(".index");
const QString kCountKey = QStringLiteral("Count");
const QString kNameKey = QStringLiteral("Name");
const QString kTagKey = QStringLiteral("Tag");
constexpr int kFileTextChars = 150;
// A Count beyond this is a damaged file, not a list to allocate.
constexpr int kMaxFlagEntries = 100000;
constexpr int kMaxFlagNameChars = 237;
constexpr int kSimilarityChars = 13;

QString FlagSection(int number)
{
    return QStringLiteral("Flag%1").arg(number);
}

int ReadCount(const QString &path)
{
    // A count the file cannot hold is damage: the list is ignored (a clamped
    // count would make entries of sections that are not there).
    const int written = UtGetProfileInt(nullptr, path, kIndexSection, kCountKey, 0);
    return UtGetProfileCount(nullptr, path, kIndexSection, kCountKey, 0) == written ? written : 0;
}

void WriteEntry(const QString &path, int number, const QString &name, const QString &tag)
{
    const QString section = FlagSection(number);
    UtWriteProfileString(nullptr, path, section, kNameKey, name);
    UtWriteProfileString(nullptr, path, section, kTagKey, tag);
}

bool IsBuiltInFlag(const QString &tag)
{
    return tag == QLatin1String(kLivingFlagTag) || tag == QLatin1String(kPrivateFlagTag);
}

} // namespace

// ---------------------------------------------------------------------------
// CFlagNode

CDataCtl *CFlagNode::CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                                  CDataCtlSink *sink)
{
    return ValueNode::CreateLoadedEditor(this, rect, parent, controlId, font, sink);
}

bool CFlagNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    CValueEditor *editor = GetValueEditor(control);
    if (editor && !toNode)
        editor->Redraw();
    return true;
}

int CFlagNode::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    out += u'Y';
    return int(out.size());
}

bool CFlagNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const CTypeNode *type = GetFieldType();
    if (!type)
        return false;
    if (!stream.writeLine(level, {}, type->Tag(), type->Label()))
        return false;
    return ValueNode::WriteChildren(this, stream, level + 1);
}

// ---------------------------------------------------------------------------
// The always-included flags file

bool GetFlagsFilePath(QString &path)
{
    path = GetCustomTypeSink().FlagsFilePath();
    return !path.isEmpty();
}

void LoadFlagList(QList<CQkFlagEntry> &list, CSchema *schema)
{
    list.clear();
    QString path;
    if (!GetFlagsFilePath(path))
        return;
    try {
        const int count = ReadCount(path);
        if (count <= 0 || count > kMaxFlagEntries)
            return;
        list.resize(count);
        if (!GetFlagsType(schema))
            return;
        for (int n = 1; n <= count; ++n) {
            const QString section = FlagSection(n);
            CQkFlagEntry &e = list[n - 1];
            e.name = UtGetProfileStringBuf(nullptr, path, section, kNameKey, QString(), kFileTextChars);
            e.tag = UtGetProfileStringBuf(nullptr, path, section, kTagKey, QString(), kFileTextChars);
            e.number = n;
        }
    } catch (...) {
        list.clear();
    }
}

void AddFlagToFile(const CTypeNode *flagType)
{
    QString path;
    if (!flagType || !GetFlagsFilePath(path))
        return;
    try {
        // A damaged (negative) count restarts the list rather than writing
        // a section the reader never reaches.
        const int count = qMax(0, ReadCount(path));
        UtWriteProfileInt(nullptr, path, kIndexSection, kCountKey, count + 1);
        WriteEntry(path, count + 1, flagType->Label(), flagType->Tag());
        UtFlushProfile(nullptr, path);
    } catch (...) {
    }
}

void RemoveFlagFromFile(const QList<CQkFlagEntry> &list, int place)
{
    QString path;
    if (!GetFlagsFilePath(path))
        return;
    try {
        const int count = ReadCount(path);
        if (count != list.size() || place < 0 || place >= count)
            return;
        UtWriteProfileInt(nullptr, path, kIndexSection, kCountKey, count - 1);
        for (int k = place + 1; k < count; ++k)
            WriteEntry(path, k, list[k].name, list[k].tag);
        UtDeleteProfileSection(nullptr, path, FlagSection(count));
        UtFlushProfile(nullptr, path);
    } catch (...) {
    }
}

bool IsStandardFlag(const CTypeNode *flagType)
{
    return flagType && IsBuiltInFlag(flagType->Tag());
}

void SyncFlagType(const CTypeNode *flagType, bool include, CSchema *schema)
{
    if (!flagType || !flagType->IsRecordFlag() || IsBuiltInFlag(flagType->Tag()))
        return;
    QList<CQkFlagEntry> list;
    LoadFlagList(list, schema);
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].tag == flagType->Tag()) {
            // The first two entries stay whatever is asked.
            if (!include && i >= 2)
                RemoveFlagFromFile(list, i);
            return;
        }
    }
    if (include)
        AddFlagToFile(flagType);
}

// ---------------------------------------------------------------------------
// Custom flag names

QString MakeCustomFlagTag(const QString &name)
{
    return QStringLiteral("__") + DataRefMakeCustomTag(name, 15 - 2);
}

CFlagNameCheck CheckCustomFlagName(QString &name, bool silent, CSchema *schema)
{
    CFlagNameCheck r;
    name = name.trimmed();
    auto fail = [&r, silent](const QString &message) {
        r.ok = false;
        r.tag.clear();
        r.reuseType = nullptr;
        if (!silent)
            r.message = message;
        return r;
    };
    if (name.isEmpty())
        return fail(QStringLiteral("You must supply a flag name"));
    if (name.size() > kMaxFlagNameChars)
        return fail(QStringLiteral("Flag name is too long.  Maximum number of characters allowed is %1.")
                        .arg(kMaxFlagNameChars));
    if (name.endsWith(u':'))
        return fail(QStringLiteral("Name must not end with a colon."));
    r.tag = MakeCustomFlagTag(name);
    if (r.tag.size() <= 2)
        return fail(QStringLiteral("Name is not a valid flag name."));
    const CTypeNode *flags = GetFlagsType(schema);
    for (const CTypeNode *c = flags ? flags->FirstChildType() : nullptr; c; c = c->NextSibling()) {
        if (!c->IsHidden() && c->Label().compare(name, Qt::CaseInsensitive) == 0)
            return fail(QStringLiteral(
                "The name you have entered is already in use.  Please choose another name."));
    }
    for (const CTypeNode *c = flags ? flags->FirstChildType() : nullptr; c; c = c->NextSibling()) {
        if (c->Tag().compare(r.tag, Qt::CaseInsensitive) != 0)
            continue;
        if (!c->IsHidden())
            return fail(QStringLiteral(
                            "Name is too similar to an existing flag name.  Please choose another name.\n\n"
                            "For the purposes of assessing 'similarity', you should ignore all characters "
                            "other than the first %1 alphabetic characters and digits (for example, commas, "
                            "brackets, apostrophes, etc. don't count).  If an existing flag name has the same "
                            "first %2 alphabetic characters and digits, the names are deemed to be too similar.")
                            .arg(kSimilarityChars)
                            .arg(kSimilarityChars));
        r.reuseType = c;
    }
    r.ok = true;
    return r;
}

bool HasPrivateFlag(const CDataNode *record)
{
    CDataNode *flags = record ? record->FindChild(TypeId::Flags) : nullptr;
    for (CDataNode *c = flags ? flags->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        const CTypeNode *t = c->GetFieldType();
        if (t && (t->GetTagText() == QLatin1String(kPrivateFlagTag)
                  || t->GetDisplayName().compare(QLatin1String("Private"), Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}
