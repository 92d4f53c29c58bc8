#include "core/ui/modalservice.h"

#include "core/ui/messageservice.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

namespace {

// Runs dialogs and menus for real; dialogs as AppExecDialog always has: the
// dialog script answers while one lives ("ok" or any text but "cancel"
// accepts), nothing is shown on a platform without a screen.
class CDefaultModalService final : public CModalService
{
public:
    int RunDialog(QDialog &dialog, const std::function<int()> &run) override
    {
        if (run)
            return run();
        if (CUtDialogScript *script = CUtDialogScript::Active()) {
            QString answer;
            const bool ok = script->Answer(dialog.objectName(), &answer) &&
                            answer.compare(QLatin1String("cancel"), Qt::CaseInsensitive) != 0;
            if (ok) {
                dialog.accept();
                return dialog.result();
            }
            dialog.reject();
            return QDialog::Rejected;
        }
        if (!UtCanShowModalBoxes())
            return QDialog::Rejected;
        return dialog.exec();
    }

    QAction *RunMenu(QMenu &menu, const QPoint &screenPos) override { return menu.exec(screenPos); }
};

CDefaultModalService g_defaultModalService;
CModalService *g_modalService = nullptr;   // not owned
CModalScript *g_modalScript = nullptr;     // the newest script; user-interface thread only

CModalService &BaseModalService()
{
    return g_modalService ? *g_modalService : g_defaultModalService;
}

} // namespace

void SetModalService(CModalService *service)
{
    g_modalService = service;
}

CModalService &GetModalService()
{
    if (g_modalScript)
        return *g_modalScript;
    return BaseModalService();
}

QAction *UtFindMenuAction(const QMenu &menu, int id)
{
    for (QAction *action : menu.actions()) {
        if (QMenu *sub = action->menu()) {
            if (QAction *found = UtFindMenuAction(*sub, id))
                return found;
        } else if (!action->isSeparator() && action->data().isValid() && action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}

int UtRunMenuForId(QMenu &menu, const QPoint &screenPos)
{
    QAction *chosen = GetModalService().RunMenu(menu, screenPos);
    return chosen ? chosen->data().toInt() : 0;
}

CModalScript::CModalScript() : m_previous(g_modalScript)
{
    g_modalScript = this;
}

CModalScript::~CModalScript()
{
    // Scripts end in the reverse order of their start, but one that outlives
    // a newer one (a test binary's lasting script) is taken out of the chain
    // wherever it stands.
    if (g_modalScript == this) {
        g_modalScript = m_previous;
        return;
    }
    for (CModalScript *newer = g_modalScript; newer; newer = newer->m_previous)
        if (newer->m_previous == this) {
            newer->m_previous = m_previous;
            return;
        }
}

CModalService &CModalScript::Next() const
{
    if (m_previous)
        return *m_previous;
    return BaseModalService();
}

void CModalScript::OnMenuId(MenuIdAnswer answer)
{
    if (!answer) {
        m_anyMenu = {};
        return;
    }
    m_anyMenu = [answer = std::move(answer)](QMenu *menu) -> QAction * {
        const int id = answer(menu);
        return id ? UtFindMenuAction(*menu, id) : nullptr;
    };
}

void CModalScript::OnMenuIndex(MenuIdAnswer answer)
{
    if (!answer) {
        m_anyMenu = {};
        return;
    }
    m_anyMenu = [answer = std::move(answer)](QMenu *menu) -> QAction * {
        return menu->actions().value(answer(menu));
    };
}

void CModalScript::OnMenu(const QString &objectName, MenuAnswer answer)
{
    Keep(m_namedMenus, objectName, std::move(answer));
}

int CModalScript::RunDialog(QDialog &dialog, const std::function<int()> &run)
{
    if (m_running != &dialog) {
        // Asked the first time for this run: the handlers may take it.
        m_dialogs.append(dialog.objectName());
        auto tryAnswer = [&dialog](const DialogAnswer &answer, int *result) {
            if (!answer)
                return false;
            *result = answer(&dialog);
            return *result != kPass;
        };
        int result = kPass;
        if (tryAnswer(m_namedDialogs.value(dialog.objectName()), &result))
            return result;
        for (const DialogAnswer &answer : std::as_const(m_classDialogs))
            if (tryAnswer(answer, &result))
                return result;
        if (tryAnswer(m_anyDialog, &result))
            return result;
    }
    // Handed on: the caller's own run may come back here with the same
    // dialog (a picker's DoModal runs it through AppExecDialog).
    if (!run && m_prepare)
        m_prepare(&dialog);
    const QDialog *outer = m_running;
    m_running = &dialog;
    const int result = Next().RunDialog(dialog, run);
    m_running = outer;
    return result;
}

QAction *CModalScript::RunMenu(QMenu &menu, const QPoint &screenPos)
{
    m_menus.append(menu.objectName());
    if (const MenuAnswer answer = m_namedMenus.value(menu.objectName()))
        return answer(&menu);
    if (m_anyMenu)
        return m_anyMenu(&menu);
    return Next().RunMenu(menu, screenPos);
}

bool CModalScript::AnswersDialogs() const
{
    return m_anyDialog || !m_namedDialogs.isEmpty() || !m_classDialogs.isEmpty() ||
           (m_previous && m_previous->AnswersDialogs());
}

bool CModalScript::AnswersMenus() const
{
    return m_anyMenu || !m_namedMenus.isEmpty() || (m_previous && m_previous->AnswersMenus());
}
