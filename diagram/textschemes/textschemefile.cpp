// Text scheme files: the reader of both layouts, the writer of the
// line-section layout, and the line operations of the scheme editor.

#include "diagram/textschemes/texttemplate.h"
#include "diagram/textschemes/textschemelist.h"

#include "core/broadcasthint.h"
#include "core/profile.h"
#include "core/startup.h"
#include "core/utfile.h"
#include "model/tree/datarefpath.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kSchemeSection = QStringLiteral("Lindorel Text Scheme");
const QString kDefaultFontText = QStringLiteral("160,0,0,0,400,0,0,0,0,3,2,5,34,Tahoma");
const char *const kTypeWords[] = {"", "TEXT", "FONT", "PICTURE", "GAP", "EVNATT", "NO_REC"};
const char *const kKindKeys[] = {"", "Anc", "Desc", "Spouse", "Rem", "Proxy"};
const char *const kBoxTypeSections[] = {"Box Type Default",    "Box Type Ancestor", "Box Type Descendant",
                                        "Box Type Spouse",     "Box Type Duplicate", "Box Type Proxy"};
constexpr int kValueBuffer = 2048;

QString readString(const QString &file, const QString &section, const QString &key, const QString &def = QString())
{
    return UtGetProfileStringBuf(nullptr, file, section, key, def, kValueBuffer);
}
int readInt(const QString &file, const QString &section, const QString &key, int def)
{
    return UtGetProfileInt(nullptr, file, section, key, def);
}
bool readBool(const QString &file, const QString &section, const QString &key, bool def)
{
    return UtGetProfileInt(nullptr, file, section, key, def ? 1 : 0) != 0;
}
bool writeInt(const QString &file, const QString &section, const QString &key, int value)
{
    return UtWriteProfileInt(nullptr, file, section, key, value);
}
bool writeString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    return UtWriteProfileString(nullptr, file, section, key, value);
}

int skipBlanks(const QString &s, int i)
{
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    return i;
}

// A decimal number (with a sign) at i; i moves past it.
qint64 readNumber(const QString &s, int &i)
{
    i = skipBlanks(s, i);
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    qint64 v = 0;
    while (i < s.size() && s[i].isDigit() && v < (qint64(1) << 40))
        v = v * 10 + (s[i++].unicode() - '0');
    return negative ? -v : v;
}

qint64 fileTimeOf(const QString &path)
{
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

} // namespace

// ---------------------------------------------------------------- colour, conditions

QString CTextColour::ToText() const
{
    return QStringLiteral("{%1,%2}").arg(quint32(colour)).arg(allowOverride ? QLatin1Char('Y') : QLatin1Char('N'));
}

void CTextColour::FromText(const QString &textIn)
{
    const QString text = textIn.left(150);
    colour = 0;
    allowOverride = false;
    int i = skipBlanks(text, 0);
    if (i >= text.size() || text[i] != u'{')
        return;
    colour = ColorRef(quint32(readNumber(text, ++i)));
    const int comma = text.indexOf(u',', i);
    if (comma < 0)
        return;
    i = skipBlanks(text, comma + 1);
    allowOverride = i < text.size() && (text[i] == u'Y' || text[i] == u'y');
}

bool CTextColour::ReadIni(const QString &file, const QString &section, const QString &key)
{
    FromText(UtGetProfileStringBuf(nullptr, file, section, key, QString(), 150));
    return true;
}

bool CTextColour::WriteIni(const QString &file, const QString &section, const QString &key) const
{
    return writeString(file, section, key, ToText());
}

void CTextBoxCondition::FromText(const QString &text)
{
    Clear();
    int i = skipBlanks(text, 0);
    if (i >= text.size() || text[i] != u'{')
        return;
    enabled = true;
    ++i;
    int *fields[] = {&sex, &spouses, &duplicates};
    for (int f = 0; f < 3; ++f) {
        if (f > 0) {
            i = skipBlanks(text, i);
            if (i >= text.size() || text[i] != u',')
                break;
            ++i;
        }
        const qint64 v = readNumber(text, i);
        *fields[f] = v >= 0 && v <= 2 ? int(v) : 0;
    }
}

QString CTextBoxCondition::ToText() const
{
    return QStringLiteral("{%1,%2,%3}").arg(sex).arg(spouses).arg(duplicates);
}

