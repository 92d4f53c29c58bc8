#include "propbox/panels/mediaeditdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "model/values/enumnode.h"
#include "model/schema/schematypeids.h"
#include "model/records/filenode.h"
#include "model/records/mediaobject.h"
#include "model/records/objrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/datactl.h"
#include "propbox/datactlfactory.h"
#include "propbox/datactlrich.h"
#include "propbox/propboxhost.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"
#include "core/ui/modalservice.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The window rectangle while the program runs (empty until the first move).
QRect g_editGeometry;

// The zoom box's list.
const char *const kZoomSteps[] = {"200%", "150%", "100%", "75%", "50%", "25%", "10%"};

// A link's exclusion: 0 diagrams, 1 reports, 2 both, 3 neither.
int LinkExclusion(const CDataNode *link)
{
    const CDataNode *ex = link ? link->FindChild(CPdMediaEditDlg::kTypeExclude) : nullptr;
    if (!ex)
        return 3;
    if (auto *e = dynamic_cast<const CEnumNode *>(ex))
        return e->GetIndex() >= 0 && e->GetIndex() <= 2 ? e->GetIndex() : 3;
    QString value;
    ex->GetText(value);
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n >= 0 && n <= 2 ? n : 3;
}

// The tool row's pictures: cells of the media bar's strip (the Media Window's
// own buttons), the Media picture of the standard bar.
QIcon ToolPicture(int commandId, qreal ratio)
{
    static const struct
    {
        int command;
        const char *strip;
        int cell;
    } cells[] = {
        {CommandId::ZoomIn, "toolbar-229.svg", 5},        {CommandId::ZoomOut, "toolbar-229.svg", 6},
        {CommandId::MediaAutosize, "toolbar-229.svg", 7}, {CommandId::MediaFullSize, "toolbar-229.svg", 8},
        {CommandId::MediaGrabber, "toolbar-229.svg", 9},  {CommandId::MediaOpenInEditor, "toolbar-229.svg", 10},
        {CommandId::ViewMedia, "toolbar-518.svg", 4},
    };
    for (const auto &c : cells)
        if (c.command == commandId)
            return UiStripIcon(QLatin1String(c.strip), c.cell, {16, 24, 32}, ratio);
    return UiCommandIcon(commandId, ratio);
}

QToolButton *ToolButton(QWidget *parent, int commandId, const QString &tip, bool checkable)
{
    auto *b = new QToolButton(parent);
    b->setIcon(ToolPicture(commandId, parent->devicePixelRatioF()));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCheckable(checkable);
    b->setProperty("commandId", commandId);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------

CPdMediaEditDlg::CPdMediaEditDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mediaEditDlg"));
    setWindowTitle(tr("Edit Media Item"));
    setSizeGripEnabled(true);
    setWindowIcon(UiCommandIcon(CommandId::ViewMedia, devicePixelRatioF()));
}

CPdMediaEditDlg::~CPdMediaEditDlg()
{
    if (m_viewer)
        m_viewer->SetSink(nullptr);
    for (CDataCtl *ctl : m_controls)
        if (ctl)
            ctl->SetSink(nullptr);
}

void CPdMediaEditDlg::SetInputs(CDataNode *context, CDataNode *link, CMediaObject *media, const Rect &frame)
{
    m_context = context;
    m_link = link;
    m_media = media;
    m_frame = frame;
}

QString CPdMediaEditDlg::LinkGroupText(const QString &contextText)
{
    QString text = contextText;
    if (text.size() > 60) {
        text.truncate(60);
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        text += QStringLiteral("...");
    }
    return tr("Link to %1").arg(text);
}

int CPdMediaEditDlg::Run()
{
    if (!Prepare())
        return QDialog::Rejected;
    return RunRecordDialog(this);
}

bool CPdMediaEditDlg::Prepare()
{
    if (m_prepared)
        return m_record != nullptr;
    m_prepared = true;
    m_showAsked = false;
    m_record = dynamic_cast<CObjRec *>(m_media);
    if (!m_record || m_record->IsDeleted())
        return false;
    BuildControls();
    LoadFields();
    if (!g_editGeometry.isEmpty())
        setGeometry(g_editGeometry);
    UpdateControls();
    if (CDataCtl *title = m_controls[FieldTitle])
        (title->GetEditWnd() ? title->GetEditWnd() : title)->setFocus(Qt::OtherFocusReason);
    return true;
}

