// The TMG importer's repositories, sources, citations and exhibits.

#include "import/tmg/importtmg.h"

#include "core/utfile.h"
#include "core/utpath.h"
#include "import/db/adodb.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/records/objrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/values/enumnode.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tmg_tmgsources {

constexpr int kName = 3078;
constexpr int kNote = 3085;
constexpr int kAddr = 3002;
constexpr int kAbbr = 3001;
constexpr int kTitl = 3127;
constexpr int kSourceType = 3147;
constexpr int kRefn = 3102;
constexpr int kRepo = 3105;
constexpr int kCaln = 3023;
constexpr int kSour = 3115;
constexpr int kData = 3041;
constexpr int kText = 3125;
constexpr int kQuay = 3101;
constexpr int kPage = 3093;

QString lf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString capitaliseWords(const QString &text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

CRecordNode *newRecord(RecordKind kind)
{
    CDataNode *root = CDataNode::GetRecordRoot(int(kind));
    return root ? dynamic_cast<CRecordNode *>(root->AddChild()) : nullptr;
}

// A link field of the type under the owner pointing at the record; null
// (and nothing left behind) when the owner cannot hold one.
CDataNode *addLink(CDataNode *owner, int typeId, CRecordNode *target)
{
    CDataNode *field = owner->AddChildOfType(typeId);
    if (auto *link = dynamic_cast<CGedcomReaderLink *>(field)) {
        link->SetTarget(target);
        return link;
    }
    if (auto *assoc = dynamic_cast<CAssocNode *>(field); assoc && assoc->LinkToRecord(target, true, false) == 1)
        return assoc;
    if (field)
        owner->DeleteChild(field);
    return nullptr;
}

// The file extension of a picture's first bytes.
QString imageExtension(const QByteArray &b)
{
    const QString hooked = GetTmgImportHooks().ImageExtension(b);
    if (!hooked.isEmpty())
        return hooked;
    if (b.startsWith("\xFF\xD8"))
        return QStringLiteral(".jpg");
    if (b.startsWith("\x89PNG"))
        return QStringLiteral(".png");
    if (b.startsWith("GIF8"))
        return QStringLiteral(".gif");
    if (b.startsWith("BM"))
        return QStringLiteral(".bmp");
    if (b.startsWith("II*") || b.startsWith("MM\0*"))
        return QStringLiteral(".tif");
    return QStringLiteral(".bin");
}

} // namespace tmg_tmgsources
using namespace tmg_tmgsources;

void CImportTmg::NextInfoField(const QString &text, int *position, int *group, QString *value)
{
    const QString separator = QStringLiteral("$!&");
    value->clear();
    if (*position < 0 || *position > text.size()) {
        *position = -1;
        *group = -1;
        return;
    }
    ++*group;
    while (*position <= text.size()) {
        const int end = text.indexOf(separator, *position);
        const QString part = text.mid(*position, end < 0 ? -1 : end - *position);
        if (!part.trimmed().isEmpty()) {
            *value = part;
            *position = end < 0 ? int(text.size()) + 1 : end + int(separator.size());
            return;
        }
        if (end < 0)
            break;
        *position = end + int(separator.size());
        ++*group;
    }
    *position = -1;
    *group = -1;
}

int CImportTmg::LowerSurety(const QString &surety, int lowest)
{
    const QString s = surety.trimmed();
    if (s.isEmpty())
        return lowest;
    int value = 0;
    if (s != QLatin1String("-")) {
        int i = 0;
        while (i < s.size() && s.at(i).isDigit() && value < 100000)
            value = value * 10 + s.at(i++).digitValue();
    }
    return std::min(value, lowest);
}

