#pragma once

// Whether the help pages are installed, and what the help commands and the
// dialogs' Help buttons do while they are not: disabled, with a tip saying
// help is not available yet, rather than doing nothing when pressed.

#include <QObject>
#include <QString>

class CQkApp;
class QAbstractButton;
class QWidget;

// The installation's Help folder holds the help's first page.
bool AppHelpInstalled(const CQkApp *app);
QString AppHelpUnavailableText();

// Watches every push button the program shows. A Help button (object name
// "Help" or the help command's id (CommandId::Help), or the text "Help") is kept
// disabled with the tip while help is not installed; once it is, a Help button
// that no handler answers opens its dialog's page (help context
// kDialogHelpBase + template id), and F1 in any window but the main one
// presses the window's Help button, or opens the window's page when it has
// none. Lives as long as its parent.
class CHelpButtonGuard : public QObject
{
public:
    CHelpButtonGuard(CQkApp *app, QObject *parent);
    ~CHelpButtonGuard() override;

    static bool IsHelpButton(const QObject *object);
    // The window's page: its template id's context, else the contents page.
    void ShowWindowHelp(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepareButton(QAbstractButton *button);

    CQkApp *m_app;   // not owned
};