void CPdMediaEditDlg::BuildControls()
{
    auto *main = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    main->addLayout(fields);
    const QString labels[FieldCount] = {tr("Title:"), tr("Date:"), tr("Picture Note:"), tr("Keywords:"),
                                        tr("Link Note:")};
    static const char *const names[FieldCount] = {"title", "date", "pictureNote", "keywords", "linkNote"};
    static const int ids[FieldCount] = {1319, 2414, 2404, 1998, 2411};
    for (int f = 0; f < FieldCount; ++f) {
        const CTypeNode *type = FieldType(f);
        CDataCtl *ctl = type ? CreateDataCtlByClass(type->ControlClassName()) : nullptr;
        if (!ctl)
            continue;
        if (!ctl->Create(true, Rect(0, 0, 240, 24), this, nullptr, ids[f], nullptr, this, nullptr,
                         f == FieldNote || f == FieldLinkNote ? CDataCtl::StyleMultiLine : CDataCtl::StyleNormal)) {
            delete ctl;
            continue;
        }
        ctl->setObjectName(QLatin1String(names[f]));
        // The notes are edited here; the Note Window would edit the stored
        // field behind the dialog's back.
        if (qobject_cast<CDataCtlEditRich *>(ctl))
            for (QToolButton *b : ctl->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
                b->hide();
        m_controls[size_t(f)] = ctl;
        if (f == FieldLinkNote)
            continue;
        auto *label = new QLabel(labels[f], this);
        label->setBuddy(ctl->GetEditWnd() ? ctl->GetEditWnd() : ctl);
        fields->addWidget(label, f, 0, f == FieldNote ? Qt::AlignTop : Qt::Alignment());
        fields->addWidget(ctl, f, 1, 1, f == FieldDate ? 1 : 3);
        if (f == FieldNote)
            ctl->setMinimumHeight(54);
    }
    auto *linksLabel = new QLabel(tr("Links:"), this);
    m_linkCount = new QLabel(this);
    m_linkCount->setObjectName(QStringLiteral("linkCount"));
    fields->addWidget(linksLabel, FieldDate, 2, Qt::AlignRight);
    fields->addWidget(m_linkCount, FieldDate, 3);
    fields->setColumnStretch(1, 1);

    auto *body = new QHBoxLayout;
    main->addLayout(body, 1);
    auto *picture = new QVBoxLayout;
    body->addLayout(picture, 1);
    m_viewer = new CMeViewer(this);
    m_viewer->setObjectName(QStringLiteral("Qk Viewer"));
    m_viewer->setProperty("controlId", 9990);
    m_viewer->centre = true;
    m_viewer->offerViewMediaRecord = false;
    m_viewer->SetSink(this);
    m_viewer->SetFitToWindow(true);
    m_viewer->setMinimumSize(260, 200);
    // The zoom the viewer computes for its size shows once it has one.
    m_viewer->installEventFilter(this);
    m_viewer->SetMediaObject(m_media);
    if (!m_frame.IsEmpty())
        m_viewer->SetCurrentFrame(&m_frame, false);
    picture->addWidget(m_viewer, 1);

    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    picture->addLayout(tools);
    m_zoomIn = ToolButton(this, CommandId::ZoomIn, tr("Zoom In"), false);
    m_zoomOut = ToolButton(this, CommandId::ZoomOut, tr("Zoom Out"), false);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("zoomBox"));
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    for (const char *step : kZoomSteps)
        m_zoom->addItem(QLatin1String(step));
    m_zoom->setMinimumContentsLength(5);
    m_zoom->installEventFilter(this);
    if (m_zoom->lineEdit())
        m_zoom->lineEdit()->installEventFilter(this);
    m_autosize = ToolButton(this, CommandId::MediaAutosize, tr("Autosize"), true);
    m_fullSize = ToolButton(this, CommandId::MediaFullSize, tr("Full Size"), true);
    m_grabber = ToolButton(this, CommandId::MediaGrabber, tr("Grabber"), true);
    m_toMediaWindow = ToolButton(this, CommandId::ViewMedia, tr("View in Media Window"), false);
    m_openFile = ToolButton(this, CommandId::MediaOpenInEditor, tr("Open in Editor/Player"), false);
    tools->addWidget(m_zoomIn);
    tools->addWidget(m_zoomOut);
    tools->addSpacing(5);
    tools->addWidget(m_zoom);
    tools->addSpacing(5);
    tools->addWidget(m_autosize);
    tools->addWidget(m_fullSize);
    tools->addSpacing(6);
    tools->addWidget(m_grabber);
    tools->addSpacing(6);
    tools->addWidget(m_toMediaWindow);
    tools->addWidget(m_openFile);
    tools->addStretch(1);
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { m_viewer->ZoomIn(); UpdateControls(); });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { m_viewer->ZoomOut(); UpdateControls(); });
    connect(m_autosize, &QToolButton::clicked, this, [this] { m_viewer->ToggleFitToWindow(); UpdateControls(); });
    connect(m_fullSize, &QToolButton::clicked, this, [this] { m_viewer->ToggleActualSize(); UpdateControls(); });
    connect(m_grabber, &QToolButton::clicked, this, [this] {
        m_viewer->SetPanMode(!m_viewer->IsPanMode());
        UpdateControls();
    });
    connect(m_toMediaWindow, &QToolButton::clicked, this, &CPdMediaEditDlg::OnViewInMediaWindow);
    connect(m_openFile, &QToolButton::clicked, this, &CPdMediaEditDlg::OnOpenInEditor);
    connect(m_zoom, &QComboBox::textActivated, this, [this] { ApplyZoomText(); });

    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("linkGroup"));
    m_group->setMinimumWidth(250);
    body->addWidget(m_group);
    auto *group = new QVBoxLayout(m_group);
    m_face = new QCheckBox(tr("Link to Face"), m_group);
    m_face->setObjectName(QStringLiteral("linkToFace"));
    m_select = new QCheckBox(tr("Select Frame"), m_group);
    m_select->setObjectName(QStringLiteral("selectFrame"));
    m_help = new QLabel(QStringLiteral("<a href=\"howto\">%1</a>")
                            .arg(tr("How to Link People to Faces")),
                        m_group);
    m_help->setObjectName(QStringLiteral("faceHelp"));
    m_help->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_help, &QLabel::linkActivated, this, [] {
        GetPropBoxHost().ShowHelpTopic(QStringLiteral("howto_linkindividualstotheirfaceinapicture.html"));
    });
    group->addWidget(m_face);
    group->addWidget(m_select);
    group->addWidget(m_help);
    m_linkNoteLabel = new QLabel(tr("Link Note:"), m_group);
    group->addWidget(m_linkNoteLabel);
    if (CDataCtl *note = m_controls[FieldLinkNote]) {
        note->setParent(m_group);
        note->setMinimumHeight(70);
        group->addWidget(note, 1);
        m_linkNoteLabel->setBuddy(note);
    }
    m_exDiagrams = new QCheckBox(tr("Exclude from Diagrams"), m_group);
    m_exDiagrams->setObjectName(QStringLiteral("excludeDiagrams"));
    m_exReports = new QCheckBox(tr("Exclude from Reports"), m_group);
    m_exReports->setObjectName(QStringLiteral("excludeReports"));
    m_caption = new QCheckBox(tr("Use Link Note as Caption"), m_group);
    m_caption->setObjectName(QStringLiteral("noteAsCaption"));
    group->addWidget(m_exDiagrams);
    group->addWidget(m_exReports);
    group->addWidget(m_caption);
    if (!m_controls[FieldLinkNote])
        group->addStretch(1);
    for (QCheckBox *option : {m_exDiagrams, m_exReports, m_caption})
        connect(option, &QCheckBox::clicked, this, [this] { m_optionsModified = true; });
    connect(m_face, &QCheckBox::clicked, this, [this] { OnLinkToFace(); });
    connect(m_select, &QCheckBox::clicked, this, [this] { OnSelectFrame(); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    main->addWidget(buttons);
    for (QAbstractButton *b : buttons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(b))
            push->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPdMediaEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPdMediaEditDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { GetPropBoxHost().ShowHelpTopic(QStringLiteral("mediadialogs.html")); });

    // The link's part by what holds it.
    const bool record = m_context && m_context->IsRecord();
    const bool person = record && m_context->GetTypeId() == TypeId::INDI;
    if (m_context) {
        QString text;
        m_context->GetDisplayText(text);
        if (text.isEmpty())
            text = m_context->GetFieldLabel();
        m_group->setTitle(LinkGroupText(text));
    } else {
        m_group->setTitle(tr("Link Details: (not applicable)"));
        m_group->setEnabled(false);
    }
    if (!m_context && m_controls[FieldLinkNote])
        m_controls[FieldLinkNote]->hide();
    if (!m_context)
        m_linkNoteLabel->hide();
    if (!record) {
        m_face->hide();
        m_select->hide();
        m_help->hide();
    } else if (!person) {
        m_face->setText(tr("Link to Detail"));
        m_help->hide();
    }
    resize(720, 560);
}

