#include "propbox/datactlmisc.h"

#include "core/ui/appmodal.h"

#include "media/ui/keywordsdlg.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "model/records/filenode.h"
#include "model/records/mediaobject.h"
#include "model/values/linknodes.h"
#include "propbox/controls/latlongdlg.h"
#include "ui/cloudiconwnd.h"
#include "ui/plaintextdlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {
CDataCtlUrl::OpenHook g_urlOpenHook = nullptr;
CDataCtlFile::BrowseHook g_fileBrowseHook = nullptr;
CDataCtlKeywords::EditHook g_keywordsHook = nullptr;
CDataCtlLatLong::DialogHook g_latLongHook = nullptr;

bool StartsWithMediaWord(const QString &text)
{
    return text.size() > 6 && text.left(5).compare(QLatin1String("Media"), Qt::CaseInsensitive) == 0
           && (text.at(5) == u'/' || text.at(5) == u'\\');
}
} // namespace

// ---------------------------------------------------------------------------
// CDataCtlUrl

void CDataCtlUrl::SetOpenHook(OpenHook hook)
{
    g_urlOpenHook = hook;
}

bool CDataCtlUrl::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                         CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlButtonEdit::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlUrl"));
    if (Button()) {
        Button()->setText(QStringLiteral("\u2197"));   // opens elsewhere
        Button()->setToolTip(QStringLiteral("Open the web address"));
    }
    return true;
}

void CDataCtlUrl::SetReadOnly(bool readOnly)
{
    CDataCtlButtonEdit::SetReadOnly(readOnly);
    // The address opens while read-only too.
    if (Button())
        Button()->setEnabled(true);
}

QString CDataCtlUrl::GetUrlText() const
{
    return LineEdit()->text().trimmed();
}

void CDataCtlUrl::OpenUrl()
{
    const QString address = GetUrlText();
    if (address.isEmpty())
        return;
    // A link from a file may name anything; only web, mail and file
    // addresses go to the desktop.
    if (!CUrlNode::IsOpenable(address)) {
        UtMessageBox(window(),
                     QStringLiteral("Only web (http, https), e-mail (mailto) and file addresses can be opened."),
                     QString(), kMbOk | kMbIconWarning);
        return;
    }
    if (g_urlOpenHook)
        g_urlOpenHook(address);
    else
        UtOpenUrl(window(), address);
}

// ---------------------------------------------------------------------------
// CDataCtlFile

void CDataCtlFile::SetBrowseHook(BrowseHook hook)
{
    g_fileBrowseHook = hook;
}

bool CDataCtlFile::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                          CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlButtonEdit::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlFile"));
    return true;
}

QString CDataCtlFile::StoredFilePath(const QString &chosen, const QString &dataFolder)
{
    if (chosen.isEmpty() || dataFolder.isEmpty())
        return chosen;
    const QString media = QDir::cleanPath(dataFolder + QStringLiteral("/Media"));
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(chosen));
    if (path.size() > media.size() + 1 && path.startsWith(media + u'/', Qt::CaseInsensitive))
        return QStringLiteral("Media/") + path.mid(media.size() + 1);
    return chosen;
}

QString CDataCtlFile::BrowseStartPath(const QString &text, const QString &dataFolder)
{
    QString t = text.trimmed();
    if (!dataFolder.isEmpty() && StartsWithMediaWord(t))
        return QDir::cleanPath(dataFolder + QStringLiteral("/Media/") + QString(t.mid(6)).replace(u'\\', u'/'));
    return t;
}

void CDataCtlFile::BrowseFile()
{
    if (IsReadOnly())
        return;
    CMediaProjectSink &project = GetMediaProjectSink();
    const QString folder = project.ProjectMode() ? project.ProjectDataFolder() : QString();
    const QString start = BrowseStartPath(LineEdit()->text(), folder);
    QPointer<CDataCtlFile> self(this);
    QString chosen;
    bool ok = false;
    SetBusyFlag(true);
    if (g_fileBrowseHook) {
        ok = g_fileBrowseHook(start, chosen);
    } else {
        // The program's one file prompt: a test's script answers it.
        ok = AppPromptOpenFile(window(), QStringLiteral("Select file"), QStringLiteral("All Files (*.*)|*.*||"), start,
                               &chosen) &&
             !chosen.isEmpty();
    }
    if (!self)
        return;
    SetBusyFlag(false);
    LineEdit()->setFocus(Qt::OtherFocusReason);
    if (!ok)
        return;
    CommitPickedText(StoredFilePath(chosen, folder));
}

// ---------------------------------------------------------------------------
// CDataCtlKeywords

void CDataCtlKeywords::SetEditHook(EditHook hook)
{
    g_keywordsHook = hook;
}

bool CDataCtlKeywords::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                              const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlButtonEdit::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlKeywords"));
    return true;
}

