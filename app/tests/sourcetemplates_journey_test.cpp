// The journey through source templates and citations: the template browser,
// collections, comparing and syncing the footnote, the citation assessment
// and the generic source formats.
//
// Driven by the Journey fixture (journey.h): after every step no tree and no
// file on disk changed unless the step saved, and no unasked question came.

#include "app/tests/journey.h"
#include "testing/modalscript.h"

// Tools > Source Template Definitions...: the shipped collections listed and
// filtered, two templates added to the project and listed as records, Edit >
// Undo takes them away; then Add > Source/Citation > Create Source from
// Template... on a project without templates offers Essentials, the picker
// gives "Book" and the new source takes its title from its fields.
TEST_F(Journey, SourceTemplates_BrowserAddUndoAndSourceFromTemplate)
{
    Start();
    const int before = int(CSrtRec::AllTemplates().size());
    QStringList asked;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *browser = qobject_cast<CSrcTempCollDlg *>(dialog);
        if (!browser)
            return int(QDialog::Rejected);
        EXPECT_EQ(browser->Mode(), 1);
        EXPECT_GE(browser->RowCount(), 40);
        browser->SetFilterText(QStringLiteral("Register"));
        EXPECT_GT(browser->RowCount(), 1);
        browser->SelectRows({0, 1});
        CUtMessageScript script;
        browser->findChild<QPushButton *>(QStringLiteral("1"))->click();
        asked = script.Texts();
        browser->reject();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(CommandId::ToolsSourceTemplateDefinitions));
    EXPECT_EQ(asked, QStringList{QStringLiteral("2 source template records were added.")});
    EXPECT_EQ(int(CSrtRec::AllTemplates().size()), before + 2);
    ASSERT_TRUE(Run(kCmdUndo));
    EXPECT_EQ(int(CSrtRec::AllTemplates().size()), before);

    if (before == 0) {
        TestModal().OnDialog([](QDialog *dialog) {
            if (auto *start = qobject_cast<CSrcTemplateStartDlg *>(dialog)) {
                start->accept();
                return start->result();
            }
            auto *picker = qobject_cast<CRecSelExDlg *>(dialog);
            if (!picker || !picker->Initialise())
                return int(QDialog::Rejected);
            for (CSrtRec *t : CSrtRec::AllTemplates())
                if (t->FieldText(TypeId::NAME) == QLatin1String("Book"))
                    picker->Grid()->SelectObjectRow(t);
            picker->findChild<QPushButton *>(QStringLiteral("1"))->click();
            return picker->result();
        });
        const int sources = CDataNode::GetRecordCount(3);
        ASSERT_TRUE(Run(CommandId::AddSourceFromTemplate));
        EXPECT_EQ(CSrtRec::AllTemplates().size(), 26);
        ASSERT_EQ(CDataNode::GetRecordCount(3), sources + 1);
        CDataNode *made = CDataNode::GetRecordRoot(3)->GetFirstChild();
        while (made && made->GetNextSibling())
            made = made->GetNextSibling();
        auto *source = dynamic_cast<CSrcRec *>(made);
        ASSERT_NE(source, nullptr);
        EXPECT_NE(source->GetTemplate(), nullptr);
        auto *author = dynamic_cast<CSdFieldNode *>(source->FindSourceDataField(QStringLiteral("Author"), 1));
        ASSERT_NE(author, nullptr);
        author->SetValueText(QStringLiteral("Joan /Hale/"));
        source->UpdateAutoTitle();
        CDataNode::BroadcastAndCommit();
        QString title;
        source->FindChild(TypeId::TITL)->GetText(title);
        EXPECT_TRUE(title.startsWith(QStringLiteral("Hale"))) << title.toStdString();
    }
    TestModal().OnDialog({});
}

