// The application shell's edges as a user meets them on the sample project,
// driven through the main window's commands: the Add > Source/Citation
// commands make the new source the prepared citation's and show it in the
// Citation Window (asking first while automatic citations are on); the main
// bar's Media drop-down names the selection and shows its own media or the
// media linked to it; a media file that is missing is found again through
// the "File Not Found" dialog (by hand, or by the search of the disks).

#include "appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "core/ui/messageservice.h"
#include "media/ui/melistpane.h"
#include "media/ui/mediasubview.h"
#include "media/ui/mediawnd.h"
#include "media/ui/mefilterdlgs.h"
#include "model/records/indrec.h"
#include "model/records/objrec.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "sources/ui/srctemplatedlgs.h"
#include "sources/ui/srctemplateui.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/filenamedlg.h"
#include "core/ui/appmodal.h"
#include "workspace/workspacehost.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

class ShellEdges : public AppTest
{
protected:
    void StartSample()
    {
        ASSERT_TRUE(StartApp());
        ASSERT_FALSE(m_app->GetDocument()->GetPathName().isEmpty());
        m_frame = m_app->GetMainFrame();
        SpinIdle();
    }
    bool Run(int id) { return m_frame->ExecuteCommand(id); }
    CPropertyDlg *CitationWindow() const
    {
        return qobject_cast<CPropertyDlg *>(m_app->GetToolWindow(ToolWindow::CitationWindow));
    }
    static CRecordNode *PreparedSource()
    {
        CDataNode *prepared = CDataNode::GetAutoCitation();
        return prepared ? prepared->GetLinkedRecord() : nullptr;
    }
    static CRecordNode *LastSource()
    {
        CDataNode *n = CDataNode::GetRecordRoot(3)->GetFirstChild();
        while (n && n->GetNextSibling())
            n = n->GetNextSibling();
        return static_cast<CRecordNode *>(n);
    }

    CMainFrame *m_frame = nullptr;
};

// Create Generic Source Record / Prepare Citation: the new source is the
// prepared citation's, shown in the Citation Window; one Undo takes both back.
// While automatic citations are on the user is asked first: Cancel adds
// nothing, OK switches them off.
TEST_F(ShellEdges, GenericSource_PreparesItsCitation_AsksWhileAutomaticCitationsAreOn)
{
    StartSample();
    CRecordNode *before = PreparedSource();
    const int sources = CDataNode::GetRecordCount(3);
    ASSERT_TRUE(Run(CommandId::AddGenericSource));
    SpinIdle(3);
    ASSERT_EQ(CDataNode::GetRecordCount(3), sources + 1);
    CRecordNode *made = LastSource();
    EXPECT_EQ(PreparedSource(), made);
    CPropertyDlg *window = CitationWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->IsPreparedCitation());
    EXPECT_EQ(window->GetCitation(), CDataNode::GetAutoCitation());
    // One step: the source and its becoming the prepared citation's.
    ASSERT_TRUE(Run(CommandId::EditUndoStep));
    SpinIdle(3);
    EXPECT_EQ(CDataNode::GetRecordCount(3), sources);
    EXPECT_EQ(PreparedSource(), before);

    // Automatic citations on (citing an existing source): the question.
    CRecordNode *existing = static_cast<CRecordNode *>(CDataNode::GetRecordRoot(3)->GetFirstChild());
    ASSERT_NE(existing, nullptr);
    ASSERT_TRUE(CDataNode::SetAutoCitationSource(existing));
    ASSERT_TRUE(CDataNode::SetAutoCitationOn(true));
    const QString question = QStringLiteral("Automatic source citations are currently enabled and will be disabled.");
    int asked = Script().Count();
    Script().Push(kIdCancel);
    ASSERT_TRUE(Run(CommandId::AddGenericSource));
    SpinIdle();
    ASSERT_EQ(Script().Count(), asked + 1);
    EXPECT_EQ(Script().Texts().back(), question);
    EXPECT_EQ(CDataNode::GetRecordCount(3), sources);
    EXPECT_TRUE(CDataNode::IsAutoCitationOn());
    EXPECT_EQ(PreparedSource(), existing);

    asked = Script().Count();
    Script().Push(kIdOk);
    ASSERT_TRUE(Run(CommandId::AddGenericSource));
    SpinIdle(3);
    ASSERT_GT(Script().Count(), asked);
    EXPECT_EQ(Script().Texts()[asked], question);
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());
    ASSERT_EQ(CDataNode::GetRecordCount(3), sources + 1);
    EXPECT_EQ(PreparedSource(), LastSource());
}