bool CTextBoxCondition::ReadIni(const QString &file, const QString &section, const QString &key)
{
    FromText(readString(file, section, key));
    return true;
}

bool CTextBoxCondition::WriteIni(const QString &file, const QString &section, const QString &key) const
{
    return writeString(file, section, key, ToText());
}

// ---------------------------------------------------------------- one line

void CTextTemplateLine::ReadIni(const QString &file, const QString &section, int version)
{
    Reset();
    label = readString(file, section, QStringLiteral("Label"));
    group = readBool(file, section, QStringLiteral("Group"), true);
    const QString typeWord = readString(file, section, QStringLiteral("Type")).trimmed();
    type = kLinePicture;
    int found = 0;
    for (int t = 1; t <= 6; ++t)
        if (typeWord.compare(QLatin1String(kTypeWords[t]), Qt::CaseInsensitive) == 0)
            found = t;
    if (found == 0)
        return;   // an unknown type: a picture line without box kinds or flag
    type = found;
    auto readLayout = [&] {
        align = readInt(file, section, QStringLiteral("Align"), 0);
        indentInitial = readInt(file, section, QStringLiteral("Indent Initial"), 0);
        indentPara = readInt(file, section, QStringLiteral("Indent Para"), 0);
        indentOther = readInt(file, section, QStringLiteral("Indent Other"), 0);
    };
    switch (type) {
    case kLineText: {
        QString text = readString(file, section, QStringLiteral("Template"));
        if (version == 2 || version == 3) {
            QString upgraded = text;
            if (UpgradeLegacyExprText(upgraded, 1) && upgraded.size() <= kValueBuffer)
                text = upgraded;
        }
        QString error;
        CheckText(text, error, nullptr, true, false, nullptr, true);
        type = kLineText;
        forceLine = readBool(file, section, QStringLiteral("Force Line"), false);
        noDataText = readString(file, section, QStringLiteral("No Data Text"));
        newLine = readBool(file, section, QStringLiteral("New Line"), true);
        alternative = readBool(file, section, QStringLiteral("Alternative"), false);
        readLayout();
        break;
    }
    case kLineFont: {
        font = std::make_unique<CTextFont>();
        UtGetProfileLogFont(nullptr, file, section, QStringLiteral("Font"), kDefaultFontText, &font->logFont);
        CTextColour c;
        c.ReadIni(file, section, QStringLiteral("Col"));
        font->colour = c.colour;
        font->allowOverride = c.allowOverride;
        break;
    }
    case kLineGap:
        gapSize = readInt(file, section, QStringLiteral("Gap Size"), 0);
        break;
    case kLineEvAtt:
        factPrivate = readBool(file, section, QStringLiteral("Fact Private"), true);
        factNotes = readBool(file, section, QStringLiteral("Fact Notes"), true);
        factSpecials = readBool(file, section, QStringLiteral("Fact Specials"), true);
        factAddrs = readBool(file, section, QStringLiteral("Fact Addrs"), true);
        readLayout();
        break;
    case kLineNoRec:
        noDataText = readString(file, section, QStringLiteral("No Data Text"));
        readLayout();
        break;
    default:
        break;
    }
    for (int k = 1; k <= 5; ++k)
        boxKinds[size_t(k)].ReadIni(file, section, QLatin1String(kKindKeys[k]));
    flagName = readString(file, section, QStringLiteral("Flag"));
    flagState = readBool(file, section, QStringLiteral("Flag State"), true);
}

