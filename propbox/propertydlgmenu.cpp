// The record editor window's menu: building it, running its commands and
// Customize.

#include "propbox/propertydlg.h"
#include "propbox/propertydlg_p.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "propbox/propboxhost.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/srcrec.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "ui/accentpopup.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Text Size choices: main and title font sizes in points.
struct PropTextSize
{
    int id;
    int mainPoints;
    int titlePoints;
};
const PropTextSize kPropTextSizes[] = {
    {CPropertyDlg::MenuVeryLarge, 14, 18},
    {CPropertyDlg::MenuLarge, 12, 14},
    {CPropertyDlg::MenuMedium, 10, 12},
    {CPropertyDlg::MenuSmall, 8, 12},
};

// The help page the menu's "How to Delete Records and Change Relationships..." opens.
constexpr char kHowToDeleteHelpTopic[] = "howto_deleterecordsandchangerelationships.html";

} // namespace

// ---- the menu ----

QString CPropertyDlg::CharacterMapProgram()
{
    for (const char *name : {"gucharmap", "kcharselect"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void CPropertyDlg::BuildMenu(QMenu *menu)
{
    if (m_citationMode) {
        BuildCitationMenu(menu);
        return;
    }
    auto add = [menu](QMenu *to, int id, const QString &text, bool enabled = true, const QString &tip = QString()) {
        QAction *a = to->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
        if (!tip.isEmpty())
            a->setToolTip(tip);
        return a;
    };
    const QString later = tr("Not available yet");
    menu->setToolTipsVisible(true);
    QMenu *size = menu->addMenu(tr("Text Size"));
    size->setObjectName(QStringLiteral("textSize"));
    const int mainPoints = Prefs::razFont.lfHeight / 20;
    const int titlePoints = Prefs::razTitleFont.lfHeight / 20;
    const char *const sizeNames[] = {"Very Large", "Large", "Medium", "Small"};
    for (size_t i = 0; i < std::size(kPropTextSizes); ++i) {
        QAction *a = add(size, kPropTextSizes[i].id, tr(sizeNames[i]));
        a->setCheckable(true);
        a->setChecked(mainPoints == kPropTextSizes[i].mainPoints && titlePoints == kPropTextSizes[i].titlePoints);
    }
    size->addSeparator();
    add(size, MenuCustomSize, tr("Custom..."), GetPropBoxHost().HasApplication());
    menu->addSeparator();
    const bool accents = GetAccentPopupSink().OffersOptions();
    add(menu, MenuAccents, tr("Configure Language && Accent Characters..."), accents, accents ? QString() : later);
    const bool charMap = !CharacterMapProgram().isEmpty();
    add(menu, MenuCharMap, tr("Open Character Map"), charMap,
        charMap ? QString() : tr("No character map program (gucharmap or kcharselect) is installed"));
    const int kind = PropRecordKind(m_record);
    if (kind == 3) {
        menu->addSeparator();
        add(menu, MenuSourceCitations, tr("Show Source Record's Citations in Result Window"),
            CanShowSourceCitations());
    }
    menu->addSeparator();
    if (kind == 0 || kind == 1)
        add(menu, MenuSort, tr("Sort Family && Events in Date Order"));
    else
        add(menu, 0, tr("Sort"), false);
    add(menu, kind == 0 ? MenuParents : 0, tr("Open Parent Window"), kind == 0 && !m_citationMode);
    if (kind == 0 || kind == 1) {
        menu->addSeparator();
        const QString helpMissing = GetPropBoxHost().HelpUnavailableReason();
        add(menu, MenuHowToDelete, tr("How to Delete Records and Change Relationships..."), helpMissing.isEmpty(),
            helpMissing);
    }
    menu->addSeparator();
    add(menu, MenuCustomize, tr("Customize Property Box..."));
    add(menu, MenuOptions, tr("Options..."), GetPropBoxHost().HasApplication());
    // Items that show the pictures of their menu commands.
    static const struct
    {
        int item;
        int command;
    } kItemPictures[] = {{MenuAccents, CommandId::ConfigureAccents},
                         {MenuCharMap, CommandId::OpenCharacterMap},
                         {MenuParents, CommandId::PropParentsWindow},
                         {MenuHowToDelete, CommandId::HelpFinder}};
    for (QAction *a : menu->actions())
        for (const auto &picture : kItemPictures)
            if (a->data().toInt() == picture.item)
                a->setIcon(UiCommandIcon(picture.command, devicePixelRatioF()));
    AppendRecentRecords(menu);
}

void CPropertyDlg::RunMenuCommand(int id)
{
    if (m_citationMode) {
        RunCitationMenuCommand(id);
        return;
    }
    if (id >= kRecentFirstId && id < kRecentFirstId + 15) {
        std::vector<CDataNode *> records;
        GetRecentRecords(&records, id - kRecentFirstId);
        return;
    }
    for (const PropTextSize &size : kPropTextSizes) {
        if (size.id != id)
            continue;
        if (Prefs::razFont.lfHeight == size.mainPoints * 20 && Prefs::razTitleFont.lfHeight == size.titlePoints * 20)
            return;
        Prefs::razFont.lfHeight = size.mainPoints * 20;
        Prefs::razTitleFont.lfHeight = size.titlePoints * 20;
        if (Prefs::razTitleFont.lfWeight == 0)
            Prefs::razTitleFont.lfWeight = kFwBold;
        if (CPropBoxHost &host = GetPropBoxHost(); host.HasApplication())
            host.Broadcast(BroadcastHint::PropertyBoxFontsChanged);
        else
            RebuildFonts();
        return;
    }
    switch (id) {
    case MenuParents:
        OpenParentsWindow();
        return;
    case MenuSourceCitations:
        ShowSourceCitations();
        return;
    case MenuCustomSize:
    case MenuOptions:
        GetPropBoxHost().PostFrameMessage(6);
        return;
    case MenuAccents:
        GetAccentPopupSink().ShowAccentOptions(this);
        return;
    case MenuCharMap: {
        const QString program = CharacterMapProgram();
        if (!program.isEmpty())
            QProcess::startDetached(program, {});
        return;
    }
    case MenuCustomize:
        RunCustomize();
        return;
    case MenuHowToDelete:
        if (CPropBoxHost &host = GetPropBoxHost(); host.HelpUnavailableReason().isEmpty())
            host.ShowHelpTopic(QString::fromLatin1(kHowToDeleteHelpTopic));
        return;
    case MenuSort:
        CommitEdits(false);
        if (auto *ind = dynamic_cast<CIndRec *>(m_record))
            ind->CheckAndFixOrder(true, true);
        else if (auto *fam = dynamic_cast<CFamRec *>(m_record))
            fam->CheckAndFixOrder(true, true);
        return;
    default:
        return;
    }
}

void CPropertyDlg::RunCustomize()
{
    CommitEdits(false);
    const int current = GetCurrentTab();
    const int tab = current >= 0 ? TabNumber(current) : -1;
    const auto *source = dynamic_cast<const CSrcRec *>(m_record);
    CPdCustomizeDlg dlg(this, m_record ? PropRecordKind(m_record) : -1, tab == kPropAllTabNumber ? -1 : tab,
                        source && source->GetTemplate(), m_citationMode);
    dlg.SetFolders(m_layoutFolder, m_programLayoutFolder);
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    // Every box shows the new tabs: the layouts are read again.
    FreeTabCaches();
    if (CPropBoxHost &host = GetPropBoxHost(); host.HasApplication()) {
        host.Broadcast(BroadcastHint::PropertyBoxLayoutChanged);
        host.PostInstanceBroadcast(1);
    } else {
        RebuildFonts();
    }
}

void CPropertyDlg::OnMenuButton()
{
    if (m_menuOpen) {
        // The click that closed the menu does not open it again.
        m_menuOpen = false;
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("propertyBoxMenu"));
    BuildMenu(&menu);
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (QWidget *button = m_toolBar->widgetForAction(m_menuAction))
        at = button->mapToGlobal(QPoint(0, button->height()));
    m_menuOpen = true;
    UpdateToolBarState();
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, at);
    if (chosen) {
        RunMenuCommand(chosen);
        m_menuOpen = false;
        if (!m_docked)
            activateWindow();
        setFocus(Qt::OtherFocusReason);
    } else {
        QTimer::singleShot(200, this, [this] { m_menuOpen = false; });
    }
    UpdateToolBarState();
}