// Create Source from Template / Prepare Citation...: the picker asks for the
// template of the new source with a "Create Source" button; the source made
// follows the template and is the prepared citation's, in the Citation Window.
TEST_F(ShellEdges, SourceFromTemplate_PickerAsksForTheNewSourcesTemplate_AndPreparesItsCitation)
{
    StartSample();
    QString caption, okText;
    TestModal().OnDialog([&](QDialog *dialog) {
        if (auto *start = qobject_cast<CSrcTemplateStartDlg *>(dialog)) {
            start->accept();
            return start->result();
        }
        auto *picker = qobject_cast<CRecSelExDlg *>(dialog);
        if (!picker || !picker->Initialise())
            return int(QDialog::Rejected);
        caption = picker->windowTitle();
        QPushButton *ok = picker->findChild<QPushButton *>(QStringLiteral("1"));
        okText = ok ? ok->text() : QString();
        for (CSrtRec *t : CSrtRec::AllTemplates())
            if (t->FieldText(TypeId::NAME) == QLatin1String("Book"))
                picker->Grid()->SelectObjectRow(t);
        if (ok)
            ok->click();
        return picker->result();
    });
    const int sources = CDataNode::GetRecordCount(3);
    ASSERT_TRUE(Run(CommandId::AddSourceFromTemplate));
    SpinIdle(3);
    TestModal().OnDialog({});
    EXPECT_EQ(caption, QStringLiteral("Select template for new Source record..."));
    EXPECT_EQ(okText.remove(u'&'), QStringLiteral("Create Source"));
    ASSERT_EQ(CDataNode::GetRecordCount(3), sources + 1);
    auto *made = dynamic_cast<CSrcRec *>(LastSource());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetTemplate(), nullptr);
    EXPECT_EQ(PreparedSource(), made);
    CPropertyDlg *window = CitationWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->IsPreparedCitation());
    EXPECT_EQ(window->GetRecord(), made);
}

// The Media drop-down with a person current: the second and third items name
// the person; "View Media Linked to <name>..." asks for the link kinds and
// shows the media linked to people (Cancel shows nothing).
TEST_F(ShellEdges, MediaDropDown_NamesThePerson_AndShowsTheMediaLinkedToThem)
{
    StartSample();
    CIndRec *person = WorkspaceHost()->CurrentIndividual();
    ASSERT_NE(person, nullptr);
    QString name;
    person->GetDisplayText(name, 0);
    ASSERT_FALSE(name.isEmpty());
    auto fill = [this](QMenu &menu) {
        EXPECT_TRUE(m_frame->FillDropDownMenu(&menu, CommandId::MediaDropDown));
        QList<QAction *> items;
        for (QAction *action : menu.actions())
            if (!action->isSeparator())
                items << action;
        return items;
    };
    QMenu menu;
    QList<QAction *> items = fill(menu);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("View All Media"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("View Pictures (etc) of ") + name);
    EXPECT_EQ(items[2]->text(), QStringLiteral("View Media Linked to ") + name + QStringLiteral("..."));
    EXPECT_TRUE(items[1]->isEnabled());
    ASSERT_TRUE(items[2]->isEnabled()) << items[2]->statusTip().toStdString();

    auto mediaWindow = [this]() -> CMediaWnd * {
        auto *mdi = m_frame->findChild<QMdiArea *>(QStringLiteral("MDIClient"));
        QMdiSubWindow *frame = mdi ? mdi->currentSubWindow() : nullptr;
        return frame ? frame->findChild<CMediaWnd *>() : nullptr;
    };
    int asked = 0;
    TestModal().OnDialog([&](QDialog *dialog) {
        if (qobject_cast<CMeSelectLinkTypesDlg *>(dialog))
            ++asked;
        return int(QDialog::Rejected);
    });
    items[2]->trigger();
    SpinIdle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(mediaWindow(), nullptr);

    TestModal().OnDialog([&](QDialog *dialog) {
        if (qobject_cast<CMeSelectLinkTypesDlg *>(dialog))
            ++asked;
        dialog->accept();
        return dialog->result();
    });
    QMenu again;
    items = fill(again);
    ASSERT_EQ(items.size(), 3);
    items[2]->trigger();
    SpinIdle(3);
    TestModal().OnDialog({});
    EXPECT_EQ(asked, 2);
    CMediaWnd *media = mediaWindow();
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->ListKind(), 16);   // media linked to individuals
}