bool CTextTemplateLine::WriteIni(const QString &file, const QString &section) const
{
    writeString(file, section, QStringLiteral("Label"), label);
    writeInt(file, section, QStringLiteral("Group"), group);
    if (type < kLineText || type > kLineNoRec)
        return false;
    auto writeLayout = [&] {
        writeInt(file, section, QStringLiteral("Align"), align);
        writeInt(file, section, QStringLiteral("Indent Initial"), indentInitial);
        writeInt(file, section, QStringLiteral("Indent Para"), indentPara);
        writeInt(file, section, QStringLiteral("Indent Other"), indentOther);
    };
    const QString typeKey = QStringLiteral("Type");
    writeString(file, section, typeKey, QLatin1String(kTypeWords[type]));
    switch (type) {
    case kLineText: {
        QString text;
        GetTemplateText(text, true);
        writeString(file, section, QStringLiteral("Template"), text);
        writeInt(file, section, QStringLiteral("Force Line"), forceLine);
        writeString(file, section, QStringLiteral("No Data Text"), noDataText);
        writeInt(file, section, QStringLiteral("New Line"), newLine);
        writeInt(file, section, QStringLiteral("Alternative"), alternative);
        writeLayout();
        break;
    }
    case kLineFont:
        if (font) {
            UtWriteProfileLogFont(nullptr, file, section, QStringLiteral("Font"), font->logFont);
            CTextColour c;
            c.colour = font->colour;
            c.allowOverride = font->allowOverride;
            c.WriteIni(file, section, QStringLiteral("Col"));
        }
        break;
    case kLineGap:
        writeInt(file, section, QStringLiteral("Gap Size"), gapSize);
        break;
    case kLineEvAtt:
        writeInt(file, section, QStringLiteral("Fact Private"), factPrivate);
        writeInt(file, section, QStringLiteral("Fact Notes"), factNotes);
        writeInt(file, section, QStringLiteral("Fact Specials"), factSpecials);
        writeInt(file, section, QStringLiteral("Fact Addrs"), factAddrs);
        writeLayout();
        break;
    case kLineNoRec:
        writeString(file, section, QStringLiteral("No Data Text"), noDataText);
        writeLayout();
        break;
    default:
        break;
    }
    for (int k = 1; k <= 5; ++k)
        if (boxKinds[size_t(k)].enabled)
            boxKinds[size_t(k)].WriteIni(file, section, QLatin1String(kKindKeys[k]));
    if (!flagName.isEmpty()) {
        writeString(file, section, QStringLiteral("Flag"), flagName);
        writeInt(file, section, QStringLiteral("Flag State"), flagState);
    }
    return true;
}

QString CTextTemplateLine::Describe(int column, bool showTemplates, bool american) const
{
    if (column == 1) {
        bool all = true;
        for (int k = 1; k <= 5; ++k)
            all = all && boxKinds[size_t(k)].enabled;
        if (all)
            return QStringLiteral("All");
        static const char *const names[] = {"", "Anc.", "Desc.", "Spouse", "Remarriage", "Proxy"};
        QStringList parts;
        for (int k = 1; k <= 5; ++k)
            if (boxKinds[size_t(k)].enabled)
                parts << QLatin1String(names[k]);
        return parts.join(QStringLiteral(", "));
    }
    if (column == 2) {
        if (alternative)
            return QStringLiteral("(alt.)");
        for (int k = 1; k <= 5; ++k) {
            const CTextBoxCondition &c = boxKinds[size_t(k)];
            if (c.enabled && (c.sex || c.spouses || c.duplicates))
                return QStringLiteral("Yes");
        }
        if (!flagName.isEmpty() && type != kLineNoRec)
            return QStringLiteral("Flag only");
        return QStringLiteral("-");
    }
    switch (type) {
    case kLineFont:
        return font ? QStringLiteral("<font = ") + font->GetDescription(american) + u'>'
                    : QStringLiteral("<unrecognised font>");
    case kLinePicture:
        return QStringLiteral("<picture marker>");
    case kLineGap:
        return QStringLiteral("<gap>");
    case kLineEvAtt:
        return QStringLiteral("<all events & attributes>");
    case kLineNoRec:
        if (showTemplates)
            return noDataText;
        return label.isEmpty() ? QStringLiteral("<'no record' text>") : label;
    default:
        break;
    }
    QString text;
    if (showTemplates || label.isEmpty())
        GetTemplateText(text, true);
    else
        text = label;
    if (text.isEmpty() && forceLine)
        text = noDataText;
    if (text.isEmpty())
        text = QStringLiteral("<no template>");
    return text;
}

bool CTextTemplateLine::ScanWitnessRefs()
{
    if (witnessScanned)
        return hasWitnessRefs;
    witnessScanned = true;
    hasWitnessRefs = false;
    for (const CTextTemplateItem &it : items) {
        if (it.kind != kItemExpr || !it.expr)
            continue;
        if (const CDataRefPath *path = it.expr->Path()) {
            CDataRefPath copy = *path;
            if (copy.ResetIterator()) {
                hasWitnessRefs = true;
                break;
            }
        } else if (const CQkExpr *expr = it.expr->Expr()) {
            if (expr->UsesWitnessStep()) {
                hasWitnessRefs = true;
                break;
            }
        }
    }
    return hasWitnessRefs;
}

