#include "sources/srctemplates.h"

#include "core/startup.h"
#include "core/textfile.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "core/utstring.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

QString g_standardFolder;   // with a trailing "/"
QString g_customFolder;

const char *const kStFileTypeNames[] = {"Text", "Name", "Date", "Place", "Address", "Repository", "Enum", "URL"};
constexpr int kStUndoAddTemplates = 224;
const QString kStExtension = QStringLiteral(".qkst");

bool StSame(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString StEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

void StElement(QString &out, const char *tag, const QString &text)
{
    const QLatin1String name(tag);
    if (text.isEmpty())
        out += u'<' + name + QStringLiteral("/>\n");
    else
        out += u'<' + name + u'>' + StEscape(text) + QStringLiteral("</") + name + QStringLiteral(">\n");
}

// A read element: its name, its own text and its child elements.
struct StNode {
    QString name;
    QString text;
    std::vector<StNode> children;

    const StNode *Child(const char *tag) const
    {
        for (const StNode &c : children)
            if (c.name == QLatin1String(tag))
                return &c;
        return nullptr;
    }
    QString ChildText(const char *tag) const
    {
        const StNode *c = Child(tag);
        return c ? c->text : QString();
    }
};

// The deepest nesting a template file is read to: a collection, a template,
// a field and its parts are four levels; a file nested deeper is refused
// before its depth can exhaust the stack (reading and freeing the tree both
// go as deep as the file).
constexpr int kStMaxDepth = 32;

QString StDepthError()
{
    return QStringLiteral("its elements are nested more than %1 levels deep").arg(kStMaxDepth);
}

// Reads the element the reader stands on (its start) to its end; past the
// deepest nesting the reader is stopped with an error.
void StReadNode(QXmlStreamReader &xml, StNode &node, int depth = 1)
{
    node.name = xml.name().toString();
    if (depth > kStMaxDepth) {
        xml.raiseError(StDepthError());
        return;
    }
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            node.children.emplace_back();
            StReadNode(xml, node.children.back(), depth + 1);
        } else if (t == QXmlStreamReader::Characters) {
            node.text += xml.text();
        } else if (t == QXmlStreamReader::EndElement) {
            break;
        }
    }
    if (!node.children.empty())
        node.text = node.text.trimmed();   // the line ends between child elements
}

void StFillDefinition(CSrcTemplateDef &def, const StNode &node)
{
    def.name = node.ChildText("Name");
    def.category = node.ChildText("Category");
    def.subcategory = node.ChildText("Subcategory");
    def.description = node.ChildText("Description");
    def.title = node.ChildText("Record_Title");
    def.footnote = node.ChildText("Footnote");
    def.shortFootnote = node.ChildText("Short_Footnote");
    def.bibliography = node.ChildText("Bibliography");
    for (const StNode &c : node.children) {
        if (c.name != QLatin1String("Field"))
            continue;
        auto field = std::make_unique<CSrcTemplateDefField>();
        field->name = c.ChildText("Name");
        field->code = c.ChildText("Code");
        field->type = SrcTemplateTypeFromName(c.ChildText("Type"));
        field->prompt = c.ChildText("Prompt");
        field->description = c.ChildText("Description");
        field->citation = StSame(c.ChildText("Citation"), QStringLiteral("Yes"));
        def.AddField(field, false);
    }
}