void CImportTmg::ImportRepositories()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Name, Recno, Abbrev, Address, Rnote FROM %1").arg(T("R")) +
              DsWhere(" WHERE Dsid = %d"));
    WalkRows(rows, 5000, true, [&] {
        QString name = rows.GetText(QStringLiteral("Name")).trimmed();
        QString abbrev = rows.GetText(QStringLiteral("Abbrev")).trimmed();
        const QString note = rows.GetText(QStringLiteral("Rnote")).trimmed();
        const int recno = rows.GetInt(QStringLiteral("Recno"));
        const int address = rows.GetInt(QStringLiteral("Address"));
        if (recno < 1)
            return;
        CRecordNode *repository = newRecord(RecordKind::Repository);
        if (!repository)
            return;
        m_repositories.insert(recno, repository);
        if (abbrev.isEmpty())
            abbrev = name;
        if (!abbrev.isEmpty())
            repository->SetChildText(kName, abbrev);
        if (!note.isEmpty())
            if (CDataNode *n = repository->AddChildOfType(kNote))
                n->SetTextValue(lf(note));
        if (address >= 1) {
            const QString place = GetPlaceText(address);
            if (!place.isEmpty())
                repository->SetChildText(kAddr, place);
        }
    });
}

QString CImportTmg::ElementLabel(int group, const QString &fform, const QString &sform, const QString &bform,
                                 const QString &uncited, const SrcType *type) const
{
    for (const SrcElement &e : m_elements) {
        if (e.group != group)
            continue;
        bool counts = fform.contains(e.element) || sform.contains(e.element) || bform.contains(e.element) ||
                      uncited.contains(e.element);
        if (!counts && type)
            counts = type->custFoot.contains(e.element) || type->custShort.contains(e.element) ||
                     type->custBib.contains(e.element) || type->foot.contains(e.element) ||
                     type->shortForm.contains(e.element) || type->bib.contains(e.element);
        if (!counts)
            continue;
        QString label = e.element;
        if (label.startsWith(QLatin1Char('[')) && label.endsWith(QLatin1Char(']')))
            label = label.mid(1, label.size() - 2);
        label = capitaliseWords(label.trimmed());
        if (!label.isEmpty())
            return label;
    }
    return QStringLiteral("Source Element");
}