void CTextTemplateLine::OnRecordsChanged(int mode)
{
    for (CTextTemplateItem &it : items)
        if (it.kind == kItemExpr && it.expr)
            if (CQkExpr *expr = it.expr->Expr())
                expr->DropRecordValues(mode == 2 ? BroadcastHint::ClearContents : BroadcastHint::DataChanged);
}

// ---------------------------------------------------------------- line operations

CTextTemplateLine *CTextTemplate::AddPictureLine()
{
    auto l = std::make_unique<CTextTemplateLine>();
    l->type = kLinePicture;
    l->EnableAllBoxKinds();
    lines.push_back(std::move(l));
    return lines.back().get();
}

int CTextTemplate::IndexOf(const CTextTemplateLine *line) const
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].get() == line)
            return int(i);
    return -1;
}

CTextTemplateLine *CTextTemplate::InsertCopyAfter(const CTextTemplateLine *line)
{
    const int at = IndexOf(line);
    if (at < 0)
        return nullptr;
    auto copy = std::make_unique<CTextTemplateLine>(*line);
    CTextTemplateLine *made = copy.get();
    lines.insert(lines.begin() + at + 1, std::move(copy));
    return made;
}

void CTextTemplate::RemoveLine(const CTextTemplateLine *line)
{
    const int at = IndexOf(line);
    if (at >= 0)
        lines.erase(lines.begin() + at);
}

void CTextTemplate::MoveLine(const CTextTemplateLine *line, const CTextTemplateLine *after)
{
    const int at = IndexOf(line);
    if (at < 0 || line == after)
        return;
    std::unique_ptr<CTextTemplateLine> taken = std::move(lines[size_t(at)]);
    lines.erase(lines.begin() + at);
    const int afterAt = after ? IndexOf(after) : -1;
    lines.insert(lines.begin() + (afterAt + 1), std::move(taken));
}

void CTextTemplate::OnRecordsChanged(int mode)
{
    for (auto &l : lines)
        l->OnRecordsChanged(mode);
}

// ---------------------------------------------------------------- reading

bool CTextTemplate::ReadIni(const QString &path)
{
    Clear();
    if (!QFileInfo(path).isFile())
        return false;
    UtEnsureUnicodeIniFile(path);
    const int version = readInt(path, kSchemeSection, QStringLiteral("Version"), 0);
    if (version < 1)
        return false;
    return version == 1 ? ReadVersion1(path) : ReadLines(path, version);
}

bool CTextTemplate::ReadLines(const QString &path, int version)
{
    Clear();
    fileTime = fileTimeOf(path);
    initialFont = std::make_unique<CTextFont>();
    UtGetProfileLogFont(nullptr, path, kSchemeSection, QStringLiteral("Initial Font"), kDefaultFontText,
                        &initialFont->logFont);
    CTextColour c;
    c.ReadIni(path, kSchemeSection, QStringLiteral("Initial Colour"));
    initialFont->colour = c.colour;
    initialFont->allowOverride = c.allowOverride;
    // Every line takes at least its own section, so the file bounds the count.
    const int count = UtGetProfileCount(nullptr, path, kSchemeSection, QStringLiteral("Item count"), 0);
    for (int n = 1; n <= count; ++n) {
        auto line = std::make_unique<CTextTemplateLine>();
        line->ReadIni(path, QStringLiteral("Line %1").arg(n), version);
        lines.push_back(std::move(line));
    }
    return true;
}

