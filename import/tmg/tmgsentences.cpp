// The TMG importer's sentences: the code replacement file, the conversion of
// TMG sentences into sentence templates, witnesses with their local
// sentences, and tag types with their default sentences.

#include "import/tmg/importtmg.h"

#include "core/utfile.h"
#include "import/db/adodb.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/records/indrec.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

#include <QFile>

namespace tmg_tmgsentences {

constexpr int kNote = 3085;
constexpr int kWitness = 3157;
constexpr int kRole = 3111;
constexpr int kSentence = 3151;
// Each entry is applied at most this often to one sentence.
constexpr int kMaxRepeats = 50;
// Lines of the code replacement file read at most (and bytes).
constexpr int kMaxCodeMapLines = 5000;
constexpr qint64 kMaxCodeMapBytes = 1024 * 1024;

QString noBreaks(QString text)
{
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}


// The witness link of the fact with that role (linked witnesses only).
CDataNode *findWitnessByRole(CDataNode *fact, const QString &role)
{
    for (CDataNode *c = fact->GetFirstChild(); c; c = c->GetNextSibling()) {
        auto *link = dynamic_cast<CWitnessLinkNode *>(c);
        if (!link || c->IsDeleted() || !link->GetWitness())
            continue;
        const CDataNode *r = c->FindChild(kRole);
        QString text;
        if (r)
            r->GetText(text);
        if (text.compare(role, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

} // namespace tmg_tmgsentences
using namespace tmg_tmgsentences;

// ---------------------------------------------------------------------------
// The code replacement file

QList<TmgCodeReplacement> CImportTmg::LoadCodeReplacements(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return ParseCodeReplacements(QString::fromUtf8(file.read(kMaxCodeMapBytes)));
}

QList<TmgCodeReplacement> CImportTmg::ParseCodeReplacements(const QString &text)
{
    QList<TmgCodeReplacement> list;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size() && n < kMaxCodeMapLines; ++n) {
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.size() < 10)
            continue;
        TmgCodeReplacement e;
        switch (line.at(0).unicode()) {
        case 'A': e.factKind = 2; break;
        case 'D': e.placeParts = true; break;
        case 'E': e.factKind = 1; break;
        case 'F': e.sentenceKind = 1; e.recordKind = 2; break;
        case 'I': e.sentenceKind = 1; e.recordKind = 1; break;
        case 'J': e.sentenceKind = 2; e.recordKind = 1; break;
        case 'P': e.sentenceKind = 1; break;
        case 'W': e.sentenceKind = 2; break;
        default: break;
        }
        int i = 1;
        while (i < line.size() && (line.at(i) == QLatin1Char(' ') || line.at(i) == QLatin1Char('\t')))
            ++i;
        int arrow = -1;
        if (i < line.size() && line.at(i) == QLatin1Char('"')) {
            const int close = line.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                continue;   // no closing quote: nothing on this line counts
            e.code = line.mid(i + 1, close - i - 1);
            if (close + 1 >= line.size())
                continue;
            arrow = line.indexOf(QStringLiteral("=>"), close + 1);
            if (arrow < 0)
                continue;
        } else {
            arrow = line.indexOf(QStringLiteral("=>"), i);
            if (arrow < 0)
                continue;
            e.code = line.mid(i, arrow - i);
            while (!e.code.isEmpty() && (e.code.endsWith(QLatin1Char(' ')) || e.code.endsWith(QLatin1Char('\t'))))
                e.code.chop(1);
        }
        if (e.code.isEmpty())
            continue;
        e.replacement = line.mid(arrow + 2);
        while (!e.replacement.isEmpty() &&
               (e.replacement.at(0) == QLatin1Char(' ') || e.replacement.at(0) == QLatin1Char('\t')))
            e.replacement.remove(0, 1);
        e.replacement = e.replacement.trimmed();
        const int role = e.code.indexOf(QStringLiteral("_ROLE_"));
        if (role >= 0) {
            e.fullCode = e.code;
            e.code = e.code.left(role);
            if (e.code.isEmpty())
                continue;
        }
        list.append(e);
    }
    return list;
}

// ---------------------------------------------------------------------------
// Conversion

bool CImportTmg::SpaceOutCodes(QString &s)
{
    int i = 0;
    bool atStart = true;
    while (i < s.size()) {
        if (s.mid(i, 6) == QLatin1String("[:CR:]")) {
            i += 6;
            atStart = true;
            continue;
        }
        if (s.mid(i, 7) == QLatin1String("[:TAB:]")) {
            i += 7;
            atStart = true;
            continue;
        }
        const QChar c = s.at(i);
        if (c != QLatin1Char('[') && c != QLatin1Char('<')) {
            ++i;
            atStart = false;
            continue;
        }
        const int close = s.indexOf(c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('>'), i + 1);
        if (close < 0)
            return false;
        bool changed = false;
        int end = close + 1;
        if (!atStart && i > 0) {
            const QChar before = s.at(i - 1);
            if (before != QLatin1Char(' ') && before != QLatin1Char('\r') && before != QLatin1Char('\n') &&
                before != QLatin1Char('(') && before != QLatin1Char('{')) {
                s.insert(i, QLatin1Char(' '));
                ++end;
                changed = true;
            }
        }
        if (end < s.size()) {
            const QChar after = s.at(end);
            if (!QStringLiteral(" \r\n!')\",.:;?}").contains(after) || after == QLatin1Char('"')) {
                if (!QStringLiteral(" \r\n!'),.:;?}").contains(after)) {
                    s.insert(end, QLatin1Char(' '));
                    changed = true;
                }
            }
        }
        if (changed)
            return end < s.size();
        i = end;
        atStart = false;
    }
    return false;
}

void CImportTmg::SubstitutePrincipal2(QString &text, const QString &m)
{
    const QString call = QStringLiteral("Witness(%FACT%,\"Principal 2\")");
    const int at = text.indexOf(m);
    if (at < 0)
        return;
    const auto before = [&](int pos, const char *s) {
        const int n = int(qstrlen(s));
        return pos >= n && text.mid(pos - n, n) == QLatin1String(s);
    };
    const auto after = [&](int pos, const char *s) { return text.mid(pos + m.size(), int(qstrlen(s))) == QLatin1String(s); };
    if (before(at, "{%") && after(at, "%}")) {
        text.replace(QStringLiteral("{%") + m + QStringLiteral("%}"), QStringLiteral("{=") + call + QLatin1Char('}'));
        return;
    }
    if (before(at, "%") && after(at, "%")) {
        text.replace(QLatin1Char('%') + m + QLatin1Char('%'), call);
        return;
    }
    for (int guard = 0; guard < kMaxRepeats; ++guard) {
        const int p = text.indexOf(m);
        if (p < 0 || !before(p, "{%") || text.mid(p + m.size(), 1) != QLatin1String("."))
            break;
        const int close = text.indexOf(QStringLiteral("%}"), p + m.size());
        if (close < 0)
            break;
        const QString path = text.mid(p + m.size(), close - p - m.size());
        text.replace(p - 2, close + 2 - (p - 2),
                     QStringLiteral("{=FieldText(") + call + QStringLiteral(",'INDI") + path + QStringLiteral("')}"));
    }
    for (int guard = 0; guard < kMaxRepeats; ++guard) {
        const int p = text.indexOf(m);
        if (p < 0 || !before(p, "%") || text.mid(p + m.size(), 1) != QLatin1String("."))
            break;
        const int close = text.indexOf(QLatin1Char('%'), p + m.size());
        if (close < 0)
            break;
        const QString path = text.mid(p + m.size(), close - p - m.size());
        text.replace(p - 1, close + 1 - (p - 1),
                     QStringLiteral("FieldText(") + call + QStringLiteral(",'INDI") + path + QStringLiteral("')"));
    }
}

void CImportTmg::ResolveMarkers(QString &text, int c, bool principal, bool second)
{
    const QString prin = QStringLiteral("CUR_PRIN"), prin2 = QStringLiteral("CUR_PRIN2");
    for (const char *marker : {"_P_", "_PO_", "_P1_", "_P2_"}) {
        const QString m = QString::fromLatin1(marker);
        if (!text.contains(m))
            continue;
        const int which = m == QLatin1String("_P_") ? 0 : m == QLatin1String("_PO_") ? 1 : m == QLatin1String("_P1_") ? 2 : 3;
        QString to;
        bool p2 = false;
        if (c == 1 || c == 4) {
            to = (which == 0 || which == 2) ? prin : prin2;
        } else if (c == 2 || c == 5) {
            switch (which) {
            case 0: to = principal ? prin : prin2; break;
            case 1: to = principal ? prin2 : prin; break;
            case 2: to = prin2; break;
            default: to = prin; break;
            }
        } else if (c == 3 || c == 6) {
            switch (which) {
            case 0: p2 = second; to = prin; break;
            case 1: p2 = !second; to = prin; break;
            case 2: to = prin; break;
            default: p2 = true; break;
            }
        } else {
            continue;
        }
        if (p2)
            SubstitutePrincipal2(text, m);
        else
            text.replace(m, to);
    }
}

QString CImportTmg::FindRoleLabel(const QString &text, const QString &role, const QString &languageTag)
{
    const int labelsEnd = text.indexOf(QStringLiteral("[:LABELS]"));
    const int block = text.indexOf(QStringLiteral("[RL=") + role + QLatin1Char(']'));
    if (block < 0 || (labelsEnd >= 0 && block > labelsEnd))
        return QString();
    const int from = block + 5 + int(role.size());
    const int tag = text.indexOf(languageTag, from);
    if (tag < 0)
        return QString();
    const int nextBlock = text.indexOf(QStringLiteral("[RL="), from);
    if ((nextBlock >= 0 && tag > nextBlock) || (labelsEnd >= 0 && tag > labelsEnd))
        return QString();
    const int start = tag + int(languageTag.size());
    const int end = text.indexOf(QLatin1Char('['), start);
    return text.mid(start, end < 0 ? -1 : end - start).trimmed();
}

QStringList CImportTmg::LanguageList(bool tagTypes) const
{
    const QString uk = QStringLiteral("[L=ENGLISHUK]"), en = QStringLiteral("[L=ENGLISH]"),
                  en2 = QStringLiteral("[L=ENGLISH2]");
    if (m_options.languageChoice == 2)
        return {uk, en, en2};
    if (m_options.languageChoice == 3)
        return {en, en2, uk};
    const QString own = QStringLiteral("[L=") + m_options.language + QLatin1Char(']');
    return tagTypes ? QStringList{own, en, en2} : QStringList{own, en, en2, uk};
}

void CImportTmg::RoleLabelFromEvent(int eventNo, QString &role)
{
    const QString original = role;
    role.clear();
    QString sentence;
    try {
        CADORecordset rows(m_db);
        rows.Open(QStringLiteral("SELECT T.TSentence FROM %1 AS G JOIN  %2 AS T ON G.Etype = T.Etypenum WHERE "
                                 "G.recno = %3")
                      .arg(T("G"), T("T"))
                      .arg(eventNo) +
                  DsWhere(" AND G.Dsid = %d AND T.Dsid = %d"));
        rows.SetPageSize(5);
        if (!rows.IsEOF())
            sentence = noBreaks(rows.GetText(QStringLiteral("TSentence")));
    } catch (const CADOException &) {
        return;
    }
    if (sentence.isEmpty())
        return;
    for (const QString &tag : LanguageList(false)) {
        role = FindRoleLabel(sentence, original, tag);
        if (!role.isEmpty())
            return;
    }
}

void CImportTmg::SelectLanguageSection(QString &sentence) const
{
    QStringList tags;
    if (m_options.languageChoice == 2 || m_options.languageChoice == 3)
        tags = LanguageList(false).mid(0, 3);
    else
        tags = {QStringLiteral("[L=") + m_options.language + QLatin1Char(']'), QStringLiteral("[L=ENGLISH]")};
    QString section;
    for (const QString &tag : std::as_const(tags)) {
        if (!section.isEmpty())
            break;
        const int at = sentence.indexOf(tag);
        if (at < 0)
            continue;
        const int start = at + int(tag.size());
        const int end = sentence.indexOf(QStringLiteral("[L="), start);
        section = sentence.mid(start, end < 0 ? -1 : end - start);
    }
    sentence = section;
}

bool CImportTmg::HasPrincipal2Codes(const QString &text)
{
    bool any = false;
    for (const char *s : {"[PO", "O]", "E]", "[P2", "2]"})
        any = any || text.contains(QLatin1String(s));
    if (!any)
        return false;
    if (text.contains(QLatin1String("[PO]")))
        return true;
    for (const char *s : {" [POG]", " [POF]", " [POL]", " [POGS]", " [POFS]", " [POLS]", " [POS]", " [PARO]",
                          " [FATHO]", " [MOTHO]", " [AO]", " [AOE]", " [P2]", " [P2G]", " [P2F]", " [P2L]", " [P2GS]",
                          " [P2FS]", " [P2LS]", " [P2S]", " [PAR2]", " [A2]", " [A2E]"})
        if (text.contains(QLatin1String(s)))
            return true;
    return false;
}

void CImportTmg::StripLeadingCTag(QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    if (s.mid(i, 3) != QLatin1String("[C="))
        return;
    const int close = s.indexOf(QLatin1Char(']'), i);
    if (close < 0)
        return;
    int j = close + 1;
    while (j < s.size() && s.at(j) == QLatin1Char(' '))
        ++j;
    s.remove(0, j);
}

void CImportTmg::ConvertSentence(QString &sentence, const QList<TmgCodeReplacement> &list, bool witness, bool second,
                                 bool family, bool attribute, int sentenceCase, int eventNo,
                                 const QString *labelSource, const QStringList *languages)
{
    for (int guard = 0; guard < 10000 && SpaceOutCodes(sentence); ++guard) {
    }
    const bool placeRules = m_options.placeCommas && m_hasPlaceParts;
    for (const TmgCodeReplacement &e : list) {
        if (e.placeParts) {
            if (!placeRules)
                continue;
        } else {
            if ((e.sentenceKind == 1 && witness) || (e.sentenceKind == 2 && !witness))
                continue;
            if ((e.recordKind == 1 && family) || (e.recordKind == 2 && !family))
                continue;
            if ((e.factKind == 1 && attribute) || (e.factKind == 2 && !attribute))
                continue;
        }
        int from = 0;   // occurrences left as they are are passed over
        for (int n = 0; n < kMaxRepeats; ++n) {
            const int at = sentence.indexOf(e.code, from);
            if (at < 0)
                break;
            QString replacement = e.replacement;
            ResolveMarkers(replacement, sentenceCase, !witness, second);
            if (e.fullCode.isEmpty()) {
                sentence.replace(at, e.code.size(), replacement);
                continue;
            }
            const QString suffix = e.fullCode.mid(e.code.size() + 6);
            const int roleStart = at + int(e.code.size());
            const int roleEnd = suffix.isEmpty() ? int(sentence.size()) : int(sentence.indexOf(suffix, roleStart));
            const int split = replacement.indexOf(QStringLiteral("_ROLE_"));
            if (roleEnd < 0 || split < 0) {
                // No role text or no place for it: this occurrence stays.
                from = at + 1;
                continue;
            }
            QString role = sentence.mid(roleStart, roleEnd - roleStart);
            if (!role.isEmpty()) {
                if (labelSource && languages) {
                    for (const QString &language : *languages) {
                        const QString label = FindRoleLabel(*labelSource, role, language);
                        if (!label.isEmpty()) {
                            role = label;
                            break;
                        }
                    }
                } else {
                    RoleLabelFromEvent(eventNo, role);
                }
            }
            sentence.replace(at, roleEnd + suffix.size() - at, replacement.left(split) + role + replacement.mid(split + 6));
        }
    }
}

// ---------------------------------------------------------------------------
// Witnesses

bool CImportTmg::ImportWitnesses(bool ordered)
{
    const bool convert = m_options.sentenceMode == 0 || m_options.sentenceMode == 1;
    const QList<TmgCodeReplacement> list =
        convert ? LoadCodeReplacements(GetTmgImportHooks().CodeMapPath()) : QList<TmgCodeReplacement>();
    const bool logging = m_options.sentenceMode == 0;
    if (logging)
        m_localLog = QStringLiteral("<table=\"1295|1235|1415|1355|1850|7355|8930\">\n<row> <b>Record | Rec. Type | "
                                    "Fact | Fact Type | Role | TMG Local Sentence | QK Sentence Override</b> </row>\n");
    QString columns = QStringLiteral("SELECT E.Eper, E.Gnum, E.Role, G.per1, G.per2");
    if (m_options.sentenceMode != 3)
        columns += QStringLiteral(", E.Wsentence");
    if (m_major >= 6)
        columns += QStringLiteral(", Witmemo");
    int links = 0;
    bool ok = true;
    try {
        CADORecordset rows(m_db);
        rows.Open(columns + QStringLiteral(" FROM %1 AS E JOIN %2 AS G ON E.Gnum = G.Recno").arg(T("E"), T("G")) +
                  DsWhere(" AND E.Dsid = %d AND G.Dsid = %d") +
                  (ordered ? QStringLiteral(" ORDER BY E.Gnum, E.Sequence") : QStringLiteral(" ORDER BY E.Gnum")));
        int lastEvent = -1, sentenceCase = 0;
        CDataNode *fact = nullptr;
        WalkRows(rows, 5000, true, [&] {
            const int eper = rows.GetInt(QStringLiteral("Eper"));
            const int gnum = rows.GetInt(QStringLiteral("Gnum"));
            const int per1 = rows.GetInt(QStringLiteral("per1"));
            const int per2 = rows.GetInt(QStringLiteral("per2"));
            QString role = rows.GetText(QStringLiteral("Role")).trimmed();
            QString sentence = m_options.sentenceMode != 3 ? rows.GetText(QStringLiteral("Wsentence")).trimmed() : QString();
            if (!sentence.isEmpty() && m_options.languageChoice != 0) {
                SelectLanguageSection(sentence);
                sentence = noBreaks(sentence);
            }
            QString memo = m_major >= 6 ? rows.GetText(QStringLiteral("Witmemo")).trimmed() : QString();
            if (gnum != lastEvent) {
                lastEvent = gnum;
                fact = gnum >= 1 ? m_events.value(gnum) : nullptr;
                sentenceCase = 0;
            }
            if (!fact)
                return;
            CRecordNode *owner = fact->GetOwnerRecord();
            auto *ownerPerson = dynamic_cast<CIndRec *>(owner);
            if (sentenceCase == 0) {
                if (!ownerPerson) {
                    const auto sex = [&](int n) {
                        CIndRec *p = Person(n);
                        const int s = p ? p->GetSex() : 2;
                        return s == 0 || s == 1 ? s : 2;
                    };
                    CIndRec *a = Person(per1), *b = Person(per2);
                    if (a && b)
                        sentenceCase = sex(per1) == 1 && sex(per2) == 0 ? 5 : 4;
                    else if (a)
                        sentenceCase = sex(per1) == 0 ? 4 : 5;
                    else if (b)
                        sentenceCase = sex(per2) == 1 ? 4 : 5;
                } else {
                    sentenceCase = per1 && per2 ? 3 : per1 ? 1 : per2 ? 2 : 0;
                }
            }
            CIndRec *witness = Person(eper);
            if (!witness)
                return;
            const bool principal = role == QLatin1String("00001");
            if (principal) {
                role.clear();
            } else if (!role.isEmpty()) {
                bool digits = true;
                for (QChar c : role)
                    digits = digits && c.isDigit();
                if (digits)
                    RoleLabelFromEvent(gnum, role);
            }
            role = role.trimmed();
            memo = memo.trimmed();
            const bool isPrincipalRow = principal && (eper == per1 || eper == per2);
            bool link = true;
            bool asSecond = false;
            if (isPrincipalRow) {
                if (ownerPerson && ownerPerson != witness) {
                    asSecond = true;
                } else if (ownerPerson) {
                    if (sentence.isEmpty() && memo.isEmpty())
                        return;
                    QString note;
                    if (CDataNode *n = fact->FindChild(kNote))
                        n->GetText(note);
                    link = fact->FindChild(kSentence) != nullptr || !note.isEmpty();
                } else {
                    if (sentence.isEmpty() && memo.isEmpty())
                        return;
                }
            }
            const QString original = sentence;
            if (convert && !sentence.isEmpty()) {
                const CTypeNode *type = fact->GetFieldType();
                ConvertSentence(sentence, list, link && eper != per1 && eper != per2, asSecond, !ownerPerson,
                                type && type->IsAttribute(), sentenceCase, gnum, nullptr, nullptr);
            }
            CDataNode *target = fact;
            if (!link) {
                if (!sentence.isEmpty())
                    if (CDataNode *own = fact->AddChildOfType(kSentence))
                        own->SetTextValue(noBreaks(sentence));
                if (!memo.isEmpty())
                    if (CDataNode *n = fact->AddChildOfType(kNote))
                        n->SetTextValue(memo);
            } else {
                target = asSecond ? findWitnessByRole(fact, QStringLiteral("Principal 2")) : nullptr;
                if (!target) {
                    if (principal || role.compare(QLatin1String("Principal"), Qt::CaseInsensitive) == 0)
                        role = ownerPerson ? QStringLiteral("Principal 2") : QStringLiteral("Spouse");
                    auto *w = dynamic_cast<CWitnessLinkNode *>(fact->AddChildOfType(kWitness));
                    if (!w)
                        return;
                    if (!w->LinkIndividual(witness)) {
                        fact->DeleteChild(w);
                        return;
                    }
                    ++links;
                    if (!role.isEmpty())
                        w->SetChildText(kRole, noBreaks(role));
                    target = w;
                }
                if (!sentence.isEmpty())
                    if (CDataNode *s = target->AddChildOfType(kSentence))
                        s->SetTextValue(noBreaks(sentence));
                if (!memo.isEmpty())
                    if (CDataNode *n = target->AddChildOfType(kNote))
                        n->SetTextValue(QString(memo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            }
            if (convert && logging && !sentence.isEmpty()) {
                const CTypeNode *type = fact->GetFieldType();
                m_localLog += QStringLiteral("<row> %1 | %2 | %3 | %4 | %5 | %6 | %7 </row>\n")
                                  .arg(TmgKwtEscape(QStringLiteral("%1%2").arg(ownerPerson ? QLatin1Char('I') : QLatin1Char('F'))
                                               .arg(owner ? owner->GetRecordId() : 0)),
                                       ownerPerson ? QStringLiteral("Individual") : QStringLiteral("Family"),
                                       TmgKwtEscape(fact->GetTypeTagText()),
                                       type && type->IsAttribute() ? QStringLiteral("Attribute") : QStringLiteral("Event"),
                                       TmgKwtEscape(link && target != fact ? role : QStringLiteral("-")), TmgKwtEscape(original),
                                       TmgKwtEscape(sentence));
            }
        });
    } catch (const CADOException &e) {
        m_problems.append(QStringLiteral("Witnesses%1: %2").arg(ordered ? QStringLiteral(" (ordered)") : QString(), e.Message()));
        ok = links > 0;
    }
    if (logging)
        m_localLog += QStringLiteral("</table>\n");
    return ok;
}

// ---------------------------------------------------------------------------
// Tag types

void CImportTmg::ConvertDefaultSentences(const QList<TmgCodeReplacement> &list, CFactType *type,
                                         const QString &sentence, const QStringList &languages, bool family,
                                         bool attribute)
{
    const int labelsStart = sentence.indexOf(QStringLiteral("[LABELS:]"));
    const int labelsClose = sentence.indexOf(QStringLiteral("[:LABELS]"));
    if (labelsStart < 0 || labelsClose < 0)
        return;
    const int labelsEnd = labelsClose + 9;
    bool pending = false;
    int block = sentence.indexOf(QStringLiteral("[RL="), labelsStart);
    for (int guard = 0; guard < 1000 && block >= 0 && block < labelsClose; ++guard) {
        const int roleNo = [&] {
            int v = 0, i = block + 4;
            while (i < sentence.size() && sentence.at(i).isDigit() && v < 100000)
                v = v * 10 + sentence.at(i++).digitValue();
            return v;
        }();
        const int next = sentence.indexOf(QStringLiteral("[RL="), block + 4);
        // The label of the block and the sentence of the role.
        QString label, text;
        const int close = sentence.indexOf(QLatin1Char(']'), block);
        if (close >= 0) {
            const QString sentenceTag = QStringLiteral("[R=") + sentence.mid(block + 4, close - block - 3);
            for (const QString &tag : languages) {
                if (!label.isEmpty())
                    break;
                const int at = sentence.indexOf(tag, block);
                if (at < 0 || (next >= 0 && at > next) || at > labelsClose)
                    continue;
                const int start = at + int(tag.size());
                int end = int(sentence.size());
                for (const char *stop : {"[L=", "[RL=", "[:LABELS]"}) {
                    const int s = sentence.indexOf(QLatin1String(stop), start);
                    if (s >= 0 && s < end)
                        end = s;
                }
                label = sentence.mid(start, end - start).trimmed();
            }
            for (const QString &tag : languages) {
                if (!text.isEmpty())
                    break;
                const int at = sentence.indexOf(tag, labelsEnd);
                if (at < 0)
                    continue;
                const int sectionEnd = [&] {
                    const int e = sentence.indexOf(QStringLiteral("[L="), at + tag.size());
                    return e < 0 ? int(sentence.size()) : e;
                }();
                const int r = sentence.indexOf(sentenceTag, at);
                if (r < 0 || r >= sectionEnd)
                    continue;
                const int start = r + int(sentenceTag.size());
                int end = int(sentence.size());
                for (const char *stop : {"[L=", "[R="}) {
                    const int s = sentence.indexOf(QLatin1String(stop), start);
                    if (s >= 0 && s < end)
                        end = s;
                }
                text = sentence.mid(start, end - start).trimmed();
            }
        }
        if (roleNo == 1 && label.isEmpty())
            label = type->Label();
        bool again = false;
        if (!label.isEmpty() && !text.isEmpty()) {
            StripLeadingCTag(text);
            const QString forLog = text;
            QString converted = text;
            QString roleColumn;
            const int sentenceCase = family ? 4 : 6;
            if (roleNo == 1 && !pending) {
                ConvertSentence(converted, list, false, false, family, attribute, sentenceCase, 0, &sentence, &languages);
                if (!converted.isEmpty())
                    type->SetTemplate(converted);
                if (!family && HasPrincipal2Codes(text)) {
                    pending = true;
                    again = true;
                }
                roleColumn = QStringLiteral("-");
            } else if (roleNo == 1) {
                pending = false;
                ConvertSentence(converted, list, true, true, family, attribute, sentenceCase, 0, &sentence, &languages);
                if (!converted.isEmpty()) {
                    if (CFactRole *r = type->FindRole(QStringLiteral("Principal 2"))) {
                        r->pastTense = QStringLiteral("Principal 2");
                        r->sentence = converted;
                        r->summary.clear();
                    } else {
                        type->AddRole(QStringLiteral("Principal 2"), QStringLiteral("Principal 2"), converted);
                    }
                }
                roleColumn = QStringLiteral("Principal 2");
            } else {
                ConvertSentence(converted, list, true, false, family, attribute, sentenceCase, 0, &sentence, &languages);
                if (!converted.isEmpty()) {
                    if (CFactRole *r = type->FindRole(label)) {
                        r->pastTense = label;
                        r->sentence = converted;
                        r->summary.clear();
                    } else {
                        type->AddRole(label, label, converted);
                    }
                }
                roleColumn = label;
            }
            if (m_options.tagTypeMode == 0)
                m_defaultLog += QStringLiteral("<row> %1 | %2 | %3 | %4 | %5 | %6 </row>\n")
                                    .arg(TmgKwtEscape(roleColumn == QLatin1String("-") ? type->Name() : QString()),
                                         family ? QStringLiteral("Family") : QStringLiteral("Individual"),
                                         attribute ? QStringLiteral("Attribute") : QStringLiteral("Event"),
                                         TmgKwtEscape(roleColumn), TmgKwtEscape(forLog), TmgKwtEscape(converted));
        }
        if (!again)
            block = next;
    }
}

void CImportTmg::ImportTagTypes()
{
    m_defaultLog.clear();
    if (m_options.tagTypeMode == 3)
        return;
    const QList<TmgCodeReplacement> list = m_options.tagTypeMode <= 1
                                               ? LoadCodeReplacements(GetTmgImportHooks().CodeMapPath())
                                               : QList<TmgCodeReplacement>();
    if (m_options.tagTypeMode == 0)
        m_defaultLog = QStringLiteral("<table=\"1235|1595|1355|1850|7355|8930\">\n<row> <b>Fact | Rec. Type | Fact "
                                      "Type | Role | TMG Default Sentence (original) | QK Sentence Template "
                                      "(converted)</b> </row>\n");
    const QStringList languages = LanguageList(true);
    CFactSet *set = nullptr;
    const auto finish = [&] {
        if (set) {
            set->WriteIndex();
            CTypeNode::BindFactTypes();
        }
        if (m_options.tagTypeMode == 0)
            m_defaultLog += QStringLiteral("</table>\n\n");
    };
    try {
        CADORecordset rows(m_db);
        rows.Open(QStringLiteral("SELECT T.Active, T.Gedcom_tag, T.Etypename, T.PastTense, T.Abbrev, T.TSentence FROM "
                                 "%1 AS T ")
                      .arg(T("T")) +
                  DsWhere("WHERE T.Dsid = %d ") + QStringLiteral("ORDER BY T.Etypename ASC"));
        const bool done = WalkRows(rows, 5000, true, [&] {
            const bool active = rows.GetBool(QStringLiteral("Active"));
            const QString tag = rows.GetText(QStringLiteral("Gedcom_tag")).trimmed();
            const QString name = rows.GetText(QStringLiteral("Etypename")).trimmed();
            const QString past = rows.GetText(QStringLiteral("PastTense")).trimmed();
            const QString sentence = noBreaks(rows.GetText(QStringLiteral("TSentence")).trimmed());
            CTypeNode *ind = nullptr, *fam = nullptr;
            MapTagType(tag, name, &ind, &fam);
            if ((!ind && !fam) || !active)
                return;
            if (!set)
                set = CFactSet::Create(QStringLiteral("TMG"), true);
            if (!set)
                return;
            const bool family = fam != nullptr;
            const bool attribute = (fam ? fam : ind)->IsAttribute();
            const QString typeName = name.isEmpty() ? past : name;
            CFactType *type = set->AddFactType(typeName, family, attribute);
            if (!type)
                return;
            type->SetName(typeName);
            type->SetLabel(typeName);
            ConvertDefaultSentences(list, type, sentence, languages, family, attribute);
            type->SaveDefinition();
        });
        if (!done)
            return;   // cancelled: no index, no binding
    } catch (const CADOException &e) {
        m_problems.append(QStringLiteral("Tag types: %1").arg(e.Message()));
    }
    finish();
}

QString TmgKwtEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == QChar(4))
            continue;
        if (c == u'<' || c == u'>' || c == u'|' || c == u'*' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}