void CImportTmg::ImportSources()
{
    m_elements.clear();
    m_types.clear();
    try {
        CADORecordset rows(m_db);
        rows.Open(QStringLiteral("SELECT U.Element, U.Groupnum FROM %1 U").arg(T("U")) + DsWhere(" WHERE U.Dsid = %d"));
        WalkRows(rows, 500, false, [&] {
            const int group = rows.GetInt(QStringLiteral("Groupnum"));
            if (group >= 1 && group <= 32)
                m_elements.append({rows.GetText(QStringLiteral("Element")).trimmed().toUpper(), group});
        });
    } catch (const CADOException &e) {
        m_problems.append(QStringLiteral("Source elements: %1").arg(e.Message()));
    }
    try {
        CADORecordset rows(m_db);
        rows.Open(QStringLiteral("SELECT A.Ruleset, A. SourType, A.Name, A.Foot, A.Short, A.Bib, A.Custfoot, "
                                 "A.Custshort, A.Custbib FROM %1 A")
                      .arg(T("A")) +
                  DsWhere(" WHERE A.Dsid = %d"));
        WalkRows(rows, 500, false, [&] {
            if (rows.IsNull(QStringLiteral("Ruleset")) || rows.IsNull(QStringLiteral("SourType")))
                return;
            const auto text = [&](const char *c) { return rows.GetText(QString::fromLatin1(c)).trimmed(); };
            m_types.append({rows.GetInt(QStringLiteral("Ruleset")), rows.GetInt(QStringLiteral("SourType")),
                            text("Name"), text("Foot"), text("Short"), text("Bib"), text("Custfoot"),
                            text("Custshort"), text("Custbib")});
        });
    } catch (const CADOException &e) {
        m_problems.append(QStringLiteral("Source types: %1").arg(e.Message()));
    }
    const auto findType = [&](int type, int ruleset) -> const SrcType * {
        for (const SrcType &t : m_types)
            if (t.type == type && t.ruleset == ruleset)
                return &t;
        return nullptr;
    };
    CADORecordset rows(m_db);
    rows.Open((m_major >= 6 ? QStringLiteral("SELECT M.Majnum, M.Ref_Id, M.Abbrev, M.Title, M.Type, M.Custtype, "
                                             "M.Text, M.Info, M.Fform, M.Sform, M.Bform, M.Uncitedfld FROM %1 AS M")
                            : QStringLiteral("SELECT M.Majnum, M.Abbrev, M.Title, M.Type, M.Custtype, M.Text, M.Info, "
                                             "M.Fform, M.Sform, M.Bform, M.Uncitedfld FROM %1 AS M"))
                  .arg(T("M")) +
              DsWhere(" WHERE M.Dsid = %d") + QStringLiteral(" ORDER BY M.Majnum"));
    int previous = 0;
    WalkRows(rows, 5000, true, [&] {
        const int majnum = rows.GetInt(QStringLiteral("Majnum"));
        const int refId = m_major >= 6 ? rows.GetInt(QStringLiteral("Ref_Id")) : 0;
        QString abbrev = rows.GetText(QStringLiteral("Abbrev")).trimmed();
        const QString title = rows.GetText(QStringLiteral("Title")).trimmed();
        const int type = rows.GetInt(QStringLiteral("Type"));
        const int custType = rows.GetInt(QStringLiteral("Custtype"));
        const QString text = rows.GetText(QStringLiteral("Text")).trimmed();
        const QString info = rows.GetText(QStringLiteral("Info"));
        const QString fform = rows.GetText(QStringLiteral("Fform"));
        const QString sform = rows.GetText(QStringLiteral("Sform"));
        const QString bform = rows.GetText(QStringLiteral("Bform"));
        const QString uncited = rows.GetText(QStringLiteral("Uncitedfld"));
        const SrcType *sourceType = findType(custType, 3);
        if (!sourceType)
            sourceType = findType(type, 1);
        const QString typeName = sourceType ? sourceType->name.trimmed() : QString();
        abbrev = lf(abbrev);
        abbrev.replace(QRegularExpression(QStringLiteral("\n+")), QStringLiteral(" "));
        if (majnum < 1 || majnum == previous)
            return;
        previous = majnum;
        CRecordNode *source = newRecord(RecordKind::Source);
        if (!source)
            return;
        source->SetIdWhenHigher(majnum);
        m_sources.insert(majnum, source);
        if (!abbrev.isEmpty())
            source->SetChildText(kAbbr, abbrev);
        if (!title.isEmpty())
            source->SetChildText(kTitl, title);
        if (!typeName.isEmpty())
            source->SetChildText(kSourceType, typeName);
        if (refId > 0)
            source->SetChildText(kRefn, QString::number(refId));
        QString note;
        int position = 0, group = 0;
        QString value;
        for (int guard = 0; guard < 10000; ++guard) {
            NextInfoField(info, &position, &group, &value);
            if (group < 0)
                break;
            value = value.trimmed();
            if (!value.isEmpty())
                note += ElementLabel(group, fform, sform, bform, uncited, sourceType) + QStringLiteral(": ") + value +
                        QLatin1Char('\n');
        }
        if (!text.isEmpty())
            note += QStringLiteral("Memo: ") + text + QLatin1Char('\n');
        note.chop(note.endsWith(QLatin1Char('\n')) ? 1 : 0);   // no empty last line
        if (!note.isEmpty())
            if (CDataNode *n = source->AddChildOfType(kNote))
                n->SetTextValue(lf(note));
        LinkPrimaryRepository(source, majnum);
    });
}

void CImportTmg::LinkPrimaryRepository(CRecordNode *source, int number)
{
    if (!m_repoLinksLoaded) {
        // The primary repository links all at once (one statement).
        m_repoLinksLoaded = true;
        try {
            CADORecordset rows(m_db);
            rows.Open(QStringLiteral("SELECT Mnumber, Rnumber, Reference FROM %1 WHERE Primary = .T.").arg(T("W")) +
                      DsWhere(" AND Dsid = %d"));
            WalkRows(rows, 5000, false, [&] {
                const int m = rows.GetInt(QStringLiteral("Mnumber"));
                if (!m_repoLinks.contains(m))
                    m_repoLinks.insert(m, {rows.GetInt(QStringLiteral("Rnumber")),
                                           rows.GetText(QStringLiteral("Reference")).trimmed()});
            });
        } catch (const CADOException &e) {
            m_problems.append(QStringLiteral("Repository links: %1").arg(e.Message()));
        }
    }
    const auto found = m_repoLinks.constFind(number);
    if (found == m_repoLinks.constEnd() || found->first <= 0)
        return;
    CRecordNode *repository = m_repositories.value(found->first);
    if (!repository)
        return;
    if (CDataNode *link = addLink(source, kRepo, repository))
        if (!found->second.isEmpty())
            link->SetChildText(kCaln, found->second);
}