const CTypeNode *CPdMediaEditDlg::FieldType(int field) const
{
    if (field == FieldLinkNote) {
        const CTypeNode *link = m_link ? m_link->GetFieldType() : nullptr;
        return link ? link->FindChildById(kTypeLinkNote) : nullptr;
    }
    const CTypeNode *rec = m_record ? m_record->GetFieldType() : nullptr;
    if (!rec)
        return nullptr;
    switch (field) {
    case FieldTitle: {
        const CTypeNode *file = rec->FindChildById(kTypeFile);
        return file ? file->FindChildById(kTypeTitle) : nullptr;
    }
    case FieldDate: return rec->FindChildById(kTypeDate);
    case FieldNote: return rec->FindChildById(kTypeNote);
    case FieldKeywords: return rec->FindChildById(kTypeKeywords);
    default: return nullptr;
    }
}

CDataNode *CPdMediaEditDlg::FieldHolder(int field, bool create) const
{
    if (field == FieldLinkNote)
        return m_link;
    if (field == FieldTitle)
        return m_record ? m_record->GetFileField(create) : nullptr;
    return m_record;
}

CDataNode *CPdMediaEditDlg::FieldNode(int field) const
{
    static const int types[FieldCount] = {kTypeTitle, kTypeDate, kTypeNote, kTypeKeywords, kTypeLinkNote};
    CDataNode *holder = FieldHolder(field, false);
    return holder ? holder->FindChild(types[field]) : nullptr;
}