// Tools > Source Template Definitions... > Collections...: "Essentials" cloned
// as "Mine", renamed "Ours" and deleted; the browser lists each state.
TEST_F(Journey, SourceTemplates_CollectionsCloneRenameDelete)
{
    Start();
    CSrcTempCollNameDlg::SetRenameRetryDelay(0);
    QStringList seen;
    QString nextName;
    TestModal().OnDialog([&](QDialog *dialog) {
        if (auto *names = qobject_cast<CSrcTempCollNameDlg *>(dialog)) {
            names->findChild<QLineEdit *>(QStringLiteral("1395"))->setText(nextName);
            names->accept();
            return names->result();
        }
        auto *list = qobject_cast<CSrcTempCollListDlg *>(dialog);
        if (list) {
            auto *browser = qobject_cast<CSrcTempCollDlg *>(list->parentWidget());
            list->SelectRow(list->FindRow(QStringLiteral("Essentials"), false));
            nextName = QStringLiteral("Mine");
            list->findChild<QPushButton *>(QStringLiteral("clone"))->click();
            if (browser && browser->FindCollection(QStringLiteral("Mine")))
                seen << QStringLiteral("cloned");
            nextName = QStringLiteral("Ours");
            list->findChild<QPushButton *>(QStringLiteral("rename"))->click();
            if (browser && browser->FindCollection(QStringLiteral("Ours")) && !browser->FindCollection(QStringLiteral("Mine")))
                seen << QStringLiteral("renamed");
            CUtMessageScript script({kIdOk, kIdOk});
            list->findChild<QPushButton *>(QStringLiteral("delete"))->click();
            if (browser && !browser->FindCollection(QStringLiteral("Ours")))
                seen << QStringLiteral("deleted");
            return int(QDialog::Accepted);
        }
        auto *browser = qobject_cast<CSrcTempCollDlg *>(dialog);
        if (!browser)
            return int(QDialog::Rejected);
        browser->findChild<QPushButton *>(QString::number(CSrcTempCollDlg::kCollections))->click();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(CommandId::ToolsSourceTemplateDefinitions));
    TestModal().OnDialog({});
    CSrcTempCollNameDlg::SetRenameRetryDelay(1000);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("cloned"), QStringLiteral("renamed"), QStringLiteral("deleted")}));
}

// Tools > Source Template Definitions... > Compare/Sync...: a template added
// to the project reads "Match"; with the record's footnote edited it reads a
// partial match until Update Record (right-side)... puts it back, which Edit >
// Undo takes away again.
TEST_F(Journey, SourceTemplates_CompareAndSyncTheFootnote)
{
    Start();
    QStringList verdicts;
    CSrtRec *record = nullptr;
    QString original;
    TestModal().OnMenu([](QMenu *menu) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->text().startsWith(QStringLiteral("Update Record")))
                return a;
        return nullptr;
    });
    TestModal().OnDialog([&](QDialog *dialog) {
        if (auto *detail = qobject_cast<CSrcTempCompDetailDlg *>(dialog)) {
            CUtMessageScript script({kIdOk});
            detail->findChild<QPushButton *>(QStringLiteral("task"))->click();
            return detail->result();
        }
        if (auto *compare = qobject_cast<CSrcTempCompareDlg *>(dialog)) {
            verdicts << compare->GetTemplateMatchText();
            if (verdicts.size() == 2) {
                compare->SelectRow(7);   // Footnote Format
                compare->findChild<QPushButton *>(QStringLiteral("2876"))->click();
                verdicts << compare->GetTemplateMatchText();
            }
            return int(QDialog::Rejected);
        }
        auto *browser = qobject_cast<CSrcTempCollDlg *>(dialog);
        if (!browser)
            return int(QDialog::Rejected);
        browser->SetFilterText(QStringLiteral("Gravestone"));
        browser->SelectRows({0});
        if (browser->RowDef(0)->GetProjectState() == 3) {
            CUtMessageScript script;
            browser->findChild<QPushButton *>(QStringLiteral("1"))->click();
        }
        for (CSrtRec *t : CSrtRec::AllTemplates())
            if (t->FieldText(TypeId::NAME) == QLatin1String("Gravestone"))
                record = t;
        auto *compare = browser->findChild<QPushButton *>(QString::number(CSrcTempCollDlg::kCompare));
        compare->click();
        if (record) {
            original = CSrcTempCompDetailDlg::RecordValue(record, 8);
            CUndoStep step(CUndoLog::kAutoStep);
            record->SetChildText(TypeId::Footnote, QStringLiteral("Edited footnote."));
            CDataNode::BroadcastAndCommit();
        }
        compare->click();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(CommandId::ToolsSourceTemplateDefinitions));
    TestModal().OnDialog({});
    TestModal().OnMenu({});
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(verdicts, (QStringList{QStringLiteral("Match"), QStringLiteral("Partial match (see differences below)"),
                                     QStringLiteral("Match")}));
    EXPECT_EQ(CSrcTempCompDetailDlg::RecordValue(record, 8), original);
    ASSERT_TRUE(Run(kCmdUndo));
    EXPECT_EQ(CSrcTempCompDetailDlg::RecordValue(record, 8), QStringLiteral("Edited footnote."));
}