// Whether name is used by a field other than skip (name or code).
bool StFieldClash(const CSrcTemplateDef &def, const QString &name, const QString &code)
{
    for (int i = 0; i < def.FieldCount(); ++i) {
        const CSrcTemplateDefField *f = def.Field(i);
        if (StSame(f->name, name) || (!code.isEmpty() && StSame(f->code, code)))
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Names

QString SrcTemplateTypeName(int type)
{
    return QLatin1String(kStFileTypeNames[type >= 0 && type < 8 ? type : 0]);
}

int SrcTemplateTypeFromName(const QString &text)
{
    for (int i = 1; i < 8; ++i)
        if (StSame(text, QLatin1String(kStFileTypeNames[i])))
            return i;
    return 0;
}

void SetSrcTemplateFolders(const QString &standardFolder, const QString &customFolder)
{
    auto slash = [](QString f) {
        if (!f.isEmpty() && !f.endsWith(u'/'))
            f += u'/';
        return f;
    };
    g_standardFolder = slash(standardFolder);
    g_customFolder = slash(customFolder);
}

QString SrcTemplateFolder(bool custom)
{
    return custom ? g_customFolder : g_standardFolder;
}

// ---------------------------------------------------------------------------
// CSrcTemplateDef

bool CSrcTemplateDef::AddField(std::unique_ptr<CSrcTemplateDefField> &field, bool makeUnique)
{
    if (!field || GetFieldIndex(field.get()) >= 0)
        return false;
    if (makeUnique && StFieldClash(*this, field->name, field->code)) {
        QString base;
        int number = 0;
        UtSplitNumberedName(field->name, base, number);
        bool found = false;
        for (int k = std::max(number + 1, 2); k < 99999; ++k) {
            const QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(k);
            const QString code = MakeFieldCode(candidate);
            if (!StFieldClash(*this, candidate, code)) {
                field->name = candidate;
                field->code = code;
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    m_fields.push_back(std::move(field));
    return true;
}

CSrcTemplateDefField *CSrcTemplateDef::FindFieldByCode(const QString &code) const
{
    if (code.isEmpty())
        return nullptr;
    for (const auto &f : m_fields)
        if (StSame(f->code, code))
            return f.get();
    return nullptr;
}

CSrcTemplateDefField *CSrcTemplateDef::FindFieldByName(const QString &fieldName) const
{
    if (fieldName.isEmpty())
        return nullptr;
    for (const auto &f : m_fields)
        if (StSame(f->name, fieldName))
            return f.get();
    return nullptr;
}

void CSrcTemplateDef::DeleteField(CSrcTemplateDefField *field)
{
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(), [field](const auto &f) { return f.get() == field; }),
                   m_fields.end());
}

int CSrcTemplateDef::GetFieldIndex(const CSrcTemplateDefField *field) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].get() == field)
            return int(i);
    return -1;
}

void CSrcTemplateDef::ReorderFields(const std::vector<CSrcTemplateDefField *> &order)
{
    std::vector<std::unique_ptr<CSrcTemplateDefField>> sorted;
    for (CSrcTemplateDefField *f : order) {
        for (auto &mine : m_fields)
            if (mine.get() == f)
                sorted.push_back(std::move(mine));
    }
    for (auto &rest : m_fields)
        if (rest)
            sorted.push_back(std::move(rest));
    m_fields = std::move(sorted);
}

bool CSrcTemplateDef::CopyFrom(const CSrcTemplateDef &other)
{
    if (&other == this)
        return true;
    Clear();
    name = other.name;
    category = other.category;
    subcategory = other.subcategory;
    description = other.description;
    title = other.title;
    bibliography = other.bibliography;
    footnote = other.footnote;
    shortFootnote = other.shortFootnote;
    for (const auto &f : other.m_fields)
        m_fields.push_back(std::make_unique<CSrcTemplateDefField>(*f));
    return true;
}

void CSrcTemplateDef::Clear()
{
    name.clear();
    category.clear();
    subcategory.clear();
    description.clear();
    title.clear();
    bibliography.clear();
    footnote.clear();
    shortFootnote.clear();
    m_fields.clear();
}

QString CSrcTemplateDef::GetDisplayName() const
{
    if (category.isEmpty() && subcategory.isEmpty())
        return name;
    QString group = category;
    if (!category.isEmpty() && !subcategory.isEmpty())
        group += u'/';
    group += subcategory;
    return name + QStringLiteral(" (") + group + u')';
}

QString CSrcTemplateDef::GetCollectionName() const
{
    return m_owner ? m_owner->name : QString();
}

int CSrcTemplateDef::GetProjectState()
{
    if (m_projectState == 0)
        m_projectState = CSrtRec::GetDefinitionState(ToRecordDefinition());
    return m_projectState;
}

SrtDefinition CSrcTemplateDef::ToRecordDefinition() const
{
    SrtDefinition d;
    d.collection = GetCollectionName();
    d.name = name;
    d.category = category;
    d.subcategory = subcategory;
    d.description = description;
    d.title = title;
    d.bibliography = bibliography;
    d.footnote = footnote;
    d.shortFootnote = shortFootnote;
    for (const auto &f : m_fields)
        d.fields.append(f->ToRecordField());
    return d;
}

// ---------------------------------------------------------------------------
// Reading and writing

