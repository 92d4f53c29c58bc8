// The "Named Lists" page: the six automatically created named lists, and the
// columns of any existing named list.

#include "core/ui/messageservice.h"
#include "core/utstring.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

const int kAutoListIds[Prefs::kAutoNamedListCount] = {1630, 1540, 1541, 1537, 1539, 1538};

class CPrefsPageLists final : public CPrefsPage
{
public:
    CPrefsPageLists() : CPrefsPage(438, QStringLiteral("Named Lists")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Auto-create Named Lists"));
        for (int i = 0; i < Prefs::kAutoNamedListCount; ++i) {
            m_edits[i] = AddTextEdit(kAutoListIds[i], QStringLiteral("%1.").arg(i + 1), &Prefs::autoNamedList[i]);
            m_bindings.back().store = [i](const QVariant &v) {
                QString name = v.toString();
                UtCollapseWhitespace(name);
                Prefs::autoNamedList[i] = name;
            };
        }
        BeginGroup(QStringLiteral("Columns"));
        m_columns = AddButtonRow(1702, QStringLiteral("Named List Columns..."), [this] { onColumns(); });
    }

    bool ValidatePage() override
    {
        QStringList names;
        for (QLineEdit *edit : m_edits) {
            QString name = edit->text();
            UtCollapseWhitespace(name);
            if (name.size() > 200)
                return Fail(edit, QStringLiteral("One or more Auto-create Named List names is too long.  The maximum "
                                                 "allowed length is %1 characters, including spaces.").arg(200));
            names.append(name);
        }
        for (int i = 0; i < names.size(); ++i) {
            for (int j = i + 1; j < names.size(); ++j) {
                if (!names[i].isEmpty() && names[i].compare(names[j], Qt::CaseInsensitive) == 0)
                    return Fail(m_edits[j], QStringLiteral("Auto-create Named Lists include one or more duplicates."));
            }
        }
        return true;
    }

    void OnOK() override
    {
        QStringList names;
        for (QLineEdit *edit : m_edits) {
            QString name = edit->text();
            UtCollapseWhitespace(name);
            names.append(name);
        }
        CPrefsUiSink &app = GetPrefsUiSink();
        const QStringList existing = app.NamedLists();
        QStringList missing;
        for (const QString &name : names) {
            if (name.isEmpty() || missing.contains(name, Qt::CaseInsensitive))
                continue;
            if (!existing.contains(name, Qt::CaseInsensitive))
                missing.append(name);
        }
        if (!missing.isEmpty() && app.IsProjectOpen() &&
            UtMessageBox(this,
                         QStringLiteral("One or more auto-create named lists does not exist in the current file.  Do "
                                        "you wish to create these now?"),
                         QString(), kMbYesNo | kMbIconQuestion) == kIdYes) {
            for (const QString &name : missing)
                app.CreateNamedList(name);
            app.Broadcast(BroadcastHint::NamedListsChanged);
        }
        StoreBindings();
        SaveAll();
    }

private:
    void onColumns()
    {
        CPrefsUiSink &app = GetPrefsUiSink();
        const QStringList lists = app.NamedLists();
        if (lists.isEmpty()) {
            UtMessageBox(this, QStringLiteral("No named lists found"));
            return;
        }
        QMenu menu(this);
        for (int i = 0; i < lists.size(); ++i)
            menu.addAction(lists[i])->setData(2001 + i);
        QAction *chosen = menu.exec(m_columns->mapToGlobal(QPoint(0, m_columns->height())));
        if (!chosen)
            return;
        QString name = chosen->text();
        if (app.RunTool(CPrefsTool::ConfigureNamedListColumns, this, -1, &name, QString()))
            app.Broadcast(BroadcastHint::NamedListsChanged);
    }

    QLineEdit *m_edits[Prefs::kAutoNamedListCount] = {};   // page's children
    QPushButton *m_columns = nullptr;                       // page's child
};

} // namespace

CPrefsPage *NewPrefsPageLists()
{
    return new CPrefsPageLists;
}
