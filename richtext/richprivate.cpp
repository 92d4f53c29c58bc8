#include "richtext/richprivate.h"

#include "richtext/richlink.h"
#include "richtext/richtext.h"
#include "richtext/kwtsyntax.h"

#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/values/textnode.h"

#include <vector>

namespace {

// The tag's name in lower case, without "<" or "</" ("b", "font", "rec").
QString RpTagName(QStringView tag)
{
    qsizetype i = 1;
    if (i < tag.size() && tag.at(i) == u'/')
        ++i;
    const qsizetype start = i;
    while (i < tag.size() && tag.at(i) != u'=' && tag.at(i) != u'>' && tag.at(i) != u' ' && tag.at(i) != u',')
        ++i;
    return tag.mid(start, i - start).toString().toLower();
}

bool RpIsClosing(QStringView tag)
{
    return tag.size() > 1 && tag.at(1) == u'/';
}

// A link id ("_LKID"): its type id depends on the field it is under.
bool RpIsLinkId(const CDataNode *node)
{
    const CTypeNode *type = node->GetFieldType();
    return node->GetTypeId() == kRichLinkIdType || (type && type->Tag() == u"_LKID");
}

// The link id a link child carries in its _LKID child; 0 when none.
int RpLinkId(const CDataNode *child)
{
    const CDataNode *idNode = child->FindChild(kRichLinkIdType);
    if (!idNode)
        return 0;
    QString text;
    idNode->GetText(text);
    return text.trimmed().toInt();
}

template <typename Fn>
int RpForEachTextField(CDataNode *node, Fn fn)
{
    if (!node || node->IsDeleted())
        return 0;
    int changed = 0;
    if (auto *field = dynamic_cast<CEditMultiNode *>(node))
        changed += fn(field) ? 1 : 0;
    // Children first collected: a change may add or remove link children.
    std::vector<CDataNode *> children;
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling())
        children.push_back(c);
    for (CDataNode *c : children)
        changed += RpForEachTextField(c, fn);
    return changed;
}

} // namespace

QString KwtRemovePrivateText(const QString &s, std::set<int> *recIds)
{
    QString out;
    out.reserve(s.size());
    bool inPrivate = false;
    std::vector<QString> held;   // formatting tags met inside the passage
    auto flushHeld = [&] {
        for (const QString &tag : held)
            out += tag;
        held.clear();
    };
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == u'\\') {
            const qsizetype len = (i + 1 < n && s.at(i + 1) != u'\r' && s.at(i + 1) != u'\n') ? 2 : 1;
            if (!inPrivate)
                out += QStringView(s).mid(i, len);
            i += len;
            continue;
        }
        if (!inPrivate && c == u'[' && i + 1 < n && s.at(i + 1) == u'[') {
            inPrivate = true;
            i += 2;
            continue;
        }
        if (inPrivate && c == u']' && i + 1 < n && s.at(i + 1) == u']') {
            inPrivate = false;
            flushHeld();
            i += 2;
            while (i < n && s.at(i) == u' ')
                ++i;
            continue;
        }
        if (c == u'<') {
            const qsizetype end = KwtTagEnd(s, i, true);
            if (end > i) {
                const QStringView tag = QStringView(s).mid(i, end - i);
                const QString name = RpTagName(tag);
                const bool link = !RpIsClosing(tag) && (name == u"rec" || name == u"cit");
                if (!inPrivate) {
                    out += tag;
                    if (recIds && name == u"rec" && link) {
                        std::vector<KwtParam> params;
                        qsizetype after = 0;
                        if (SplitKwtParams(s, i + 5, 3, params, &after) && !params.empty())
                            recIds->insert(KwtParamNumber(params[0]));
                    }
                } else if (!link) {
                    // A closing tag cancels its opening tag from the same passage.
                    bool matched = false;
                    if (RpIsClosing(tag)) {
                        for (auto it = held.rbegin(); it != held.rend(); ++it)
                            if (!RpIsClosing(*it) && RpTagName(*it) == name) {
                                held.erase(std::next(it).base());
                                matched = true;
                                break;
                            }
                    }
                    if (!matched)
                        held.push_back(tag.toString());
                }
                i = end;
                continue;
            }
        }
        if (!inPrivate)
            out += c;
        ++i;
    }
    flushHeld();
    return out;
}

bool RemoveFieldPrivateText(CEditMultiNode *field)
{
    if (!field)
        return false;
    const QString value = field->GetValue();
    if (!value.contains(QStringLiteral("[[")))
        return false;
    CRichLinkTable links;
    links.LoadFromNode(field);
    if (!links.IsMarkup()) {
        field->RemovePrivateText();
        return field->GetValue() != value;
    }
    std::set<int> kept;
    const QString text = KwtRemovePrivateText(value, &kept);
    if (text == value)
        return false;
    field->SetText(text);
    std::vector<CDataNode *> gone;
    for (CDataNode *c = field->GetFirstChild(); c; c = c->GetNextSibling())
        if (!c->IsDeleted() && RichLinkTypeToIndex(c->GetTypeId()) >= 0 && kept.count(RpLinkId(c)) == 0)
            gone.push_back(c);
    for (CDataNode *c : gone)
        field->DeleteChild(c);
    return true;
}

bool ConvertFieldToPlainText(CEditMultiNode *field)
{
    if (!field)
        return false;
    CRichText value;
    value.links.LoadFromNode(field);
    if (!value.IsMarkup())
        return false;
    value.text = field->GetValue();
    const QString plain = value.GetPlainText();
    field->SetText(plain);
    std::vector<CDataNode *> gone;
    for (CDataNode *c = field->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        const int type = c->GetTypeId();
        if (type == kRichMarkerType || RichLinkTypeToIndex(type) >= 0) {
            gone.push_back(c);
        } else if (c->GetLinkedRecord()) {
            // A citation stays; its tag went with the markup, so its link id goes.
            for (CDataNode *id = c->GetFirstChild(); id; id = id->GetNextSibling())
                if (!id->IsDeleted() && RpIsLinkId(id))
                    gone.push_back(id);
        }
    }
    for (CDataNode *c : gone)
        c->GetParent()->DeleteChild(c);
    field->MarkChanged();
    return true;
}

int RemovePrivateNoteText(CDataNode *node)
{
    return RpForEachTextField(node, [](CEditMultiNode *field) { return RemoveFieldPrivateText(field); });
}

int ConvertRichTextToPlain(CDataNode *node)
{
    return RpForEachTextField(node, [](CEditMultiNode *field) { return ConvertFieldToPlainText(field); });
}