bool ReadTemplateDefinition(CSrcTemplateDef &def, QXmlStreamReader &xml)
{
    if (!xml.isStartElement())
        return false;
    StNode node;
    StReadNode(xml, node);
    StFillDefinition(def, node);
    return !xml.hasError();
}

bool WriteTemplateDefinition(const CSrcTemplateDef &def, QString &out)
{
    out += QStringLiteral("<Template>\n");
    StElement(out, "Name", def.name);
    StElement(out, "Category", def.category);
    StElement(out, "Subcategory", def.subcategory);
    StElement(out, "Description", def.description);
    StElement(out, "Record_Title", def.title);
    StElement(out, "Footnote", def.footnote);
    StElement(out, "Short_Footnote", def.shortFootnote);
    StElement(out, "Bibliography", def.bibliography);
    for (int i = 0; i < def.FieldCount(); ++i) {
        const CSrcTemplateDefField *f = def.Field(i);
        out += QStringLiteral("<Field>\n");
        StElement(out, "Name", f->name);
        StElement(out, "Code", f->code);
        StElement(out, "Type", SrcTemplateTypeName(f->type));
        StElement(out, "Prompt", f->prompt);
        StElement(out, "Description", f->description);
        if (f->citation)
            StElement(out, "Citation", QStringLiteral("Yes"));
        out += QStringLiteral("</Field>\n");
    }
    out += QStringLiteral("</Template>\n");
    return true;
}

bool CSrcTemplateCollection::Read(const QString &path)
{
    QString text;
    if (!UtReadTextFileUtf8(path, &text)) {
        readError = QStringLiteral("The source template collection \"%1\" could not be read.")
                        .arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (ReadText(text))
        return true;
    readError = QStringLiteral("The source template collection \"%1\" was not read: %2.")
                    .arg(QDir::toNativeSeparators(path), readError);
    return false;
}

bool CheckSrcTemplateFile(const QString &path, QString *why)
{
    CSrcTemplateCollection collection(QFileInfo(path).completeBaseName(), true);
    const bool ok = collection.Read(path);
    if (why)
        *why = collection.readError;
    return ok;
}

bool CSrcTemplateCollection::ReadText(const QString &text)
{
    readError.clear();
    QXmlStreamReader xml(text);
    StNode root;
    bool haveRoot = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            StReadNode(xml, root);
            haveRoot = true;
            break;
        }
    }
    // The rest must be well-formed too.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError()) {
        readError = xml.errorString() == StDepthError()
                        ? xml.errorString()
                        : QStringLiteral("it is not well-formed XML (line %1: %2)")
                              .arg(xml.lineNumber())
                              .arg(xml.errorString());
        return false;
    }
    if (!haveRoot || root.name != QLatin1String("Collection"))
        return true;
    description = root.ChildText("Description");
    copyright = root.ChildText("Copyright");
    for (const StNode &c : root.children) {
        if (c.name != QLatin1String("Template"))
            continue;
        auto def = std::make_unique<CSrcTemplateDef>();
        StFillDefinition(*def, c);
        AppendDef(std::move(def));
    }
    return true;
}

