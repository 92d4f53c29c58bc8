#include "media/ui/mediacommands.h"
#include "media/isimage.h"
#include "media/ui/mepicfiledlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/uterror.h"
#include "media/ui/copytoprojdlg.h"
#include "media/ui/mediainsert.h"
#include "media/ui/mediawnd.h"
#include "media/ui/mefilterdlgs.h"
#include "media/ui/melistpane.h"
#include "model/records/mediaobject.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexnew.h"
#include "recordlists/ui/selectordlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

namespace {

constexpr int kMeCmdMediaKind = 7;
constexpr int kMeCmdTypeIndividual = 3069;
constexpr int kMeCmdTypeFamily = 3055;
constexpr int kMeCmdTypeCitation = 3115;
constexpr int kMeCmdTypePlace = 3148;
constexpr int kMeCmdMediaRecordKind = 7;

// The filters of the three insert commands ("Name|patterns|...||").
const char *const kMeCmdPictureFilter =
    "Image Files (*.bmp;*.gif;*.jpg;*.jpeg;*.pcx;*.wmf;*.emf;*.png;*.psd;*.pcd;*.tga;*.tif;*.tiff)|"
    "*.bmp;*.gif;*.jpg;*.jpeg;*.pcx;*.wmf;*.emf;*.png;*.psd;*.pcd;*.tga;*.tif;*.tiff|"
    "Bitmap Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|JPEG Files (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
    "PCX Files (*.pcx)|*.pcx|Placeable Metafiles (*.wmf)|*.wmf|Enhanced Metafiles (*.emf)|*.emf|"
    "PNG Files (*.png)|*.png|Photoshop Files (*.psd)|*.psd|Photo CD Files (*.pcd)|*.pcd|"
    "Targa TGA Files (*.tga)|*.tga|TIFF Files (*.tif;*.tiff)|*.tif;*.tiff|All files (*.*)|*.*||";
const char *const kMeCmdOtherFilter =
    "Video, Sound, etc (*.mpg;*.mpeg;*.avi;*.mp3;*.wav;*.mid;*.rmi;*.midi)|"
    "*.mpg;*.mpeg;*.avi;*.mp3;*.wav;*.mid;*.rmi;*.midi|All files (*.*)|*.*||";
const char *const kMeCmdDocumentFilter =
    "Documents (*.doc;*.docx;*.wri;*.rtf;*.txt)|*.doc;*.docx;*.wri;*.rtf;*.txt|All files (*.*)|*.*||";

// The record the new media are for: only one that can hold media links.
CDataNode *MeCmdLinkTarget(CDataNode *record)
{
    return record && CMediaWnd::CanHoldMediaLinks(record) ? record : nullptr;
}

// Lists all media in the Media Window with the new record selected.
void MeCmdShowInserted(const MeMediaWindowOpener &showIn, CDataNode *first)
{
    if (!showIn)
        return;
    CMediaWnd *wnd = showIn();
    if (!wnd) {
        UtShowProblem(nullptr);
        return;
    }
    if (wnd->ListKind() != 1)
        wnd->SetKindAndFill(1, false, false);
    else
        wnd->Refill(false);
    if (first)
        wnd->ListPane()->SelectMedia(first);
}

// Inserts the files inside the caller's undo step; every file must make a
// record, else the step is rolled back and the user told which file failed.
int MeCmdInsert(CUndoStep &step, QWidget *window, const QStringList &files, CDataNode *record, bool fromTemporary,
                std::vector<CDataNode *> *created)
{
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (!info.isFile() || !info.isReadable()) {
            step.cancel();
            UtMessageBox(window,
                         QStringLiteral("Media insert failed.  Unable to read file \"%1\".  Nothing was added.")
                             .arg(QDir::toNativeSeparators(file)),
                         QString(), kMbOk | kMbIconError);
            return 0;
        }
    }
    // Files from outside the project may be copied into its Media folder.
    QStringList stored = files;
    if (!fromTemporary && !MeAskCopyIntoProject(window, stored, MeCmdLinkTarget(record))) {
        step.cancel();
        return 0;
    }
    const int made = MeInsertMediaFiles(stored, MeCmdLinkTarget(record), fromTemporary, QString(), created);
    if (made != files.size()) {
        step.cancel();
        CDataNode::BroadcastAndCommit();
        if (created)
            created->clear();
        UtMessageBox(window, QStringLiteral("Media insert failed.  Nothing was added.  ") + UtProblemText(),
                     QString(), kMbOk | kMbIconError);
        return 0;
    }
    return made;
}

} // namespace

int BrowseMediaFiles(int undoKind, const QString &filter, const QString &title, bool picturePreview,
                     const MeMediaWindowOpener &showIn, QWidget *window, CDataNode *record, CDataNode **first,
                     std::vector<CDataNode *> *list)
{
    if (first)
        *first = nullptr;
    QStringList files;
    if (!MePromptOpenPictures(window, title, filter, picturePreview, &files))
        return 0;
    std::vector<CDataNode *> created;
    int made = 0;
    {
        CUndoStep step(undoKind != 0 ? undoKind : kMeInsertUndoKind);
        made = MeCmdInsert(step, window, files, record, false, &created);
    }
    if (made == 0)
        return 0;
    if (first)
        *first = created.front();
    if (list)
        list->insert(list->end(), created.begin(), created.end());
    MeCmdShowInserted(showIn, created.front());
    return made;
}

