#include "propbox/custom/proplayoutfile.h"

#include "core/profile.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "core/utstring.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kLayoutIndex = QStringLiteral(".index");
const QString kLayoutCount = QStringLiteral("Count");
const QString kLayoutPageCount = QStringLiteral("Custom Page Count");
// Item lines are read into a buffer of this many characters.
constexpr int kLayoutLineBuffer = 200;
constexpr int kLayoutNameBuffer = 150;

// The record kinds whose main tab has a second area.
bool LayoutHasSecondArea(int recordKind)
{
    return recordKind == 0 || recordKind == 3;
}

// The quoted name at the start of a "CustomPage" value.
QString LayoutQuotedName(const QString &value)
{
    QString name;
    int pos = 0;
    UtParseQuotedString(value, pos, name);
    return name;
}

// Makes positions strictly increasing, starting above 1.
void LayoutOrderPositions(CQkPropTabDefs &tabs)
{
    int running = 1;
    for (CQkPropTabDef &tab : tabs) {
        if (!tab.IsCustom())
            continue;
        if (tab.position > running)
            running = tab.position;
        else
            tab.position = ++running;
    }
}

bool LayoutWriteItems(const QString &file, const QString &section, const CQkPropItemList *list)
{
    bool ok = UtWriteProfileInt(nullptr, file, section, kLayoutCount, list ? list->Count() : 0);
    int n = 0;
    for (const CQkPropItemDef *item = list ? list->First() : nullptr; item; item = item->next)
        ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("Item%1").arg(++n), item->WriteText()) && ok;
    return ok;
}

// Writes a tab's item sections (the main area and its second area).
bool LayoutWriteTabItems(const QString &file, const CQkPropTabDef &tab, bool exported)
{
    const CQkPropItemList *main = tab.items.get();
    bool ok = LayoutWriteItems(file, PropItemSection(tab.id, 1, exported), main);
    if (!tab.IsCustom() && main && main->SecondArea())
        ok = LayoutWriteItems(file, PropItemSection(tab.id, 2, exported), main->SecondArea()) && ok;
    return ok;
}

// The main tab's lists: area 1 linked to area 2 (area 2 alone when area 1
// cannot be read).
std::unique_ptr<CQkPropItemList> LayoutReadMainLists(int recordKind, const QString &file, int tabId, bool exported)
{
    std::unique_ptr<CQkPropItemList> main(ReadPropItemList(recordKind, file, tabId, 1, exported));
    if (LayoutHasSecondArea(recordKind)) {
        CQkPropItemList *second = ReadPropItemList(recordKind, file, tabId, 2, exported);
        if (main)
            main->SetSecondArea(second);
        else
            main.reset(second);
    }
    return main;
}

} // namespace

QString MakePropLayoutFileNameIn(const QString &folder, int recordKind, bool mostCommon)
{
    const QString tag = GetRecordKindTag(recordKind);
    if (folder.isEmpty() || tag.isEmpty())
        return QString();
    return QDir(folder).filePath((mostCommon ? QStringLiteral("PBCOMMON-") : QStringLiteral("PB-")) + tag
                                 + QStringLiteral(".qkdata"));
}

QString MakePropLayoutFileName(int recordKind, bool programFolder, bool mostCommon)
{
    const QString folder =
        GetUiAppSink().AppFolder(programFolder ? PropLayoutFolder::Program : PropLayoutFolder::Shared);
    return MakePropLayoutFileNameIn(folder, recordKind, mostCommon);
}

QString PropItemSection(int tabId, int area, bool exported)
{
    QString section;
    if (tabId <= 100)
        section = QStringLiteral("S-%1").arg(tabId);
    else
        section = QStringLiteral("C-%1").arg(exported ? 1 : tabId - 100);
    if (area == 2)
        section += QLatin1Char('B');
    return section;
}

CQkPropItemList *ReadPropItemList(int recordKind, const QString &file, int tabId, int area, bool exported)
{
    try {
        if (file.isEmpty())
            return nullptr;
        UtEnsureUnicodeIniFile(file);
        const CTypeNode *recordType = GetRecordTypeNode(recordKind);
        if (!recordType)
            return nullptr;
        auto *list = new CQkPropItemList(tabId, area);
        const QString section = PropItemSection(tabId, area, exported);
        const int count = UtGetProfileCount(nullptr, file, section, kLayoutCount, 0);
        for (int n = 1; n <= count; ++n) {
            const QString line =
                UtGetProfileStringBuf(nullptr, file, section, QStringLiteral("Item%1").arg(n), QString(), kLayoutLineBuffer);
            if (line.isEmpty())
                continue;
            auto *item = new CQkPropItemDef;
            if (item->ParseText(recordType, recordKind, line))
                list->Append(item);
            else
                delete item;   // an unreadable line is left out; the others stay
        }
        return list;
    } catch (...) {
        return nullptr;
    }
}