void CPdMediaEditDlg::LoadFields()
{
    const int links = m_record ? m_record->GetLinkCount() : 1;
    m_linkCount->setText(QString::number(links));
    for (int f = 0; f < FieldCount; ++f) {
        CDataCtl *ctl = m_controls[size_t(f)];
        if (!ctl)
            continue;
        CDataNode *node = FieldNode(f);
        ctl->SetNode(node);
        ctl->Clear();
        if (node)
            node->LoadEditor(ctl, false, false);
        ctl->ClearModified();
    }
    const int exclusion = m_link ? LinkExclusion(m_link) : 3;
    m_exDiagrams->setChecked(exclusion == 0 || exclusion == 2);
    m_exReports->setChecked(exclusion == 1 || exclusion == 2);
    m_caption->setChecked(m_link && m_link->FindChild(kTypeCaption));
    for (QCheckBox *option : {m_exDiagrams, m_exReports, m_caption})
        option->setEnabled(m_link != nullptr);
    m_optionsModified = false;
}

bool CPdMediaEditDlg::IsModified() const
{
    if (m_optionsModified)
        return true;
    for (CDataCtl *ctl : m_controls)
        if (ctl && ctl->IsModified())
            return true;
    return false;
}

void CPdMediaEditDlg::UpdateControls()
{
    if (!m_viewer || !m_face || !m_zoom)
        return;
    const bool picture = m_media && m_media->GetKind() == CMediaObject::KindPicture;
    const int mode = m_viewer->GetFrameDisplay();
    m_face->setEnabled(picture);
    m_face->setChecked(mode == CMeViewer::kModeReplace);
    m_select->setEnabled(!m_frame.IsEmpty());
    m_select->setChecked(mode == CMeViewer::kModeEdit);
    const bool typing = m_zoom->hasFocus() || (m_zoom->lineEdit() && m_zoom->lineEdit()->hasFocus());
    if (!typing && !m_settingZoom) {
        const QString zoom = QStringLiteral("%1%").arg(m_viewer->GetZoom());
        if (m_zoom->currentText() != zoom)
            m_zoom->setEditText(zoom);
    }
    m_autosize->setChecked(m_viewer->IsFitToWindow());
    m_fullSize->setChecked(m_viewer->IsActualSize());
    m_grabber->setChecked(m_viewer->IsPanMode());
    m_openFile->setEnabled(m_media && !m_media->GetFilePath().isEmpty());
    m_toMediaWindow->setEnabled(GetPropBoxHost().CanShowInMediaWindow());
}