bool ClipboardHasPicture()
{
    return CISImageEx::ClipboardHasPicture();
}

CDataNode *PasteMediaFromClipboard(QWidget *window, CDataNode *record, const MeMediaWindowOpener &showIn)
{
    if (!GetMediaProjectSink().ProjectMode()) {
        UtMessageBox(window, QStringLiteral("This action is only supported in Project Mode."));
        return nullptr;
    }
    CISImageEx picture;
    if (picture.FromClipboard() != CISImageEx::kOk) {
        UtMessageBox(window, QStringLiteral("There is no picture on the clipboard: copy a picture first."));
        return nullptr;
    }
    // Saved at the resolution of the screen the picture was copied from.
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const Size dpi = screen ? Size(qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY()))
                            : Size(96, 96);
    QTemporaryDir folder;
    const QString path = folder.isValid() ? folder.filePath(QStringLiteral("Pasted Picture.jpg")) : QString();
    if (path.isEmpty() || picture.SaveFile(path, CISImageEx::kJpeg, &dpi) != CISImageEx::kOk) {
        UtMessageBox(window, QStringLiteral("The picture on the clipboard could not be saved as a file.  Nothing was added."),
                     QString(), kMbOk | kMbIconError);
        return nullptr;
    }
    std::vector<CDataNode *> created;
    {
        CUndoStep step(kMeUndoInsertMedia);
        if (MeCmdInsert(step, window, {path}, record, true, &created) != 1)
            return nullptr;
    }
    MeCmdShowInserted(showIn, created.front());
    return created.front();
}

int LinkMediaRecords(QWidget *window, CDataNode *record, CDataNode **first)
{
    if (first)
        *first = nullptr;
    if (!record || !CMediaWnd::CanHoldMediaLinks(record))
        return 0;
    CUndoStep step(kMeUndoLinkMedia);
    CSelectorDlg selector(kMeCmdMediaKind, window);
    selector.prefillFromActive = false;
    if (!selector.Prepare() || RunRecordDialog(&selector) != QDialog::Accepted)
        return 0;
    std::vector<CObjRec *> chosen;
    for (CDataNode *row : selector.Rows())
        if (auto *media = dynamic_cast<CObjRec *>(row))
            chosen.push_back(media);
    if (chosen.empty())
        return 0;
    const int n = int(chosen.size());
    int k = 0;
    for (CObjRec *media : chosen)
        k += CMediaWnd::HasLinkTo(record, media) ? 1 : 0;
    bool excludeLinked = false;
    if (k >= 1 && n > 1) {
        const int answer = UtMessageBox(
            window,
            QStringLiteral("You already have a link to %1 of the (%2) items you selected.  Exclude duplicates when "
                           "adding links?")
                .arg(k)
                .arg(n),
            QString(), kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdCancel)
            return 0;
        excludeLinked = answer == kIdYes;
    } else if (k >= 1) {
        if (UtMessageBox(window, QStringLiteral("You already have a link to this item.  Proceed anyway?"), QString(),
                         kMbOkCancel | kMbIconQuestion) != kIdOk)
            return 0;
    }
    int made = 0;
    for (CObjRec *media : chosen) {
        if (excludeLinked && CMediaWnd::HasLinkTo(record, media))
            continue;
        if (!media->LinkRecordToMedia(record, QString())) {
            step.cancel();
            CDataNode::BroadcastAndCommit();
            if (first)
                *first = nullptr;
            UtMessageBox(window, QStringLiteral("The media could not be linked.  Nothing was changed.  ") +
                                     UtProblemText(),
                         QString(), kMbOk | kMbIconError);
            return 0;
        }
        if (made++ == 0 && first)
            *first = media;
    }
    CDataNode::BroadcastAndCommit();
    return made;
}

namespace {

// The Media Window the registry opened (the current frame of the main
// window's workspace), or null.
CMediaWnd *MeCmdOpenMediaWindow(CCommandRegistry &registry)
{
    registry.OpenWindow(SubViewKind::Media);
    QWidget *main = registry.MainWindow();
    auto *mdi = main ? main->findChild<QMdiArea *>(QStringLiteral("MDIClient")) : nullptr;
    QMdiSubWindow *frame = mdi ? mdi->currentSubWindow() : nullptr;
    return frame ? frame->findChild<CMediaWnd *>() : nullptr;
}

// Whether View Media has something to show: selected records, or a record
// current in the active window.
bool MeCmdCanShowMediaOfSelection(CCommandRegistry &registry)
{
    CWorkspaceHost *host = WorkspaceHost();
    return registry.IsDataOpen() && host && (!host->SelectedRecords().isEmpty() || host->CurrentRecord());
}

} // namespace