CQkPropItemList *LoadPropItemList(int recordKind, int tabId, int area, bool programFolder, bool mostCommon,
                                  const QString &file)
{
    const QString path = file.isEmpty() ? MakePropLayoutFileName(recordKind, programFolder, mostCommon) : file;
    if (path.isEmpty())
        return nullptr;
    return ReadPropItemList(recordKind, path, tabId, area, false);
}

CQkPropTabDefs ReadPropTabDefs(int recordKind, const QString &file, bool withItems)
{
    CQkPropTabDefs tabs;
    if (file.isEmpty())
        return tabs;
    UtEnsureUnicodeIniFile(file);
    auto addMain = [&](int id) {
        CQkPropTabDef tab;
        tab.name = QStringLiteral("Main");
        tab.id = id;
        if (withItems)
            tab.items = LayoutReadMainLists(recordKind, file, id, false);
        tabs.push_back(std::move(tab));
    };
    addMain(kPropMainTab);
    if (recordKind == 3)
        addMain(kPropTemplateMainTab);
    const int count = UtGetProfileCount(nullptr, file, kLayoutIndex, kLayoutPageCount, 0);
    for (int i = 1; i <= count; ++i) {
        CQkPropTabDef tab;
        tab.name = LayoutQuotedName(UtGetProfileStringBuf(nullptr, file, kLayoutIndex,
                                                          QStringLiteral("CustomPage%1").arg(i), QString(),
                                                          kLayoutNameBuffer));
        const QString section = QStringLiteral("C-%1").arg(i);
        tab.enabled = UtGetProfileInt(nullptr, file, section, QStringLiteral("Enabled"), 1) != 0;
        tab.id = 100 + i;
        tab.position = UtGetProfileInt(nullptr, file, section, QStringLiteral("Position"), 0);
        if (withItems)
            tab.items.reset(ReadPropItemList(recordKind, file, tab.id, 1, false));
        tabs.push_back(std::move(tab));
    }
    LayoutOrderPositions(tabs);
    return tabs;
}

bool SavePropLayout(int recordKind, const QString &file, CQkPropTabDefs &tabs)
{
    if (file.isEmpty())
        return false;
    UtEnsureUnicodeIniFile(file);
    bool ok = true;
    {
        CUtProfileBatch batch(file);
        UtDeleteProfileSection(nullptr, file, QStringLiteral("S-1"));
        if (LayoutHasSecondArea(recordKind))
            UtDeleteProfileSection(nullptr, file, QStringLiteral("S-1B"));
        if (recordKind == 3) {
            UtDeleteProfileSection(nullptr, file, QStringLiteral("S-2"));
            UtDeleteProfileSection(nullptr, file, QStringLiteral("S-2B"));
        }
        const int oldCount = UtGetProfileCount(nullptr, file, kLayoutIndex, kLayoutPageCount, 0);
        UtWriteProfileInt(nullptr, file, kLayoutIndex, kLayoutPageCount, 0);
        for (int i = 1; i <= oldCount; ++i) {
            UtDeleteProfileKey(nullptr, file, kLayoutIndex, QStringLiteral("CustomPage%1").arg(i));
            UtDeleteProfileSection(nullptr, file, QStringLiteral("C-%1").arg(i));
        }
        int nextId = kPropFirstCustomTab;
        for (CQkPropTabDef &tab : tabs) {
            if (tab.IsCustom())
                tab.id = nextId++;
        }
        LayoutOrderPositions(tabs);
        ok = UtWriteProfileInt(nullptr, file, kLayoutIndex, kLayoutPageCount, nextId - kPropFirstCustomTab) && ok;
        for (const CQkPropTabDef &tab : tabs) {
            if (tab.IsCustom())
                ok = UtWriteProfileString(nullptr, file, kLayoutIndex, QStringLiteral("CustomPage%1").arg(tab.id - 100),
                                          UtQuoteString(tab.name, UtQuoteStyle::DoubledQuote) + QLatin1Char(','))
                     && ok;
        }
        for (const CQkPropTabDef &tab : tabs) {
            if (tab.IsCustom()) {
                const QString section = PropItemSection(tab.id, 1, false);
                ok = UtWriteProfileBool(nullptr, file, section, QStringLiteral("Enabled"), tab.enabled) && ok;
                ok = UtWriteProfileInt(nullptr, file, section, QStringLiteral("Position"), tab.position) && ok;
            }
            ok = LayoutWriteTabItems(file, tab, false) && ok;
        }
        ok = batch.Commit() && ok;
    }
    UtFlushProfile(nullptr, file);
    return ok;
}

