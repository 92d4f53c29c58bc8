#include "richtext/edit/noteautotext.h"

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/richtext.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

constexpr int kAutotextLibraryFolder = 43;

QString MenuText(QString name)
{
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QStringList SortedCaseless(QStringList names)
{
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// Fills menu with the folder's items; false when nothing was added.
bool FillAutotextFolder(QMenu *menu, const QString &folder, int first, int last, QStringList *paths)
{
    const QDir dir(folder);
    bool added = false;
    for (const QString &sub : SortedCaseless(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))) {
        if (first + paths->size() > last)
            return added;
        auto *child = new QMenu(MenuText(sub), menu);
        if (FillAutotextFolder(child, dir.filePath(sub), first, last, paths)) {
            menu->addMenu(child);
            added = true;
        } else {
            delete child;
        }
    }
    const QStringList files = SortedCaseless(dir.entryList({QStringLiteral("*.kwt")}, QDir::Files));
    for (const QString &file : files) {
        if (!file.endsWith(QStringLiteral(".kwt"), Qt::CaseInsensitive))
            continue;
        if (first + paths->size() > last)
            return added;
        QAction *item = menu->addAction(MenuText(file.left(file.size() - 4)));
        item->setData(first + int(paths->size()));
        paths->append(dir.filePath(file));
        added = true;
    }
    return added;
}

} // namespace

QString AutotextLibraryFolder()
{
    return GetUiAppSink().AppFolder(kAutotextLibraryFolder);
}

QMenu *BuildAutotextMenu(const QString &root, int first, int last, QStringList *paths, QWidget *parent)
{
    paths->clear();
    if (root.isEmpty() || !QFileInfo(root).isDir() || last < first)
        return nullptr;
    auto *menu = new QMenu(QStringLiteral("Insert Autotext"), parent);
    if (!FillAutotextFolder(menu, root, first, last, paths)) {
        delete menu;
        paths->clear();
        return nullptr;
    }
    return menu;
}

bool LoadAutotextItem(const QStringList &paths, int index, CRichText &out)
{
    if (index < 0 || index >= paths.size() || !QFileInfo(paths[index]).isFile())
        return false;
    return out.LoadKwtFile(paths[index]);
}

bool SaveAsAutotext(QWidget *parent, const CRichText &value)
{
    const QString folder = AutotextLibraryFolder();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    QString path;
    if (!UtPromptSaveFileName(parent, QStringLiteral("Save Autotext"), QStringLiteral("kwt"),
                              QStringLiteral("Lindorel Text Files (*.kwt)|*.kwt|All files (*.*)|*.*||"), &path,
                              folder))
        return false;
    if (!value.SaveKwtFile(path)) {
        UtMessageBox(parent, QStringLiteral("Save failed."));
        return false;
    }
    return true;
}

// ---- the Note Window's autotext commands ----

bool CQkRichEditDlg::InsertAutotext(int index)
{
    if (m_rich->isReadOnly())
        return false;
    CRichText value;
    if (!LoadAutotextItem(m_autotextPaths, index, value) || value.text.isEmpty())
        return false;
    return m_rich->InsertRichText(value);
}

bool CQkRichEditDlg::SaveNoteAsAutotext()
{
    if (m_autotextMode)
        return false;
    CRichText value;
    if (!m_rich->GetRichTextValue(value, true))
        return false;
    return SaveAsAutotext(this, value);
}
