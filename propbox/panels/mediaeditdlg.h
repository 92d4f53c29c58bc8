#pragma once

// CPdMediaEditDlg ("Edit Media Item"): one media record's title, date, note
// and keywords on the data-entry controls, and, when opened for a link, the
// link's frame (drawn and adjusted on the picture), its note, its two
// exclusions and "Use Link Note as Caption". Nothing is written until OK,
// which stores everything as one undo step ("Edit Media") and one commit;
// Cancel leaves the tree untouched.
//
// CPdMediaUnlinkDlg ("Unlink or Delete"): the question asked before a media
// link is removed: unlink only, or delete the media record with all links.
//
// Both are modal, run through RunRecordDialog (tests answer them through its
// hook); UI thread only. The opener owns the dialogs; nodes are not owned.

#include "core/geometry.h"
#include "media/ui/meviewer.h"
#include "model/tree/datactlsink.h"

#include <QDialog>

#include <array>

class CDataCtl;
class CDataNode;
class CMediaObject;
class CObjRec;
class CRecordNode;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;

class CPdMediaEditDlg : public QDialog, public CMeViewerSink, public CDataCtlSink
{
    Q_OBJECT
public:
    enum Field : int { FieldTitle, FieldDate, FieldNote, FieldKeywords, FieldLinkNote, FieldCount };
    enum : int {
        kTypeFile = 3060, kTypeTitle = 3127, kTypeDate = 3134, kTypeNote = 3085, kTypeKeywords = 3153,
        kTypeLink = 3088, kTypeLinkNote = 3171, kTypeRect = 3133, kTypeExclude = 3145, kTypeCaption = 3146,
    };
    enum : int { kUndoEditMedia = 527 };

    explicit CPdMediaEditDlg(QWidget *parent);
    ~CPdMediaEditDlg() override;

    // The inputs, set before Prepare or Run. context: the record or field
    // holding the link (none for a media record alone); link: the media link
    // (none); media: the media record's item; frame: the link's frame.
    void SetInputs(CDataNode *context, CDataNode *link, CMediaObject *media, const Rect &frame);
    // Builds and fills the controls; false when there is nothing to edit
    // (no media item, or one that is not a media record).
    bool Prepare();
    // Prepare, then the modal run: QDialog::Accepted or Rejected.
    int Run();
    // After OK: the opener is asked to show the media in the Media Window.
    bool ShowInMediaWindowAsked() const { return m_showAsked; }

    CMeViewer *Viewer() const { return m_viewer; }
    CDataCtl *FieldControl(int field) const { return m_controls[size_t(field)]; }
    QCheckBox *ExcludeDiagrams() const { return m_exDiagrams; }
    QCheckBox *ExcludeReports() const { return m_exReports; }
    QCheckBox *NoteAsCaption() const { return m_caption; }
    QCheckBox *LinkToFace() const { return m_face; }
    QCheckBox *SelectFrame() const { return m_select; }
    QGroupBox *LinkGroup() const { return m_group; }
    QComboBox *ZoomBox() const { return m_zoom; }
    QLabel *LinkCountLabel() const { return m_linkCount; }
    Rect Frame() const { return m_frame; }
    bool IsModified() const;

    // The group box's text for a context text ("Link to " and at most 60
    // characters, cut with "..." and no blank before the dots).
    static QString LinkGroupText(const QString &contextText);

    // The commands.
    void OnLinkToFace();
    void OnSelectFrame();
    void ApplyZoomText();
    void OnViewInMediaWindow();
    void OnOpenInEditor();
    void UpdateControls();

    void accept() override;

    // CMeViewerSink
    int HitTestFrame(CMeViewer *viewer, Point picturePoint, Rect *pictureRect) override;
    void OnFrameClicked(CMeViewer *viewer, int index, bool add) override;
    void OnFrameRectChanged(CMeViewer *viewer, const Rect &pictureRect) override;
    void OnViewChanged(CMeViewer *viewer) override;
    void OnDeleteKey(CMeViewer *viewer) override;

    // CDataCtlSink: the controls write nothing until OK.
    void OnCtlEditChange(CDataCtl *) override {}
    // Escape in a field cancels the dialog (the field takes the key itself).
    bool OnCtlKey(CDataCtl *ctl, int key) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    QWidget *GetHostWindow(CDataCtl *) override { return this; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void LoadFields();
    CDataNode *FieldNode(int field) const;
    CDataNode *FieldHolder(int field, bool create) const;
    const CTypeNode *FieldType(int field) const;
    void SaveField(int field);
    void SaveLink();

    CDataNode *m_context = nullptr;   // not owned
    CDataNode *m_link = nullptr;      // not owned
    CMediaObject *m_media = nullptr;  // not owned
    CObjRec *m_record = nullptr;      // not owned: the media record of m_media
    Rect m_frame;
    bool m_optionsModified = false;
    bool m_showAsked = false;
    bool m_settingZoom = false;
    bool m_prepared = false;
    bool m_closingByOk = false;
    std::array<CDataCtl *, FieldCount> m_controls{};   // child widgets from here on
    CMeViewer *m_viewer = nullptr;
    QComboBox *m_zoom = nullptr;
    QGroupBox *m_group = nullptr;
    QCheckBox *m_face = nullptr;
    QCheckBox *m_select = nullptr;
    QCheckBox *m_exDiagrams = nullptr;
    QCheckBox *m_exReports = nullptr;
    QCheckBox *m_caption = nullptr;
    QLabel *m_linkCount = nullptr;
    QLabel *m_linkNoteLabel = nullptr;
    QLabel *m_help = nullptr;
    QToolButton *m_zoomIn = nullptr, *m_zoomOut = nullptr, *m_autosize = nullptr, *m_fullSize = nullptr,
                *m_grabber = nullptr, *m_toMediaWindow = nullptr, *m_openFile = nullptr;
};

class CPdMediaUnlinkDlg : public QDialog
{
    Q_OBJECT
public:
    // The results besides Cancel.
    enum : int { kDelete = 6, kUnlinkOnly = 7 };

    CPdMediaUnlinkDlg(QWidget *parent, CRecordNode *media);
    QString Question() const;

    // Asks about the media record: kUnlinkOnly, kDelete or 0 for Cancel (also
    // without a media record). A CUtDialogScript answers "unlink", "delete" or
    // anything else for Cancel.
    static int Ask(QWidget *parent, CRecordNode *media);

private:
    CRecordNode *m_media = nullptr;   // not owned
};