bool ExportPropTab(int recordKind, const CQkPropTabDef &tab, const QString &file)
{
    if (QFileInfo::exists(file)) {
        QFile::remove(file);
        if (QFileInfo::exists(file))
            return false;
    }
    UtFlushProfile(nullptr, file);
    bool ok = true;
    {
        CUtProfileBatch batch(file);
        ok = UtWriteProfileInt(nullptr, file, kLayoutIndex, QStringLiteral("Ver1"), 1) && ok;
        ok = UtWriteProfileInt(nullptr, file, kLayoutIndex, QStringLiteral("Ver2"), 0) && ok;
        ok = UtWriteProfileString(nullptr, file, kLayoutIndex, QStringLiteral("RecType"), GetRecordKindTag(recordKind))
             && ok;
        ok = UtWriteProfileInt(nullptr, file, kLayoutIndex, kLayoutPageCount, tab.IsCustom() ? 1 : 0) && ok;
        if (tab.id == kPropTemplateMainTab)
            ok = UtWriteProfileInt(nullptr, file, kLayoutIndex, QStringLiteral("Alt"), 1) && ok;
        if (tab.IsCustom()) {
            ok = UtWriteProfileString(nullptr, file, kLayoutIndex, QStringLiteral("CustomPage1"),
                                      UtQuoteString(tab.name, UtQuoteStyle::DoubledQuote) + QLatin1Char(','))
                 && ok;
            ok = UtWriteProfileBool(nullptr, file, QStringLiteral("C-1"), QStringLiteral("Enabled"), tab.enabled) && ok;
            ok = UtWriteProfileInt(nullptr, file, QStringLiteral("C-1"), QStringLiteral("Position"), tab.position) && ok;
        }
        ok = LayoutWriteTabItems(file, tab, true) && ok;
        ok = batch.Commit() && ok;
    }
    UtFlushProfile(nullptr, file);
    return ok;
}

QString PropImportMessage(PropImportResult result)
{
    switch (result) {
    case PropImportResult::TooNew:
        return QStringLiteral(
            "This file was created by a more recent version of Lindorel and cannot be opened by your version.");
    case PropImportResult::BadFormat: return QStringLiteral("Unrecognised file format");
    case PropImportResult::Failed: return UtProblemText();
    default: return QString();
    }
}

