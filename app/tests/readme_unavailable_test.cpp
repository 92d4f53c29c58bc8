// README.md's list of the commands that are shown but cannot be used yet is
// made from the command registry: every shown command of the menus and the
// main tool bars whose tip says it is not available (and that no window kind
// handles in its own window). The test fails when the list in README.md
// (between the "unavailable-commands" markers) differs from what the
// registry says; it prints the list the README should hold. Run with
// LINDOREL_WRITE_README=1 to write that list into README.md.

#include "appfixture.h"

#include "app/appcommandregistry.h"
#include "app/appcommands.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"

#include <QAction>
#include <QFile>
#include <QToolBar>
#include <QWidgetAction>

#include <set>

namespace {

const char kBeginMarker[] = "<!-- unavailable-commands:begin (made by app/tests/readme_unavailable_test.cpp) -->";
const char kEndMarker[] = "<!-- unavailable-commands:end -->";

QString ReadmePath()
{
    return QStringLiteral(LINDOREL_APP_TEST_DATA_DIR) + QStringLiteral("/../../../README.md");
}

// A menu text as the user reads it: no '&', no short-cut, no "...".
QString PlainMenuText(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text.trimmed();
}

// What the reason says is missing, without the fixed words around it.
QString MissingPart(QString reason)
{
    const QString prefix = QString::fromLatin1(AppUnavailablePrefix());
    if (reason.startsWith(prefix))
        reason = reason.mid(prefix.size());
    for (const QString &suffix : {QStringLiteral(", which is not part of this version."), QStringLiteral(".")})
        if (reason.endsWith(suffix))
            reason.chop(suffix.size());
    return reason.trimmed();
}

// What is missing from the program, not from the moment ("Not available
// now: open a window..." waits for the user, not for the program).
bool SaysNotAvailable(const QString &reason)
{
    return reason.startsWith(QStringLiteral("Not available")) && !reason.startsWith(QStringLiteral("Not available now"));
}

// The README section's lines from the registry: menu commands in menu
// order, then the tool-bar-only commands by id.
QStringList UnavailableLines(CMainFrame *frame, CAppCommandRegistry *registry)
{
    CCommandTable *table = frame->Commands();
    table->UpdateAll();
    auto handledByAWindow = [registry](int id) {
        for (int kind = 0; kind < SubViewKind::Count; ++kind)
            if (registry->HasWindowCommand(kind, id))
                return true;
        return false;
    };
    auto unavailable = [&](int id, QString *reason) {
        QAction *action = table->Action(id);
        if (!action || !action->isVisible() || action->isEnabled() || handledByAWindow(id))
            return false;
        *reason = table->DisabledReason(id);
        return SaysNotAvailable(*reason);
    };
    QStringList lines;
    std::set<int> done;
    for (const AppMenuRow &row : AppMenuRows()) {
        if (row.kind != AppMenuRow::Command || done.count(row.id))
            continue;
        QString reason;
        if (!unavailable(row.id, &reason))
            continue;
        done.insert(row.id);
        QStringList path;
        for (const QString &level : QString::fromUtf8(row.path).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            path << PlainMenuText(level);
        path << PlainMenuText(QString::fromUtf8(row.text));
        const QString where = QString::fromUtf8(row.path).isEmpty() ? QStringLiteral("Tool bar or key: ") : QString();
        lines << QStringLiteral("- %1%2: %3").arg(where, path.join(QStringLiteral(" › ")), MissingPart(reason));
    }
    std::set<int> barIds;
    for (QToolBar *bar : frame->findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (!action->isSeparator() && !qobject_cast<QWidgetAction *>(action) && action->data().toInt() != 0)
                barIds.insert(action->data().toInt());
    for (int id : barIds) {
        QString reason;
        if (done.count(id) || !unavailable(id, &reason))
            continue;
        QAction *action = table->Action(id);
        QString text = PlainMenuText(action->text());
        if (text.isEmpty())
            text = PlainMenuText(action->iconText());
        lines << QStringLiteral("- Tool bar: %1: %2").arg(text, MissingPart(reason));
    }
    return lines;
}

// The lines between the markers; false when the markers are missing.
bool ReadmeSection(const QString &readme, QStringList *lines, qsizetype *begin, qsizetype *end)
{
    const qsizetype b = readme.indexOf(QString::fromLatin1(kBeginMarker));
    const qsizetype e = readme.indexOf(QString::fromLatin1(kEndMarker));
    if (b < 0 || e < b)
        return false;
    *begin = b + qsizetype(qstrlen(kBeginMarker));
    *end = e;
    lines->clear();
    for (const QString &line : readme.mid(*begin, e - *begin).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines->append(line.trimmed());
    return true;
}

} // namespace

class ReadmeUnavailable : public AppTest
{
};

// Catches a command made to work (or one that stopped working) while the
// README still says otherwise.
TEST_F(ReadmeUnavailable, ReadmeListsExactlyTheRegistrysUnavailableCommands)
{
    ASSERT_TRUE(StartAppOnSmith());
    // No window answers for the commands it routes: each command shows what
    // its registration says.
    m_app->CloseAllViews();
    SpinIdle(3);
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CAppCommandRegistry *registry = CAppCommandRegistry::Of(frame->Commands());
    ASSERT_NE(registry, nullptr);
    const QStringList expected = UnavailableLines(frame, registry);

    QFile file(ReadmePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ReadmePath().toStdString();
    QString readme = QString::fromUtf8(file.readAll());
    file.close();
    QStringList listed;
    qsizetype begin = 0, end = 0;
    ASSERT_TRUE(ReadmeSection(readme, &listed, &begin, &end)) << "README.md has no unavailable-commands markers";

    if (listed != expected && qEnvironmentVariableIntValue("LINDOREL_WRITE_README") == 1) {
        readme.replace(begin, end - begin, QLatin1Char('\n') + expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(readme.toUtf8());
        file.close();
        listed = expected;
    }
    EXPECT_EQ(listed, expected) << "README.md should list:\n"
                                << expected.join(QLatin1Char('\n')).toStdString()
                                << "\n(run this test with LINDOREL_WRITE_README=1 to write it)";
}