void CImportTmg::ImportCitations()
{
    QString columns = QStringLiteral("SELECT Stype, Refrec, Majsource, Subsource, Snsure, Sssure, Sdsure, Spsure, Sfsure");
    if (m_major >= 6)
        columns += QStringLiteral(", Citmemo, Citref");
    CADORecordset rows(m_db);
    rows.Open(columns + QStringLiteral(" FROM %1").arg(T("S")) + DsWhere(" WHERE Dsid = %d") +
              (m_major >= 6 ? QStringLiteral(" ORDER BY Sequence") : QString()));
    static const char *const words[] = {"0", "1", "2", "3"};
    WalkRows(rows, 5000, true, [&] {
        const QString stype = rows.GetText(QStringLiteral("Stype")).trimmed();
        const int refrec = rows.GetInt(QStringLiteral("Refrec"));
        const int majsource = rows.GetInt(QStringLiteral("Majsource"));
        if (stype.isEmpty() || refrec < 1)
            return;
        CDataNode *owner = nullptr;
        const QChar kind = stype.at(0).toUpper();
        if (kind == QLatin1Char('E'))
            owner = m_events.value(refrec);
        else if (kind == QLatin1Char('N'))
            owner = m_names.value(refrec);
        int lowest = 4;
        for (const char *c : {"Snsure", "Sssure", "Sdsure", "Spsure", "Sfsure"})
            lowest = LowerSurety(rows.GetText(QString::fromLatin1(c)), lowest);
        CRecordNode *source = majsource >= 1 ? m_sources.value(majsource) : nullptr;
        if (!source || !owner)
            return;
        CDataNode *citation = addLink(owner, kSour, source);
        if (!citation)
            return;
        const QString subsource = rows.GetText(QStringLiteral("Subsource")).trimmed();
        if (!subsource.isEmpty())
            if (CDataNode *data = citation->AddChildOfType(kData))
                data->SetChildText(kText, subsource);
        if (lowest >= 0 && lowest <= 3)
            if (CDataNode *quay = citation->AddChildOfType(kQuay))
                if (!quay->SetTextValue(QString::fromLatin1(words[lowest])))
                    citation->DeleteChild(quay);
        if (m_major >= 6) {
            const QString memo = rows.GetText(QStringLiteral("Citmemo")).trimmed();
            if (!memo.isEmpty())
                if (CDataNode *n = citation->AddChildOfType(kNote))
                    n->SetTextValue(lf(memo));
            QString ref = rows.GetText(QStringLiteral("Citref")).trimmed();
            ref.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            if (!ref.isEmpty())
                citation->SetChildText(kPage, ref);
        }
    });
}

// ---------------------------------------------------------------------------
// Exhibits

CDataNode *CImportTmg::ImportExhibitFile(const QString &pathIn, bool byContent, CDataNode *owner,
                                         const QString &mediaFolder, const QString &title, const QString &description,
                                         const QString &caption)
{
    QString path = pathIn.trimmed();
    if (path.isEmpty())
        return nullptr;
    const ImportedMediaFile file = ImportBringMediaFile(path, m_folder, mediaSearchFolder, m_copyMedia, mediaFolder);
    const bool exists = file.found;
    if (!file.found) {
        ++mediaNotFound;
        m_unfoundMedia.append(path);
    } else if (!file.problem.isEmpty()) {
        ++mediaNotCopied;
    }
    path = file.path;
    auto *media = dynamic_cast<CObjRec *>(newRecord(RecordKind::Media));
    if (!media)
        return nullptr;
    media->AddFileItem(path, byContent && exists, owner, caption, title);
    if (!description.isEmpty())
        if (CDataNode *n = media->AddChildOfType(kNote))
            n->SetTextValue(description);
    return media;
}