// Media Window > Open in Editor on a media record whose file is gone: the
// "File Not Found" dialog. Cancel leaves the link; "Manually search for file"
// takes the file chosen in the open dialog; "Let Lindorel search for the
// file" finds it under the documents folder and links it once the user says
// Yes to the match.
TEST_F(ShellEdges, MissingMediaFile_FoundAgainByHandOrBySearch)
{
    StartSample();
    CObjRec *photo = nullptr;
    for (CDataNode *r = CDataNode::GetRecordRoot(7)->GetFirstChild(); r && !photo; r = r->GetNextSibling())
        photo = dynamic_cast<CObjRec *>(r);
    ASSERT_NE(photo, nullptr);
    const QString gone = Home() + QStringLiteral("/gone/attic-letter.png");
    photo->SetFilePath(gone);
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(Run(CommandId::ViewMediaWindow));
    SpinIdle(3);
    auto *sub = dynamic_cast<CSubViewMedia *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    auto select = [&] {
        ASSERT_TRUE(wnd->ListPane()->SelectMedia(photo));
        wnd->ListPane()->OnSelChanged(wnd->ListPane()->Grid());
    };
    // Which way on the user picks in the "File Not Found" dialog.
    int radio = CUtFileNotFoundDlg::kManualId;
    QString shownPath;
    TestModal().Prepare([&](QDialog *dialog) {
        if (auto *missing = qobject_cast<CUtFileNotFoundDlg *>(dialog)) {
            shownPath = missing->path;
            missing->findChild<QRadioButton *>(QString::number(radio))->setChecked(true);
        }
    });
    auto writeFile = [](const QString &path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
    };

    {   // Cancel: nothing changes.
        CUtDialogScript dialogs({QStringLiteral("cancel")});
        ASSERT_NO_FATAL_FAILURE(select());
        wnd->OnCommand(MediaCmd::OpenInEditor);
        EXPECT_EQ(shownPath, QDir::toNativeSeparators(gone));
        EXPECT_EQ(photo->GetFilePath(), gone);
    }
    {   // By hand: the file chosen in the open dialog.
        const QString moved = Home() + QStringLiteral("/found/attic-letter.png");
        ASSERT_NO_FATAL_FAILURE(writeFile(moved));
        CUtDialogScript dialogs({QStringLiteral("ok"), moved});
        ASSERT_NO_FATAL_FAILURE(select());
        wnd->OnCommand(MediaCmd::OpenInEditor);
        EXPECT_EQ(photo->GetFilePath(), moved);
        ASSERT_EQ(dialogs.Starts().size(), 2);
        EXPECT_EQ(dialogs.Starts()[1], gone);   // the open dialog starts on the missing file
    }
    {   // By search: found under the documents folder, linked after Yes.
        photo->SetFilePath(gone);
        CDataNode::BroadcastAndCommit();
        const QString filed = Home() + QStringLiteral("/Documents/Boxes/attic-letter.png");
        ASSERT_NO_FATAL_FAILURE(writeFile(filed));
        radio = CUtFileNotFoundDlg::kSearchId;
        CUtDialogScript dialogs({QStringLiteral("ok")});
        const int asked = Script().Count();
        Script().Push(kIdYes);
        ASSERT_NO_FATAL_FAILURE(select());
        wnd->OnCommand(MediaCmd::OpenInEditor);
        ASSERT_GT(Script().Count(), asked);
        EXPECT_TRUE(Script().Texts()[asked].startsWith(QStringLiteral("Found file \"attic-letter.png\"")))
            << Script().Texts()[asked].toStdString();
        EXPECT_EQ(QFileInfo(photo->GetFilePath()).canonicalFilePath(), QFileInfo(filed).canonicalFilePath());
    }
    TestModal().Prepare({});
}