// A citation's quality field in the running program: "<more options...>" is
// offered and opens the Citation Assessment dialog on the current quality;
// Original, Primary and Direct come back as the citation's assessment.
TEST_F(Journey, CitationQuality_MoreOptionsOpensTheAssessment)
{
    Start();
    CDataNode *citation = nullptr;
    for (CDataNode *ind = CDataNode::GetRecordRoot(0)->GetFirstChild(); ind && !citation; ind = ind->GetNextSibling())
        for (CDataNode *c = ind->GetFirstChild(); c && !citation; c = c->GetNextSibling())
            if (c->GetTypeId() == TypeId::SOUR && !c->IsRecord())
                citation = c;
    ASSERT_NE(citation, nullptr);
    CDataNode *quay = citation->FindChild(TypeId::QUAY);
    if (!quay)
        quay = citation->AddChildOfType(TypeId::QUAY);
    ASSERT_NE(quay, nullptr);
    struct CountingSink : CDataCtlSink {
        void OnCtlCommit(CDataCtl *, QWidget *, bool, bool) override { ++commits; }
        int commits = 0;
    } sink;
    QWidget host;
    auto *ctl = dynamic_cast<CDataCtlEnumQuay *>(quay->CreateEditor(Rect{0, 0, 200, 24}, &host, 1, nullptr, &sink));
    ASSERT_NE(ctl, nullptr);
    quay->LoadEditor(ctl, false, false);
    EXPECT_TRUE(ctl->IsItemEnabled(ctl->MoreIndex()));
    bool opened = false;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *assess = qobject_cast<CCitationAssessDlg *>(dialog);
        if (!assess)
            return int(QDialog::Rejected);
        opened = true;
        for (int id : {CCitationAssessDlg::kOriginal, CCitationAssessDlg::kPrimary, CCitationAssessDlg::kDirect})
            assess->findChild<QCheckBox *>(QString::number(id))->setChecked(true);
        assess->accept();
        return assess->result();
    });
    ctl->SelectItem(ctl->MoreIndex());
    ctl->OnPicked();
    TestModal().OnDialog({});
    EXPECT_TRUE(opened);
    EXPECT_EQ(ctl->GetAssessment(), 168);
    EXPECT_EQ(sink.commits, 1);
    delete ctl;
}

// Preferences > Sources > Generic Source Formats....: a custom footnote typed
// and kept; a source without a template then cites with it.
TEST_F(Journey, GenericSourceFormats_CustomFootnoteForSourcesWithoutTemplate)
{
    Start();
    CPrefsDlg prefs(CPrefsDlg::kPageSources, m_frame);
    ASSERT_NE(prefs.GetCurrentPage(), nullptr);
    auto *button = prefs.GetCurrentPage()->findChild<QPushButton *>(QStringLiteral("3005"));
    ASSERT_NE(button, nullptr);
    bool opened = false;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *formats = qobject_cast<CGenericSrcFormatsDlg *>(dialog);
        if (!formats)
            return int(QDialog::Rejected);
        opened = true;
        formats->findChild<QCheckBox *>(QStringLiteral("1733"))->click();   // Customize
        formats->findChild<QPlainTextEdit *>(QStringLiteral("3074"))->setPlainText(QStringLiteral("{%SOUR.TITL%}!"));
        formats->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return formats->result();
    });
    button->click();
    TestModal().OnDialog({});
    ASSERT_TRUE(opened);
    CSrcRec *plain = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(3)->GetFirstChild(); n && !plain; n = n->GetNextSibling()) {
        auto *source = dynamic_cast<CSrcRec *>(n);
        if (source && !source->GetTemplate())
            plain = source;
    }
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFootnoteFormat(), QStringLiteral("{%SOUR.TITL%}!"));
    CPrefs::GetGenericSourceFormatRecord(0)->SetDefaults(0);
}