void ShowMediaOfSelection(CCommandRegistry &registry, bool linked, CRecordNode *record, CDataNode *select)
{
    QList<CRecordNode *> items;
    bool families = false;
    if (record) {
        const int type = record->GetTypeId();
        if (type == kMeCmdTypeFamily || type == kMeCmdTypeIndividual) {
            families = type == kMeCmdTypeFamily;
        } else if (type == kMeCmdTypeCitation || type == kMeCmdTypePlace) {
            linked = false;
        } else {
            return;
        }
        items.append(record);
    } else {
        items = WorkspaceHost() ? WorkspaceHost()->SelectedRecords() : QList<CRecordNode *>();
        if (items.isEmpty())
            if (CRecordNode *current = WorkspaceHost() ? WorkspaceHost()->CurrentRecord() : nullptr)
                items.append(current);
        if (items.isEmpty()) {
            UtMessageBox(registry.MainWindow(), QStringLiteral("Select the records whose media you want to see first."));
            return;
        }
        if (linked) {
            bool people = false;
            for (CRecordNode *item : items) {
                people = people || item->GetTypeId() == kMeCmdTypeIndividual;
                families = families || item->GetTypeId() == kMeCmdTypeFamily;
            }
            if (!people && !families)
                return;
            families = !people;
        }
    }
    if (linked) {
        CMeSelectLinkTypesDlg dialog(registry.MainWindow());
        if (RunRecordDialog(&dialog) != QDialog::Accepted)
            return;
    }
    CMediaWnd *wnd = MeCmdOpenMediaWindow(registry);
    if (!wnd) {
        UtShowProblem(registry.MainWindow());
        return;
    }
    wnd->BeginList(linked ? (families ? 17 : 16) : 19);
    for (CRecordNode *item : items)
        wnd->AddListItem(item);
    wnd->EndList(false, select, false);
}

namespace {

// New... of the record pickers of media records: the media file browser;
// the new records are not linked to anything yet.
class CMediaFileRecordMaker final : public CRecSelExNewRecordMaker
{
public:
    CDataNode *MakeNewRecord(QWidget *parent) override
    {
        CDataNode *first = nullptr;
        const QString filter = QString::fromLatin1(kMeCmdPictureFilter);
        BrowseMediaFiles(kMeUndoInsertMedia, filter, QStringLiteral("Add a picture or other media"), true, {}, parent,
                         nullptr, &first, nullptr);
        return first;
    }
};

} // namespace

void RegisterMediaCommands(CCommandRegistry &registry)
{
    CCommandRegistry *reg = &registry;
    static CMediaFileRecordMaker mediaMaker;
    SetRecSelExNewRecordMaker(kMeCmdMediaRecordKind, &mediaMaker);
    const MeMediaWindowOpener opener = [reg] { return MeCmdOpenMediaWindow(*reg); };
    struct InsertCommand
    {
        int id;
        const char *title;
        const char *filter;
        bool pictures;
        int undoKind;
    };
    static const InsertCommand kInserts[] = {
        {CommandId::AddDocument, "Insert Documents", kMeCmdDocumentFilter, false, kMeUndoInsertDocuments},
        {CommandId::AddPictures, "Insert Pictures", kMeCmdPictureFilter, true, kMeUndoInsertPictures},
        {CommandId::AddOtherMedia, "Insert Video, Sound, etc", kMeCmdOtherFilter, false, kMeUndoInsertMedia},
    };
    for (const InsertCommand &c : kInserts) {
        const InsertCommand *cmd = &c;
        registry.AddCommand(c.id, registry.IfDataOpen([reg, opener, cmd] {
            BrowseMediaFiles(cmd->undoKind, QString::fromLatin1(cmd->filter), QString::fromLatin1(cmd->title),
                             cmd->pictures, opener, reg->MainWindow(), (WorkspaceHost() ? WorkspaceHost()->CurrentRecord() : nullptr), nullptr, nullptr);
        }),
                            registry.WhenDataOpen());
    }
    registry.AddCommand(
        CommandId::AddPastedPicture,
        registry.IfDataOpen([reg, opener] { PasteMediaFromClipboard(reg->MainWindow(), (WorkspaceHost() ? WorkspaceHost()->CurrentRecord() : nullptr), opener); }),
        [reg](CCmdUI &ui) {
            ui.enabled = reg->IsDataOpen() && ClipboardHasPicture();
            if (reg->IsDataOpen() && !ui.enabled)
                ui.reason = QStringLiteral("The clipboard holds no picture: copy a picture first.");
        });
    registry.AddCommand(
        CommandId::ViewMedia, registry.IfDataOpen([reg] { ShowMediaOfSelection(*reg, false, nullptr, nullptr); }),
        [reg](CCmdUI &ui) {
            ui.enabled = MeCmdCanShowMediaOfSelection(*reg);
            if (reg->IsDataOpen() && !ui.enabled)
                ui.reason = QStringLiteral("Select the records whose media you want to see first.");
        });
}