void CDataCtlKeywords::EditKeywords()
{
    if (IsReadOnly() || m_dialogOpen)
        return;
    QString lines = CKeywordsNode::ParseKeywords(LineEdit()->text()).join(u'\n');
    QPointer<CDataCtlKeywords> self(this);
    bool ok = false;
    m_dialogOpen = true;
    SetBusyFlag(true);
    if (g_keywordsHook) {
        ok = g_keywordsHook(lines);
    } else {
        // The Keywords dialog: every keyword in use offered with the field's ticked.
        ok = RunKeywordsForLines(window(), lines);
    }
    if (!self)
        return;
    m_dialogOpen = false;
    SetBusyFlag(false);
    LineEdit()->setFocus(Qt::OtherFocusReason);
    if (!ok)
        return;
    lines.replace(u'\n', u',');
    CommitPickedText(CKeywordsNode::ParseKeywords(lines).join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------------------
// CDataCtlLatLong

void CDataCtlLatLong::SetDialogHook(DialogHook hook)
{
    g_latLongHook = hook;
}

bool CDataCtlLatLong::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                             const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlButtonEdit::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlLatLong"));
    return true;
}

QString CDataCtlLatLong::TidyText(const QString &text)
{
    // Shown in the chosen coordinate format; the node stores its own form.
    return CLatLongNode::TidyForDisplay(text);
}

void CDataCtlLatLong::PrepareCommit()
{
    if (!IsModified())
        return;
    const QString text = LineEdit()->text().trimmed();
    SetTextQuiet(TidyText(LineEdit()->text()));
    SetModified(true);
    // Text that reads as no coordinate is kept as typed: the field says so,
    // since the place then shows on no map.
    double lat = 0, lon = 0;
    if (!text.isEmpty() && !ParseLatLong(text, &lat, &lon)) {
        const QString tip =
            QStringLiteral("\"%1\" is not a coordinate Lindorel can read (such as N50.0614 E19.9366, or "
                           "50\u00B03'41\"N 19\u00B056'12\"E): it is kept as text, and the place shows on no map.")
                .arg(text);
        QPointer<CDataCtlLatLong> self(this);
        QMetaObject::invokeMethod(this, [self, tip] {
            if (self && self->isVisible())
                UiShowTrackingTip(self, tip);
        }, Qt::QueuedConnection);
    }
}

void CDataCtlLatLong::ShowDialog()
{
    if (IsReadOnly() || m_dialogOpen)
        return;
    bool empty = true;
    double lat = 0;
    double lon = 0;
    if (!LineEdit()->text().trimmed().isEmpty())
        empty = !ParseLatLong(LineEdit()->text(), &lat, &lon);
    const bool wasEmpty = empty;
    const double wasLat = lat;
    const double wasLon = lon;
    QPointer<CDataCtlLatLong> self(this);
    bool ok = false;
    m_dialogOpen = true;
    SetBusyFlag(true);
    if (g_latLongHook) {
        ok = g_latLongHook(empty, lat, lon);
    } else {
        CLatLongDlg dlg(window());
        dlg.empty = empty;
        dlg.latitude = lat;
        dlg.longitude = lon;
        ok = dlg.DoModal() == QDialog::Accepted;
        empty = dlg.empty;
        lat = dlg.latitude;
        lon = dlg.longitude;
    }
    if (!self)
        return;
    m_dialogOpen = false;
    SetBusyFlag(false);
    LineEdit()->setFocus(Qt::OtherFocusReason);
    if (!ok)
        return;
    if (empty != wasEmpty || lat != wasLat || lon != wasLon) {
        SetTextQuiet(empty ? QString() : CLatLongNode::TidyForDisplay(FormatLatLong(lat, lon)));
        SetModified(true);
    }
    if (GetSink())
        GetSink()->OnCtlCommit(this, nullptr, true, false);
}

// ---------------------------------------------------------------------------
// CDataCtlFlag

bool CDataCtlFlag::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                          CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtl::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlFlag"));
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("check"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_check);
    setFocusProxy(m_check);
    WatchWindow(m_check);
    connect(m_check, &QCheckBox::toggled, this, [this] {
        if (m_setting || IsEnding() || !GetSink())
            return;
        // The field comes or goes at once.
        GetSink()->OnCtlCommit(this, nullptr, true, false);
    });
    return true;
}

void CDataCtlFlag::Clear()
{
    m_setting = true;
    m_check->setChecked(false);
    m_setting = false;
}

void CDataCtlFlag::SetReadOnly(bool readOnly)
{
    CDataCtl::SetReadOnly(readOnly);
    m_check->setEnabled(!readOnly);
}

bool CDataCtlFlag::IsEmpty() const
{
    return !m_check->isChecked();
}

QWidget *CDataCtlFlag::GetEditWnd() const
{
    return m_check;
}

void CDataCtlFlag::Redraw()
{
    m_setting = true;
    m_check->setChecked(GetNode() != nullptr);
    m_setting = false;
    update();
}

QString CDataCtlFlag::GetText() const
{
    return m_check->isChecked() ? QStringLiteral("Y") : QString();
}

void CDataCtlFlag::SetText(const QString &text)
{
    m_setting = true;
    m_check->setChecked(!text.isEmpty());
    m_setting = false;
}

// ---------------------------------------------------------------------------
// CDataCtlNumber

bool CDataCtlNumber::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                            const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlEdit::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlNumber"));
    LineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*\\d{0,9}\\s*")), LineEdit()));
    return true;
}