// ---------------------------------------------------------------- commands

void CPdMediaEditDlg::OnLinkToFace()
{
    if (m_viewer->GetFrameDisplay() == CMeViewer::kModeReplace) {
        m_viewer->SetFrameDisplay(CMeViewer::kModeNormal);
        UpdateControls();
        return;
    }
    if (!m_media || m_media->GetKind() != CMediaObject::KindPicture) {
        UpdateControls();
        return;
    }
    if (!m_frame.IsEmpty()
        && UtMessageBox(this, tr("Replace existing link to a face?"), windowTitle(), kMbOkCancel) != kIdOk) {
        UpdateControls();
        return;
    }
    m_viewer->SetPanMode(false);
    m_viewer->SetFrameDisplay(CMeViewer::kModeReplace);
    m_viewer->setFocus(Qt::OtherFocusReason);
    UpdateControls();
}

void CPdMediaEditDlg::OnSelectFrame()
{
    if (m_viewer->GetFrameDisplay() == CMeViewer::kModeEdit) {
        m_viewer->SetFrameDisplay(CMeViewer::kModeNormal);
    } else if (!m_frame.IsEmpty()) {
        m_viewer->SetPanMode(false);
        m_viewer->SetCurrentFrame(&m_frame, false);
        m_viewer->SetFrameDisplay(CMeViewer::kModeEdit);
        m_viewer->setFocus(Qt::OtherFocusReason);
    }
    UpdateControls();
}

void CPdMediaEditDlg::ApplyZoomText()
{
    QString text = m_zoom->currentText().trimmed();
    text.remove(u'%');
    bool ok = false;
    int percent = text.isEmpty() ? 100 : text.toInt(&ok);
    if (!text.isEmpty() && !ok)
        percent = 100;
    m_settingZoom = true;
    m_viewer->SetZoom(percent);
    m_settingZoom = false;
    UpdateControls();
}

void CPdMediaEditDlg::OnViewInMediaWindow()
{
    if (IsModified()) {
        const int answer = UtMessageBox(this, tr("The current window will close.  Save changes?"), windowTitle(),
                                        kMbYesNoCancel);
        if (answer == kIdCancel)
            return;
        m_showAsked = true;
        if (answer == kIdYes) {
            accept();
        } else {
            m_closingByOk = true;
            QDialog::done(QDialog::Accepted);
        }
        return;
    }
    if (UtMessageBox(this, tr("The current window will close"), windowTitle(), kMbOkCancel) != kIdOk)
        return;
    m_showAsked = true;
    m_closingByOk = true;
    QDialog::done(QDialog::Accepted);
}

void CPdMediaEditDlg::OnOpenInEditor()
{
    if (!m_media || (m_media->GetKind() != CMediaObject::KindPicture && m_media->GetKind() != CMediaObject::KindOther))
        return;
    const QString path = m_media->GetFilePath();
    if (!path.isEmpty())
        UtOpenUrl(this, path);
}

// ---------------------------------------------------------------- OK

void CPdMediaEditDlg::SaveField(int field)
{
    static const int types[FieldCount] = {kTypeTitle, kTypeDate, kTypeNote, kTypeKeywords, kTypeLinkNote};
    CDataCtl *ctl = m_controls[size_t(field)];
    if (!ctl || (field == FieldLinkNote && !m_context))
        return;
    ctl->PrepareCommit();
    CDataNode *node = FieldNode(field);
    if (!node) {
        if (ctl->IsEmpty())
            return;
        CDataNode *holder = FieldHolder(field, true);
        node = holder ? holder->AddChildOfType(types[field]) : nullptr;
        if (!node)
            return;
    }
    ctl->SetNode(node);
    node->LoadEditor(ctl, true, false);
}

