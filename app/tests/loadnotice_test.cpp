// What a user sees after loading another program's file: the load report in
// the program's own viewer, kept in Log Files and listed by Window > Log
// Files; the validation run when asked; the notice once per version of the
// file; and no "Save changes?" for a file only opened.

#include "appfixture.h"

#include "app/gedcomio.h"

#include "app/apptexts.h"
#include "app/commandtable.h"
#include "app/logfiles.h"
#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "core/ui/messageservice.h"
#include "recordlists/ui/recdlgbase.h"
#include "records/ui/filelistdlgs.h"
#include "records/ui/validatedlg.h"
#include "records/ui/wordsplitdlg.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Another program's file: a record kind this program does not know (a load
// note) and a birth date that cannot be (a validation problem).
const char kVennFile[] =
    "0 HEAD\n1 SOUR OTHERPROG\n1 CHAR UTF-8\n"
    "0 @P1@ INDI\n1 NAME Orla /Venn/\n1 SEX F\n1 BIRT\n2 DATE 31 FEB 1850\n1 FAMS @F1@\n"
    "0 @P2@ INDI\n1 NAME Piers /Venn/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n"
    "0 @Z1@ _ZZQ\n1 NOTE kept as it is\n"
    "0 TRLR\n";

QList<QDialog *> VisibleTopLevels(const QString &name)
{
    QList<QDialog *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            if (auto *dialog = qobject_cast<QDialog *>(w))
                found << dialog;
    return found;
}

void CloseAll(const QString &name)
{
    for (QDialog *d : VisibleTopLevels(name))
        d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString ViewerText(QDialog *viewer)
{
    auto *text = viewer->findChild<QTextEdit *>(QStringLiteral("text"));
    return text ? text->toPlainText() : QString();
}

} // namespace

class LoadNotice : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Yes to viewing the report and to running the checks.
        Script().SetResponder([this](const QString &text, const QString &, int flags) {
            if (text.contains(QLatin1String("Save changes")) || text.contains(QLatin1String("save changes")))
                m_saveQuestions << text;
            if (text == QLatin1String(AppText::kViewReport) || text == QLatin1String(AppText::kRunValidate) ||
                text == QLatin1String(AppText::kNoErrorsValidate))
                return int(kIdYes);
            return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
        });
    }

    void Open(const QString &path)
    {
        CUtDialogScript chooser{path};
        ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::FileOpen));
        SpinIdle(5);
        ASSERT_EQ(m_app->GetDocPathName(), path);
    }

    int Asked(const char *text, int from)
    {
        return int(Script().Texts().mid(from).count(QString::fromLatin1(text)));
    }

    QStringList m_saveQuestions;
};

