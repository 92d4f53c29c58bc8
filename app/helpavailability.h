#pragma once

// Whether the help pages are installed, and what the help commands and the
// dialogs' Help buttons do while they are not: disabled, with a tip saying
// help is not available yet, rather than doing nothing when pressed.

#include <QObject>
#include <QString>

class CQkApp;

// The installation's Help folder holds the help's first page.
bool AppHelpInstalled(const CQkApp *app);
QString AppHelpUnavailableText();

// Watches every push button the program shows: a Help button (object name
// "Help" or the help command's id (CommandId::Help), or the text "Help") is kept
// disabled with the tip while help is not installed. Lives as long as its
// parent.
class CHelpButtonGuard : public QObject
{
public:
    CHelpButtonGuard(CQkApp *app, QObject *parent);
    ~CHelpButtonGuard() override;

    static bool IsHelpButton(const QObject *object);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CQkApp *m_app;   // not owned
};