void CPdMediaEditDlg::SaveLink()
{
    if (!m_link)
        return;
    // The frame.
    auto *rect = dynamic_cast<CRectNode *>(m_link->FindChild(kTypeRect));
    if (m_frame.IsEmpty()) {
        if (rect)
            m_link->DeleteChild(rect);
    } else if (!rect || rect->GetRect() != m_frame) {
        if (!rect)
            rect = dynamic_cast<CRectNode *>(m_link->AddChildOfType(kTypeRect));
        if (rect)
            rect->SetRect(m_frame);
    }
    SaveField(FieldLinkNote);
    // The exclusion: 0 diagrams, 1 reports, 2 both, none without a field.
    const bool diagrams = m_exDiagrams->isChecked(), reports = m_exReports->isChecked();
    const int exclusion = diagrams && reports ? 2 : diagrams ? 0 : reports ? 1 : 3;
    if (exclusion != LinkExclusion(m_link)) {
        CDataNode *field = m_link->FindChild(kTypeExclude);
        if (exclusion == 3) {
            if (field)
                m_link->DeleteChild(field);
        } else {
            if (!field)
                field = m_link->AddChildOfType(kTypeExclude);
            if (auto *e = dynamic_cast<CEnumNode *>(field))
                e->SetIndex(exclusion);
            else if (field)
                field->SetTextValue(QString::number(exclusion));
        }
    }
    CDataNode *caption = m_link->FindChild(kTypeCaption);
    if (m_caption->isChecked() && !caption) {
        caption = m_link->AddChildOfType(kTypeCaption);
        if (auto *e = dynamic_cast<CEnumNode *>(caption))
            e->SetIndex(0);   // "Y"
        else if (caption)
            caption->SetTextValue(QStringLiteral("Y"));
    } else if (!m_caption->isChecked() && caption) {
        m_link->DeleteChild(caption);
    }
}

void CPdMediaEditDlg::accept()
{
    if (!m_record || m_record->IsDeleted()) {
        m_closingByOk = true;
        QDialog::accept();
        return;
    }
    // A date the control refuses keeps the dialog open.
    for (CDataCtl *ctl : m_controls)
        if (ctl && ctl->isVisibleTo(this) && !ctl->Validate())
            return;
    {
        CUndoStep step(kUndoEditMedia);
        for (int f = FieldTitle; f <= FieldKeywords; ++f)
            SaveField(f);
        SaveLink();
    }
    CDataNode::BroadcastAndCommit();
    m_closingByOk = true;
    QDialog::accept();
}

void CPdMediaEditDlg::closeEvent(QCloseEvent *event)
{
    if (m_closingByOk || result() == QDialog::Accepted || !IsModified()) {
        QDialog::closeEvent(event);
        return;
    }
    const int answer = UtMessageBox(this, tr("Save changes?"), windowTitle(), kMbYesNoCancel);
    if (answer == kIdCancel) {
        event->ignore();
        return;
    }
    if (answer == kIdYes) {
        event->ignore();
        accept();
        return;
    }
    QDialog::closeEvent(event);
}

void CPdMediaEditDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter in a field (a note takes its own) does not end the dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != nullptr
        && focusWidget() != this && !qobject_cast<QPushButton *>(focusWidget())) {
        if (m_zoom->isAncestorOf(focusWidget()) || focusWidget() == m_zoom)
            ApplyZoomText();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CPdMediaEditDlg::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_zoom || (m_zoom && watched == m_zoom->lineEdit())) && event->type() == QEvent::FocusOut)
        ApplyZoomText();
    if (watched == m_viewer && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QMetaObject::invokeMethod(this, [this] { UpdateControls(); }, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

void CPdMediaEditDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (isVisible() && !isMaximized())
        g_editGeometry = geometry();
}

void CPdMediaEditDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible() && !isMaximized())
        g_editGeometry = geometry();
    if (m_viewer)
        UpdateControls();
}

// ---------------------------------------------------------------- the viewer

int CPdMediaEditDlg::HitTestFrame(CMeViewer *, Point picturePoint, Rect *pictureRect)
{
    if (m_frame.IsEmpty() || !m_frame.Contains(picturePoint))
        return -1;
    if (pictureRect)
        *pictureRect = m_frame;
    return 0;
}

void CPdMediaEditDlg::OnFrameClicked(CMeViewer *viewer, int index, bool)
{
    if (index == -1)
        viewer->SetFrameDisplay(CMeViewer::kModeNormal);
    UpdateControls();
}

