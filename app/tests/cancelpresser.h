#pragma once

// What the Cancel journeys share: a user pressing Cancel in the shown
// progress window (after a delay, at a step), how long an answer may take
// on a loaded machine, and what a folder holds (to show a cancel left it as
// it was).

#include "core/ui/progressdlg.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// The slowest a Cancel may be answered before a test fails: far above what
// the work needs (half a second), so that a loaded machine does not fail it,
// far below what work that never hears Cancel takes.
constexpr qint64 kGenerousCancelMs = 4000;

// Presses Cancel in the shown progress window once it has been up for the
// delay and, given a step, once its step line reads it (before its first
// step the window names the task on its title line and nothing on its step
// line: the title is the step then); notes the press and the steps seen.
class CancelPresser
{
public:
    explicit CancelPresser(int delayMs, const QString &step = QString()) : m_delayMs(delayMs), m_step(step)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    explicit CancelPresser(const QString &step) : CancelPresser(0, step) {}
    bool Pressed() const { return m_pressed; }
    qint64 SincePress() const { return m_sincePress.elapsed(); }
    QString StepAtPress() const { return m_stepAtPress; }
    QStringList StepsSeen() const { return m_seen; }
    void Stop() { m_timer.stop(); }

private:
    void Look()
    {
        if (m_pressed)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<CUtProgressDlg *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            const QString step = dialog->CountText().isEmpty() ? dialog->TitleText() : dialog->CountText();
            if (!step.isEmpty() && !m_seen.contains(step))
                m_seen << step;
            if (!m_shown.isValid())
                m_shown.start();
            if (m_shown.elapsed() < m_delayMs || (!m_step.isEmpty() && step != m_step))
                return;
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (!button->isEnabled())
                    continue;
                m_stepAtPress = dialog->CountText();
                button->click();
                m_pressed = true;
                m_sincePress.start();
                return;
            }
        }
    }

    int m_delayMs;
    QString m_step;
    QTimer m_timer;
    QElapsedTimer m_shown;
    QElapsedTimer m_sincePress;
    bool m_pressed = false;
    QString m_stepAtPress;
    QStringList m_seen;
};

// Every file and folder under the folder, relative to it, sorted.
inline QStringList FolderListing(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}
