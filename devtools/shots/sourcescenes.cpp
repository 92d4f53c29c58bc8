// Shots: Source templates, the source tools and the automatic citation pane.

#include "devtools/shots/shots.h"

bool WriteCustomTemplateCollection()
{
    CSrcTemplateCollection mine(QStringLiteral("Custom"), true);
    auto def = std::make_unique<CSrcTemplateDef>();
    CSrcTemplateCollection essentials(QStringLiteral("Essentials"), false);
    if (!essentials.Read(SrcTemplateFolder(false) + QStringLiteral("Essentials.qkst")) || !essentials.DefCount())
        return false;
    def->CopyFrom(*essentials.Def(0));
    def->name = QStringLiteral("My Certificate");
    mine.AppendDef(std::move(def));
    return mine.Write();
}

// The source template windows on the sample project: the browser in both
// forms, the editor on a standard and on a custom definition, the field
// dialog and the start dialog.
bool SourceTemplatesScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    if (!WriteCustomTemplateCollection())
        return false;
    CSrcTempCollDlg less(nullptr, 0);
    less.SelectRows({2});
    Save(&less, QStringLiteral("srctemplates-browser-less"));
    CSrcTempCollDlg more(nullptr, 1);
    more.SetFilterText(QStringLiteral("cert"));
    more.SelectRows({0});
    Save(&more, QStringLiteral("srctemplates-browser-more"));
    more.SetFilterText(QString());
    CSrcTemplateDef *standard = more.RowDef(0);
    CSrcTemplateDef *custom = nullptr;
    for (int i = 0; i < more.RowCount(); ++i)
        if (more.RowDef(i)->GetOwner() && more.RowDef(i)->GetOwner()->custom)
            custom = more.RowDef(i);
    if (!standard || !custom)
        return false;
    {
        more.SelectRows({more.FindRow(standard)});
        CSrcTemplateDlg editor(nullptr, standard, &more, false);
        editor.SelectFields({0});
        Save(&editor, QStringLiteral("srctemplates-editor-standard"));
        CSrcTemplateFieldDlg field(nullptr, const_cast<CSrcTemplateDef *>(&editor.WorkingCopy()), false,
                                   editor.WorkingCopy().Field(0));
        Save(&field, QStringLiteral("srctemplates-field-readonly"), 100);
    }
    {
        more.SelectRows({more.FindRow(custom)});
        CSrcTemplateDlg editor(nullptr, custom, &more, true);
        Save(&editor, QStringLiteral("srctemplates-editor-custom"));
        CSrcTemplateFieldDlg field(nullptr, const_cast<CSrcTemplateDef *>(&editor.WorkingCopy()), true, nullptr);
        Save(&field, QStringLiteral("srctemplates-field-new"), 100);
    }
    CSrcTemplateStartDlg start(nullptr);
    Save(&start, QStringLiteral("srctemplates-start"), 100);
    return true;
}