void CImportTmg::ImportExhibits()
{
    const QString mediaFolder = dataFolder.isEmpty() ? QString() : dataFolder + QStringLiteral("/Media");
    if (!mediaFolder.isEmpty())
        UtCreateFolderPath(mediaFolder);
    QString columns = QStringLiteral("SELECT Rltype, Rlnum, Xname, Ifilename, Afilename, Tfilename, cast(Text AS BLOB) "
                                     "AS TEXT2, cast(Image AS BLOB) AS IMG2, Descript");
    if (m_major >= 6)
        columns += QStringLiteral(", Vfilename, Id_person, Id_event, Id_source, Id_place, Caption");
    CADORecordset rows(m_db);
    rows.Open(columns + QStringLiteral(" FROM %1").arg(T("I")) + DsWhere(" WHERE Dsid = %d"));
    WalkRows(rows, 5000, true, [&] {
        const QString title = rows.GetText(QStringLiteral("Xname")).trimmed();
        const QString description = lf(rows.GetText(QStringLiteral("Descript")).trimmed());
        const QString caption = m_major >= 6 ? lf(rows.GetText(QStringLiteral("Caption")).trimmed()) : QString();
        int person = 0, source = 0, event = 0;
        if (m_major >= 6) {
            person = rows.GetInt(QStringLiteral("Id_person"));
            source = rows.GetInt(QStringLiteral("Id_source"));
            event = rows.GetInt(QStringLiteral("Id_event"));
        } else {
            const QString type = rows.GetText(QStringLiteral("Rltype")).trimmed().toUpper();
            const int number = rows.GetInt(QStringLiteral("Rlnum"));
            if (type == QLatin1String("_"))
                person = number;
            else if (type == QLatin1String("M"))
                source = number;
            else if (type == QLatin1String("E"))
                event = number;
        }
        CDataNode *owner = Person(person);
        if (!owner && source >= 1)
            owner = m_sources.value(source);
        if (!owner && event >= 1)
            owner = m_events.value(event);
        if (!mediaFolder.isEmpty()) {
            const QByteArray image = rows.GetBlob(QStringLiteral("IMG2"));
            if (!image.isEmpty()) {
                ++m_images;
                const QString name = QStringLiteral("Image%1").arg(m_images, 3, 10, QLatin1Char('0')) +
                                     imageExtension(image);
                if (UtSaveMemoryToFile(mediaFolder + QLatin1Char('/') + name, image))
                    if (auto *media = dynamic_cast<CObjRec *>(newRecord(RecordKind::Media))) {
                        media->AddFileItem(QStringLiteral("Media/") + name, true, owner, caption, title);
                        if (!description.isEmpty())
                            if (CDataNode *n = media->AddChildOfType(kNote))
                                n->SetTextValue(description);
                    }
            }
        }
        ImportExhibitFile(rows.GetText(QStringLiteral("Ifilename")), true, owner, mediaFolder, title, description,
                          caption);
        ImportExhibitFile(rows.GetText(QStringLiteral("Afilename")), false, owner, mediaFolder, title, description,
                          caption);
        if (m_major >= 6)
            ImportExhibitFile(rows.GetText(QStringLiteral("Vfilename")), false, owner, mediaFolder, title,
                              description, caption);
        ImportExhibitFile(rows.GetText(QStringLiteral("Tfilename")), false, owner, mediaFolder, title, description,
                          caption);
        if (!mediaFolder.isEmpty()) {
            const QByteArray text = rows.GetBlob(QStringLiteral("TEXT2"));
            if (!text.isEmpty()) {
                ++m_texts;
                const QString name = QStringLiteral("TextFile%1.txt").arg(m_texts, 3, 10, QLatin1Char('0'));
                if (UtSaveMemoryToFile(mediaFolder + QLatin1Char('/') + name, text))
                    if (auto *media = dynamic_cast<CObjRec *>(newRecord(RecordKind::Media))) {
                        media->AddFileItem(QStringLiteral("Media/") + name, false, owner);
                        if (!title.isEmpty())
                            media->SetFileTitle(title);
                    }
            }
        }
    });
}