bool CTextTemplate::ReadVersion1(const QString &path)
{
    fileTime = fileTimeOf(path);
    std::vector<std::unique_ptr<CTextTemplate>> parsed(6);
    for (int kind = 0; kind < 6; ++kind) {
        const QString section = QLatin1String(kBoxTypeSections[kind]);
        const int count = UtGetProfileCount(nullptr, path, section, QStringLiteral("Line count"), 0);
        if (count < 1)
            continue;
        QStringList texts;
        for (int n = 1; n <= count; ++n)
            texts << readString(path, section, QStringLiteral("Line %1").arg(n));
        QString text = texts.join(QStringLiteral("\r\n"));
        UpgradeLegacyExprText(text, 1);
        auto t = std::make_unique<CTextTemplate>();
        QString error;
        if (t->Parse(text, error, nullptr, nullptr, false, true))
            parsed[size_t(kind)] = std::move(t);
    }
    std::vector<const CTextTemplate *> templates;
    for (const auto &t : parsed)
        templates.push_back(t.get());
    if (!BuildFromBoxTemplates(templates))
        return false;
    initialFont = std::make_unique<CTextFont>();
    initialFont->allowOverride = true;
    initialFont->colour = 0;
    return true;
}

bool CTextTemplate::BuildFromBoxTemplates(const std::vector<const CTextTemplate *> &templates)
{
    if (templates.size() != 6)
        return false;
    for (int kind = 1; kind <= 5; ++kind) {
        const CTextTemplate *source = templates[size_t(kind)] ? templates[size_t(kind)] : templates[0];
        if (!source)
            continue;
        for (const auto &l : source->lines) {
            CTextTemplateLine *copy = AddLine(*l);
            CTextBoxCondition &entry = copy->boxKinds[size_t(kind)];
            entry = l->boxKinds[0];
            entry.enabled = true;
            copy->boxKinds[0].Clear();
        }
    }
    return true;
}

// ---------------------------------------------------------------- writing

bool CTextTemplate::Save(const QString &path)
{
    const QString failed = QStringLiteral("Unable to save text scheme changes");
    const QString folder = QFileInfo(path).absolutePath();
    QString temp;
    // The folder must be writable for the temporary file.
    if (!UtGetTempFileNameInFolder(folder + u'/', &temp, QString(), false, false) || temp.isEmpty()) {
        UtCoreMessageBox(failed);
        return false;
    }
    bool ok = true;
    {
        UtCreateUnicodeIniFile(temp, 0, 0);
        CUtProfileBatch batch(temp);
        ok = writeInt(temp, kSchemeSection, QStringLiteral("Version"), 4);
        if (ok && initialFont) {
            ok = UtWriteProfileLogFont(nullptr, temp, kSchemeSection, QStringLiteral("Initial Font"),
                                       initialFont->logFont);
            CTextColour c;
            c.colour = initialFont->colour;
            c.allowOverride = initialFont->allowOverride;
            ok = ok && c.WriteIni(temp, kSchemeSection, QStringLiteral("Initial Colour"));
        }
        ok = ok && writeInt(temp, kSchemeSection, QStringLiteral("Item count"), GetLineCount());
        for (size_t i = 0; ok && i < lines.size(); ++i)
            ok = lines[i]->WriteIni(temp, QStringLiteral("Line %1").arg(i + 1));
        ok = batch.Commit() && ok;
    }
    UtFlushProfile(nullptr, temp);
    if (!ok) {
        UtDeleteFile(temp);
        UtCoreMessageBox(failed);
        return false;
    }
    // The rename replaces the old file in one step: until it succeeds the old
    // file stays as it was.
    if (!TryRenameFile(temp, path)) {
        UtCoreMessageBox(QStringLiteral("An error has occurred.  Unable to rename file \"%1\" as \"%2\".")
                             .arg(QDir::toNativeSeparators(temp), QDir::toNativeSeparators(path)));
        return false;
    }
    UtFlushProfile(nullptr, path);
    fileTime = fileTimeOf(path);
    return true;
}

bool CTextTemplate::ReloadStandard()
{
    if (!standard || name.isEmpty())
        return false;
    const QString folder = TextSchemeFolder(TextSchemeFolderInstalled);
    if (folder.isEmpty())
        return false;
    const QString keepName = name;
    CTextTemplate read;
    if (!read.ReadIni(QDir(folder).filePath(keepName + QStringLiteral(".qkt"))))
        return false;
    const qint64 keepTime = fileTime;
    Clear();
    for (const auto &l : read.lines)
        AddLine(*l);
    if (read.initialFont)
        initialFont = std::make_unique<CTextFont>(*read.initialFont);
    name = keepName;
    standard = true;
    fileTime = keepTime;
    modified = true;
    return true;
}