// The source tools on the sample project: the generic formats in both
// layouts; the collections list, name and details dialogs; the comparison
// of a definition with its record, a value and a field; the citation
// assessment.
bool SourceToolsScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    {
        CGenericSrcFormatsDlg formats(nullptr);
        Save(&formats, QStringLiteral("source-tools-generic-formats-short"), 100);
        formats.findChild<QCheckBox *>(QStringLiteral("ViewFormat"))->click();
        Save(&formats, QStringLiteral("source-tools-generic-formats-full"), 100);
        formats.findChild<QComboBox *>(QStringLiteral("1998"))->setCurrentIndex(2);
        Save(&formats, QStringLiteral("source-tools-generic-formats-bibliography"), 100);
    }
    {
        CSrcTemplateCollection mine(QStringLiteral("Parish Chests"), true);
        mine.description = QStringLiteral("Vestry minutes, rate books and settlement papers.");
        auto def = std::make_unique<CSrcTemplateDef>();
        def->name = QStringLiteral("Vestry Minutes");
        def->title = QStringLiteral("{Parish} vestry minutes");
        mine.AppendDef(std::move(def));
        if (!mine.Write())
            return false;
        CSrcTempCollDlg browser(nullptr, 1);
        CSrcTempCollListDlg list(nullptr, &browser);
        list.SelectRow(list.FindRow(QStringLiteral("Parish Chests"), true));
        Save(&list, QStringLiteral("source-tools-collections"), 100);
        CSrcTempCollNameDlg name(nullptr, QStringLiteral("Parish Chests"), QStringLiteral("Parish Chests"), false,
                                 {});
        Save(&name, QStringLiteral("source-tools-collection-name"), 100);
        CSrcTempCollEditDlg custom(nullptr, browser.FindCollection(QStringLiteral("Parish Chests")));
        Save(&custom, QStringLiteral("source-tools-collection-details-custom"), 100);
        CSrcTempCollEditDlg standard(nullptr, browser.FindCollection(QStringLiteral("Essentials")));
        Save(&standard, QStringLiteral("source-tools-collection-details-standard"), 100);
    }
    {
        // A standard definition added to the project, its record's footnote edited.
        CSrcTempCollDlg browser(nullptr, 1);
        browser.SetFilterText(QStringLiteral("Gravestone"));
        CSrcTemplateDef *def = browser.RowCount() > 0 ? browser.RowDef(0) : nullptr;
        if (!def)
            return false;
        const SrtDefinition d = def->ToRecordDefinition();
        CSrtRec::AddFromDefinition(&d);
        CDataNode::BroadcastAndCommit();
        CSrtRec *record = nullptr;
        for (CSrtRec *t : CSrtRec::AllTemplates())
            if (t->FieldText(TypeId::NAME) == QLatin1String("Gravestone"))
                record = t;
        if (!record || record->GetFieldDefs().isEmpty() || def->FieldCount() == 0)
            return false;
        record->SetChildText(TypeId::Footnote, QStringLiteral("{Name}, gravestone, {Cemetery}."));
        CDataNode::BroadcastAndCommit();
        CSrcTempCompareDlg compare(nullptr, def);
        compare.SelectRow(7);
        Save(&compare, QStringLiteral("source-tools-compare"), 100);
        CSrcTempCompDetailDlg detail(nullptr, def, record, 8);
        Save(&detail, QStringLiteral("source-tools-compare-detail"), 100);
        CSrcTempCompMetafieldDlg fields(nullptr, def, record, def->Field(0), record->GetFieldDefs().front());
        Save(&fields, QStringLiteral("source-tools-compare-fields"), 100);
    }
    {
        CCitationAssessDlg assess(nullptr, 128 + 32 + 8);
        Save(&assess, QStringLiteral("source-tools-citation-assessment"), 100);
    }
    return true;
}

// The Automatic Source Citations pane above the Records Window: expanded with
// a chosen source, a page and citing on, then collapsed.
bool AutoCitationPaneScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    frame->ExecuteCommand(CommandId::ToolsAutoCitations);
    Spin(10);
    CAutoCitationDlgBar *pane = frame->AutoCitationPane();
    CDataNode *sources = CDataNode::GetRecordRoot(int(RecordKind::Source));
    if (!pane || !pane->isVisible() || !sources || !sources->GetFirstChild())
        return false;
    pane->SourceBox()->SetRecord(static_cast<CRecordNode *>(sources->GetFirstChild()));
    Spin(10);
    if (CDataCtl *page = pane->BlockControl(QStringLiteral("~SOUR.PAGE"))) {
        page->SetText(QStringLiteral("folio 17"));
        pane->OnCtlCommit(page, nullptr, true, false);
    }
    pane->OnToggle();
    Spin(10);
    Save(frame, QStringLiteral("autocitation-pane-expanded"));
    pane->OnMoreLess();
    Spin(10);
    Save(frame, QStringLiteral("autocitation-pane-collapsed"));
    pane->OnClose();
    return true;
}