TEST_F(LoadNotice, ReportShownKeptAndListed_ChecksRun_OncePerVersion)
{
    ASSERT_TRUE(StartApp());
    const QString venn = Home() + QStringLiteral("/files/Venn.ged");
    AppTestWriteFile(venn, kVennFile);

    // Yes to the checks opens the Validate dialog, its corrections offered
    // and ticked, as the Tools menu's command does; it is accepted as shown.
    int optionsShown = 0;
    const auto acceptOptions = [&](QDialog *dialog) {
        auto *options = qobject_cast<CValidateDlg *>(dialog);
        if (!options || !options->Initialise())
            return int(QDialog::Rejected);
        ++optionsShown;
        int offered = 0;
        for (QCheckBox *box : options->findChildren<QCheckBox *>())
            if (!box->isHidden()) {
                ++offered;
                EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
            }
        EXPECT_GE(offered, 1);
        options->accept();
        return options->result();
    };
    TestModal().OnDialog(acceptOptions);
    int from = Script().Count();
    Open(venn);
    TestModal().OnDialog({});
    EXPECT_EQ(Asked(AppText::kViewReport, from), 1);
    EXPECT_EQ(Asked(AppText::kRunValidate, from), 1);
    EXPECT_EQ(optionsShown, 1);
    // The load report in the program's own viewer, kept in Log Files.
    QDialog *loadViewer = nullptr, *validationViewer = nullptr;
    for (QDialog *viewer : VisibleTopLevels(QStringLiteral("textFileViewer"))) {
        if (ViewerText(viewer).contains(QLatin1String("_ZZQ")))
            loadViewer = viewer;
        if (ViewerText(viewer).contains(QLatin1String("Validation Report")))
            validationViewer = viewer;
    }
    ASSERT_NE(loadViewer, nullptr) << "the load report is not shown";
    const QString folder = LogFilesFolder(m_app.get());
    ASSERT_FALSE(folder.isEmpty());
    const QString kept = loadViewer->property("path").toString();
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // The checks ran: the validation report names the impossible date.
    ASSERT_NE(validationViewer, nullptr) << Script().Texts().mid(from).join(u'|').toStdString();
    EXPECT_TRUE(ViewerText(validationViewer).contains(QLatin1String("31 February 1850")))
        << ViewerText(validationViewer).toStdString();
    // Messages name the menu the command is on.
    for (const QString &text : Script().Texts())
        EXPECT_FALSE(text.contains(QLatin1String("Validate command on the File menu"))) << text.toStdString();
    // Opening alone changed nothing.
    EXPECT_FALSE(m_app->GetDocument()->IsModified());
    CloseAll(QStringLiteral("textFileViewer"));

    // Window > Log Files lists the report (named without its extension) and
    // View hands its path to the viewer.
    CCommandTable *table = m_app->GetMainFrame()->Commands();
    table->Update(CommandId::WindowLogFiles);
    ASSERT_TRUE(table->Action(CommandId::WindowLogFiles)->isEnabled());
    QStringList rows;
    struct Viewer final : CLogViewerSink
    {
        QString viewed;
        void ShowLog(QWidget *, const QString &path, bool) override { viewed = path; }
    } viewer;
    const QString &viewed = viewer.viewed;
    SetLogViewerSink(&viewer);
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *list = dynamic_cast<CLogFilesDlg *>(dialog);
        if (!list || !list->Initialise())
            return int(QDialog::Rejected);
        list->show();
        rows = list->RowTexts();
        list->SelectRows({QFileInfo(kept).completeBaseName()});
        list->findChild<QPushButton *>(QStringLiteral("2511"))->click();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::WindowLogFiles));
    TestModal().OnDialog({});
    SetLogViewerSink(nullptr);
    EXPECT_TRUE(rows.contains(QFileInfo(kept).completeBaseName())) << rows.join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(viewed).absoluteFilePath(), QFileInfo(kept).absoluteFilePath());

    // The same file again: no notice. Changed: the notice again.
    struct Case { const char *what; bool change; int notices; };
    for (const Case &c : {Case{"unchanged", false, 0}, Case{"changed", true, 1}}) {
        SCOPED_TRACE(c.what);
        m_app->NewEmptyDocument(true);
        if (c.change)
            AppTestWriteFile(venn, QByteArray(kVennFile).replace("Orla", "Orlaith"));
        from = Script().Count();
        optionsShown = 0;
        TestModal().OnDialog(acceptOptions);
        Open(venn);
        TestModal().OnDialog({});
        EXPECT_EQ(Asked(AppText::kViewReport, from), c.notices);
        EXPECT_EQ(Asked(AppText::kRunValidate, from), c.notices);
        EXPECT_EQ(optionsShown, c.notices);
        EXPECT_FALSE(m_app->GetDocument()->IsModified());
        CloseAll(QStringLiteral("textFileViewer"));
    }
    m_app->NewEmptyDocument(false);
    EXPECT_TRUE(m_saveQuestions.isEmpty()) << m_saveQuestions.join(u'|').toStdString();
}

// Another program's file whose note continues mid-word: the word-split
// question comes with the join as its sample; "2 words" reads the file again
// with the blank put back and marks the document changed; "1 word" keeps the
// text as read and the document unchanged.
TEST_F(LoadNotice, WordSplitQuestionRepairsOnlyWhenTheBlanksWereLost)
{
    ASSERT_TRUE(StartApp());
    const QString path = Home() + QStringLiteral("/files/Wrapped.ged");
    AppTestWriteFile(path, "0 HEAD\n1 SOUR OTHERPROG\n1 CHAR UTF-8\n0 @P1@ INDI\n1 NAME Orla /Venn/\n"
                           "1 NOTE She bred the\n2 CONC horses of the valley\n0 TRLR\n");
    struct Case {
        int radio;
        const char *text;
        bool modified;
    } const cases[] = {
        {CWordSplitDlg::kOneWordId, "She bred thehorses of the valley", false},
        {CWordSplitDlg::kTwoWordsId, "She bred the horses of the valley", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radio);
        m_app->NewEmptyDocument(true);
        QStringList samples;
        TestModal().OnDialog([&](QDialog *dialog) {
            auto *question = qobject_cast<CWordSplitDlg *>(dialog);
            if (!question || !question->Initialise())
                return int(QDialog::Rejected);
            samples = question->ShownSamples();
            question->findChild<QRadioButton *>(QString::number(c.radio))->click();
            question->accept();
            return question->result();
        });
        Open(path);
        TestModal().OnDialog({});
        EXPECT_EQ(samples, QStringList{QStringLiteral("the-horses")});
        const QString out = Home() + QStringLiteral("/written.ged");
        QString error;
        bool exception = false;
        ASSERT_TRUE(m_app->GetGedcomIo().Write(out, path, &error, &exception)) << error.toStdString();
        QFile written(out);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        EXPECT_TRUE(bytes.contains(c.text)) << bytes.toStdString();
        EXPECT_EQ(m_app->GetDocument()->IsModified(), c.modified);
        CloseAll(QStringLiteral("textFileViewer"));
    }
    m_app->GetDocument()->SetModifiedFlag(false);
    m_app->NewEmptyDocument(false);
}
