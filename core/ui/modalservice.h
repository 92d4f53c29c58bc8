#pragma once

// The one way the program runs a modal dialog or pops a menu up.
//
// Product code hands every modal dialog and every pop-up menu to the modal
// service; the default one runs them (a CUtDialogScript answers dialogs, and
// on a platform without a screen no dialog is shown). Tests construct a
// CModalScript, which answers the dialogs and menus its handlers take (by
// object name, by class, or all of them) and hands the others on, so a
// dialog's or a menu's whole flow runs offscreen without anyone at the
// keyboard. Questions and message boxes have their own service
// (core/ui/messageservice.h).

#include <QHash>
#include <QString>
#include <QStringList>

#include <climits>
#include <functional>
#include <typeinfo>

class QAction;
class QDialog;
class QMenu;
class QPoint;

class CModalService
{
public:
    virtual ~CModalService() = default;

    // Runs the dialog modally and returns its result (QDialog::Accepted,
    // Rejected or the code it was ended with). run is how the caller runs it
    // for real when nobody answers in its place; null: AppExecDialog's way
    // (the dialog script, Rejected on a platform without a screen, exec()).
    virtual int RunDialog(QDialog &dialog, const std::function<int()> &run) = 0;
    // Pops the menu up at the screen point: the chosen action, null when
    // nothing was chosen.
    virtual QAction *RunMenu(QMenu &menu, const QPoint &screenPos) = 0;
    // True when a script answers dialogs in place of the user, so that
    // callers that would otherwise take their defaults silently (nobody to
    // ask) show the dialog to the script.
    virtual bool AnswersDialogs() const { return false; }
    // The same for menus: a menu that would otherwise open by itself (a tool
    // button's drop-down) is run through RunMenu instead.
    virtual bool AnswersMenus() const { return false; }
};
void SetModalService(CModalService *service);   // not owned; null resets to the default
CModalService &GetModalService();               // never null: the active script first

// The chosen action's data as an id (0 when nothing was chosen), for menus
// whose items carry their command ids.
int UtRunMenuForId(QMenu &menu, const QPoint &screenPos);
// The menu's action (its sub-menus searched too) whose data is the id; null when none.
QAction *UtFindMenuAction(const QMenu &menu, int id);

// Tests: while an instance lives it is the modal service. A dialog goes to
// the handler of its object name, then to the handler of its class, then to
// the one for every dialog; a handler returns the dialog's result, or kPass
// to hand it on. A dialog no handler takes, and every dialog while no
// script is active, runs as it would without the script (the dialog script
// answers it). Menus likewise. Handlers are replaced by setting them again
// and removed by setting an empty one.
class CModalScript final : public CModalService
{
public:
    static constexpr int kPass = INT_MIN;

    using DialogAnswer = std::function<int(QDialog *)>;
    using MenuAnswer = std::function<QAction *(QMenu *)>;
    using MenuIdAnswer = std::function<int(QMenu *)>;

    CModalScript();
    ~CModalScript() override;
    CModalScript(const CModalScript &) = delete;
    CModalScript &operator=(const CModalScript &) = delete;

    // Every dialog (that no named or class handler takes).
    void OnDialog(DialogAnswer answer) { m_anyDialog = std::move(answer); }
    // The dialogs with that object name.
    void OnDialog(const QString &objectName, DialogAnswer answer) { Keep(m_namedDialogs, objectName, std::move(answer)); }
    // The dialogs of the class T (and its subclasses).
    template <class T>
    void OnDialogOf(std::function<int(T &)> answer)
    {
        DialogAnswer wrapped;
        if (answer)
            wrapped = [answer = std::move(answer)](QDialog *dialog) {
                T *typed = dynamic_cast<T *>(dialog);
                return typed ? answer(*typed) : kPass;
            };
        Keep(m_classDialogs, QString::fromLatin1(typeid(T).name()), std::move(wrapped));
    }
    // Called with each dialog as it is run for real (no handler took it),
    // before the dialog script answers: a test fills its fields as a user
    // would. Empty: none.
    void Prepare(std::function<void(QDialog *)> prepare) { m_prepare = std::move(prepare); }

    // Every menu: the chosen action (null: nothing chosen).
    void OnMenu(MenuAnswer answer) { m_anyMenu = std::move(answer); }
    // The same by the chosen item's id (0: nothing chosen; an id no item has
    // chooses nothing).
    void OnMenuId(MenuIdAnswer answer);
    // The same by the chosen item's place among the menu's actions
    // (separators counted; -1 or a place past the end: nothing chosen).
    void OnMenuIndex(MenuIdAnswer answer);
    // The menus with that object name.
    void OnMenu(const QString &objectName, MenuAnswer answer);

    // The object names of the dialogs and menus run while the script lived, in order.
    const QStringList &Dialogs() const { return m_dialogs; }
    const QStringList &Menus() const { return m_menus; }

    int RunDialog(QDialog &dialog, const std::function<int()> &run) override;
    QAction *RunMenu(QMenu &menu, const QPoint &screenPos) override;
    bool AnswersDialogs() const override;
    bool AnswersMenus() const override;

private:
    template <class Answer>
    static void Keep(QHash<QString, Answer> &answers, const QString &key, Answer answer)
    {
        if (answer)
            answers.insert(key, std::move(answer));
        else
            answers.remove(key);
    }
    CModalService &Next() const;

    QHash<QString, DialogAnswer> m_namedDialogs;
    QHash<QString, DialogAnswer> m_classDialogs;
    DialogAnswer m_anyDialog;
    std::function<void(QDialog *)> m_prepare;
    QHash<QString, MenuAnswer> m_namedMenus;
    MenuAnswer m_anyMenu;
    QStringList m_dialogs;
    QStringList m_menus;
    const QDialog *m_running = nullptr;   // the dialog being handed on, while it runs
    CModalScript *m_previous = nullptr;
};