QString CSrcTemplateCollection::ToText()
{
    SortDefs();
    QString body;
    body += QStringLiteral("<Collection>\n");
    StElement(body, "Description", description);
    StElement(body, "Copyright", copyright);
    for (const auto &def : m_defs)
        WriteTemplateDefinition(*def, body);
    body += QStringLiteral("</Collection>\n");
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + body;
    // Every line end (CR LF, LF CR, a lone CR) becomes LF, then CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

QString CSrcTemplateCollection::FilePath() const
{
    return SrcTemplateFolder(custom) + name + kStExtension;
}

bool CSrcTemplateCollection::Write()
{
    const QString folder = SrcTemplateFolder(true);
    if (!custom || name.isEmpty() || folder.isEmpty())
        return false;
    const QString target = FilePath();
    if (m_defs.empty()) {
        if (QFileInfo::exists(target) && !TryRemoveFile(target)) {
            UtCoreMessageBox(QStringLiteral("Unable to save changes to Source Template Type"), QString(),
                             kMbOk | kMbIconError);
            return false;
        }
        return true;
    }
    QDir().mkpath(folder);
    QString temp;
    if (!UtGetTempFileNameInFolder(folder, &temp, QString(), false, false)) {
        UtCoreMessageBox(UtProblemText(), QString(),
                         kMbOk | kMbIconError);
        return false;
    }
    if (!UtWriteTextFileUtf8(temp, ToText())) {
        UtDeleteFile(temp);
        UtCoreMessageBox(QStringLiteral("Unable to save changes to Source Template Type"), QString(),
                         kMbOk | kMbIconError);
        return false;
    }
    // The rename replaces the old file in one step: a failure keeps it.
    if (!TryRenameFile(temp, target)) {
        UtCoreMessageBox(QStringLiteral("An error has occurred.  Unable to rename file \"%1\" as \"%2\".")
                             .arg(temp, target),
                         QString(), kMbOk | kMbIconError);
        UtDeleteFile(temp);
        return false;
    }
    return true;
}

CSrcTemplateDef *CSrcTemplateCollection::AppendDef(std::unique_ptr<CSrcTemplateDef> def)
{
    if (!def)
        return nullptr;
    def->m_owner = this;
    m_defs.push_back(std::move(def));
    return m_defs.back().get();
}

std::unique_ptr<CSrcTemplateDef> CSrcTemplateCollection::RemoveDef(CSrcTemplateDef *def)
{
    for (auto it = m_defs.begin(); it != m_defs.end(); ++it) {
        if (it->get() == def) {
            std::unique_ptr<CSrcTemplateDef> out = std::move(*it);
            m_defs.erase(it);
            out->m_owner = nullptr;
            return out;
        }
    }
    return nullptr;
}

CSrcTemplateDef *CSrcTemplateCollection::FindDef(const CSrcTemplateDef &like) const
{
    return FindDefByName(like.name);
}

CSrcTemplateDef *CSrcTemplateCollection::FindDefByName(const QString &defName) const
{
    for (const auto &d : m_defs)
        if (StSame(d->name, defName))
            return d.get();
    return nullptr;
}

void CSrcTemplateCollection::SortDefs()
{
    std::stable_sort(m_defs.begin(), m_defs.end(), [](const auto &a, const auto &b) {
        for (const auto &[x, y] : {std::pair(&a->category, &b->category), std::pair(&a->subcategory, &b->subcategory),
                                  std::pair(&a->name, &b->name)}) {
            const int c = x->compare(*y, Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

// ---------------------------------------------------------------------------
// Loading both folders

SrcTemplateCollections LoadSrcTemplateCollections()
{
    SrcTemplateCollections out;
    auto loaded = [&out](const QString &n) {
        for (const auto &c : out)
            if (StSame(c->name, n))
                return true;
        return false;
    };
    for (const bool custom : {false, true}) {
        const QString folder = SrcTemplateFolder(custom);
        if (folder.isEmpty())
            continue;
        QStringList names;
        UtListFiles(&names, folder + QStringLiteral("*") + kStExtension, kStExtension, true);
        for (const QString &fileName : std::as_const(names)) {
            auto collection = std::make_unique<CSrcTemplateCollection>(fileName, custom);
            const bool read = collection->Read(folder + fileName + kStExtension);
            // A clashing custom collection is written under a free name and its
            // old file deleted; one that could not be read keeps its name and
            // its file (rewriting it would lose what it still holds).
            if (custom && read && loaded(fileName)) {
                QString base;
                int number = 0;
                UtSplitNumberedName(fileName, base, number);
                for (int k = std::max(number + 1, 2); k < 9999; ++k) {
                    const QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(k);
                    if (loaded(candidate) || UtListContainsNoCase(names, candidate))
                        continue;
                    const QString oldPath = collection->FilePath();
                    collection->name = candidate;
                    if (collection->Write())
                        UtDeleteFile(oldPath);
                    else
                        collection->name = fileName;   // nothing written: the file keeps its name
                    break;
                }
            }
            out.push_back(std::move(collection));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// The Essentials collection

bool AddEssentialsCollection(const QString &name, bool custom)
{
    CSrcTemplateCollection collection(name, custom);
    if (!collection.Read(SrcTemplateFolder(custom) + name + kStExtension))
        return false;
    bool all = true;
    {
        CUndoStep step(kStUndoAddTemplates, 0);
        for (int i = 0; i < collection.DefCount(); ++i) {
            const SrtDefinition d = collection.Def(i)->ToRecordDefinition();
            if (CSrtRec::AddFromDefinition(&d) != 0)
                all = false;
        }
        CDataNode::BroadcastAndCommit();
    }
    return all;
}