void CPdMediaEditDlg::OnFrameRectChanged(CMeViewer *viewer, const Rect &pictureRect)
{
    m_frame = pictureRect;
    m_optionsModified = true;
    viewer->SetCurrentFrame(&m_frame, true);
    if (viewer->GetFrameDisplay() != CMeViewer::kModeEdit)
        viewer->SetFrameDisplay(CMeViewer::kModeEdit);
    UpdateControls();
}

void CPdMediaEditDlg::OnViewChanged(CMeViewer *)
{
    UpdateControls();
}

void CPdMediaEditDlg::OnDeleteKey(CMeViewer *viewer)
{
    if (viewer->GetFrameDisplay() == CMeViewer::kModeEdit
        && UtMessageBox(this, tr("Delete Frame?"), windowTitle(), kMbOkCancel) == kIdOk) {
        m_frame = Rect();
        m_optionsModified = true;
        viewer->SetCurrentFrame(nullptr, false);
        viewer->SetFrameDisplay(CMeViewer::kModeNormal);
    }
    UpdateControls();
}

// ---------------------------------------------------------------- controls

bool CPdMediaEditDlg::OnCtlKey(CDataCtl *, int key)
{
    if (key != CDataCtlSink::KeyEscape)
        return false;
    QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
    return true;
}

void CPdMediaEditDlg::GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
{
    *record = ctl == m_controls[FieldLinkNote] && m_link ? m_link->GetOwnerRecord() : m_record;
    *factType = nullptr;
}

void CPdMediaEditDlg::GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
{
    *node = nullptr;
    for (int f = 0; f < FieldCount; ++f)
        if (m_controls[size_t(f)] == ctl)
            *node = FieldNode(f);
    *typeId = 0;
    *subTypeId = 0;
}

// ---------------------------------------------------------------------------
// Unlink or Delete

CPdMediaUnlinkDlg::CPdMediaUnlinkDlg(QWidget *parent, CRecordNode *media) : QDialog(parent), m_media(media)
{
    setObjectName(QStringLiteral("mediaUnlinkDlg"));
    setWindowTitle(tr("Unlink or Delete"));
    auto *main = new QVBoxLayout(this);
    auto *text = new QLabel(Question(), this);
    text->setObjectName(QStringLiteral("question"));
    text->setWordWrap(true);
    text->setMinimumWidth(380);
    main->addWidget(text);
    auto *buttons = new QHBoxLayout;
    main->addLayout(buttons);
    buttons->addStretch(1);
    auto *unlink = new QPushButton(tr("Unlink Only"), this);
    unlink->setObjectName(QStringLiteral("unlinkOnly"));
    auto *remove = new QPushButton(tr("Delete Multimedia Record"), this);
    remove->setObjectName(QStringLiteral("deleteRecord"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    unlink->setDefault(true);
    buttons->addWidget(unlink);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    connect(unlink, &QPushButton::clicked, this, [this] { done(kUnlinkOnly); });
    connect(remove, &QPushButton::clicked, this, [this] { done(kDelete); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString CPdMediaUnlinkDlg::Question() const
{
    const int links = m_media ? m_media->GetLinkCount() : 0;
    return tr("This Multimedia Record has %1 link%2.  Do you just wish to remove the link to it in this context (in "
              "which case the multimedia record will not be deleted); or do you want to delete the multimedia "
              "record itself (with all links)?")
        .arg(links)
        .arg(links == 1 ? QString() : QStringLiteral("s"));
}

int CPdMediaUnlinkDlg::Ask(QWidget *parent, CRecordNode *media)
{
    if (!media)
        return 0;
    if (CUtDialogScript *script = CUtDialogScript::Active(); script && !GetModalService().AnswersDialogs()) {
        QString answer;
        if (!script->Answer(QStringLiteral("mediaUnlinkDlg"), &answer))
            return 0;
        if (answer.compare(QLatin1String("unlink"), Qt::CaseInsensitive) == 0)
            return kUnlinkOnly;
        if (answer.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0)
            return kDelete;
        return 0;
    }
    CPdMediaUnlinkDlg dialog(parent, media);
    const int result = RunRecordDialog(&dialog);
    return result == kUnlinkOnly || result == kDelete ? result : 0;
}