PropImportResult ImportPropTab(const QString &file, const std::function<CQkPropTabDefs *(int kind)> &tabsOfKind,
                               const std::function<bool(const QString &question)> &ask, int *recordKind)
{
    if (recordKind)
        *recordKind = -1;
    UtEnsureUnicodeIniFile(file);
    const int ver1 = UtGetProfileInt(nullptr, file, kLayoutIndex, QStringLiteral("Ver1"), 0);
    const int ver2 = UtGetProfileInt(nullptr, file, kLayoutIndex, QStringLiteral("Ver2"), 0);
    if (ver1 > 1 || (ver1 == 1 && ver2 > 0))
        return PropImportResult::TooNew;
    if (ver1 != 1 || ver2 < 0)
        return PropImportResult::BadFormat;
    const QString tag =
        UtGetProfileStringBuf(nullptr, file, kLayoutIndex, QStringLiteral("RecType"), QString(), kLayoutNameBuffer);
    const CTypeNode *type = tag.isEmpty() ? nullptr : CTypeNode::FindRecordType(tag);
    const int kind = type ? type->GetRecordKind() : -1;
    const int count = UtGetProfileInt(nullptr, file, kLayoutIndex, kLayoutPageCount, 0);
    if (kind < 0 || (count != 0 && count != 1))
        return PropImportResult::BadFormat;
    const bool alt = UtGetProfileInt(nullptr, file, kLayoutIndex, QStringLiteral("Alt"), 0) == 1;
    CQkPropTabDefs *tabs = tabsOfKind ? tabsOfKind(kind) : nullptr;
    if (!tabs)
        return PropImportResult::Failed;
    QString name;
    if (count == 1) {
        name = LayoutQuotedName(UtGetProfileStringBuf(nullptr, file, kLayoutIndex, QStringLiteral("CustomPage1"),
                                                      QString(), kLayoutNameBuffer))
                   .trimmed();
        if (name.isEmpty())
            return PropImportResult::BadFormat;
        const QString question = QStringLiteral("You have opted to install a custom Property Box tab named \"%1\" for "
                                                "Record Type '%2'.  Do you wish to proceed?")
                                     .arg(name, GetRecordKindName(kind, false, true));
        if (ask && !ask(question))
            return PropImportResult::Cancelled;
    } else {
        const QString question = QStringLiteral("You have opted to install a replacement 'Main' tab for record type "
                                                "'%1' (you can always restore the default later if you wish).  Do you "
                                                "wish to proceed?")
                                     .arg(GetRecordKindName(kind, false, true));
        if (ask && !ask(question))
            return PropImportResult::Cancelled;
    }
    if (recordKind)
        *recordKind = kind;
    if (count == 1) {
        int maxId = 100;
        int maxPosition = 1;
        for (const CQkPropTabDef &tab : *tabs) {
            maxId = std::max(maxId, tab.id);
            if (tab.IsCustom())
                maxPosition = std::max(maxPosition, tab.position);
        }
        CQkPropTabDef tab;
        tab.name = name;
        tab.id = maxId + 1;
        tab.enabled = true;
        tab.position = maxPosition + 1;
        tab.items.reset(ReadPropItemList(kind, file, tab.id, 1, true));
        tabs->push_back(std::move(tab));
        return PropImportResult::Imported;
    }
    if (tabs->empty() || tabs->front().id != kPropMainTab)
        return PropImportResult::Failed;
    CQkPropTabDef *target = &tabs->front();
    if (kind == 3 && alt) {
        if (tabs->size() < 2 || (*tabs)[1].id != kPropTemplateMainTab)
            return PropImportResult::Failed;
        target = &(*tabs)[1];
    }
    std::unique_ptr<CQkPropItemList> main(ReadPropItemList(kind, file, target->id, 1, true));
    if (!main)
        return PropImportResult::Failed;
    if (LayoutHasSecondArea(kind))
        main->SetSecondArea(ReadPropItemList(kind, file, target->id, 2, true));
    target->items = std::move(main);
    return PropImportResult::Imported;
}

QStringList ListOldPropLayouts(const QString &oldFolder, int recordKind)
{
    const QString tag = GetRecordKindTag(recordKind);
    if (oldFolder.isEmpty() || tag.isEmpty())
        return {};
    QStringList names;
    const QStringList files = QDir(oldFolder).entryList({QStringLiteral("PB-") + tag + QStringLiteral("*.qkdata")},
                                                        QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &f : files)
        names.append(QFileInfo(f).completeBaseName());
    names.sort(Qt::CaseInsensitive);
    return names;
}

int OldPropLayoutVersion(const QString &name, int recordKind)
{
    const QString prefix = QStringLiteral("PB-") + GetRecordKindTag(recordKind);
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return 0;
    QString rest = name.mid(prefix.size()).trimmed();
    if (rest.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        rest.remove(0, 1);
    int digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit())
        ++digits;
    return rest.left(digits).toInt();
}

QString PropLayoutFileForBox(int recordKind)
{
    const QString shared = MakePropLayoutFileName(recordKind, false, false);
    if (shared.isEmpty())
        return QString();
    if (!QFileInfo(shared).isFile()) {
        // The first use copies the installed default (start-up's migration
        // does so only when upgrading from an earlier version).
        const QString installed = MakePropLayoutFileName(recordKind, true, false);
        if (installed.isEmpty() || !QFileInfo(installed).isFile())
            return installed.isEmpty() ? QString() : installed;
        UtCreateFolderPath(QFileInfo(shared).absolutePath());
        if (!UtCopyFile(installed, shared, false))
            return installed;
    }
    return shared;
}
