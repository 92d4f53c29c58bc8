#pragma once

// Field editors of one-line values with a button of their own kind:
// CDataCtlUrl (a web address; the button opens it in the browser),
// CDataCtlFile (a file path; the button browses; a file in the open
// project's media folder is stored "Media/..." with forward slashes),
// CDataCtlKeywords (a media item's keywords; the button edits them one per
// line), CDataCtlLatLong (a place's coordinate, tidied to "N53.962000
// W2.016800" when left; the button opens the latitude/longitude dialog);
// and two without a button: CDataCtlFlag (a record flag: checked while the
// field exists) and CDataCtlNumber (digits only).
//
// The dialogs run through hooks when set (tests answer them).
//
// Threads: user-interface thread only.

#include "propbox/datactlbutton.h"
#include "propbox/datactledit.h"

class QCheckBox;

class CDataCtlUrl : public CDataCtlButtonEdit
{
    Q_OBJECT
public:
    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void SetReadOnly(bool readOnly) override;
    QString GetUrlText() const;
    void SetUrlText(const QString &text) { SetTextQuiet(text); }
    // Opens the trimmed address (nothing for none); also while read-only.
    virtual void OpenUrl();

    using OpenHook = bool (*)(const QString &address);
    static void SetOpenHook(OpenHook hook);

protected:
    void OnButton() override { OpenUrl(); }
};

class CDataCtlFile : public CDataCtlButtonEdit
{
    Q_OBJECT
public:
    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    int GetKind() const override { return KindFile; }
    void BrowseFile();
    // A chosen path as stored: inside the media folder of the project whose
    // data folder is given, "Media/" and the path below it with "/"; else
    // the path as chosen.
    static QString StoredFilePath(const QString &chosen, const QString &dataFolder);
    // The file-system path the browser starts from ("Media/" or "Media\"
    // resolved in the data folder).
    static QString BrowseStartPath(const QString &text, const QString &dataFolder);

    // Gets the start path, answers OK with the chosen path.
    using BrowseHook = bool (*)(const QString &start, QString &chosen);
    static void SetBrowseHook(BrowseHook hook);

protected:
    void OnButton() override { BrowseFile(); }
};

class CDataCtlKeywords : public CDataCtlButtonEdit
{
    Q_OBJECT
public:
    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    int GetKind() const override { return KindKeywords; }
    void EditKeywords();

    // Gets the keywords one per line, answers OK with the new lines.
    using EditHook = bool (*)(QString &lines);
    static void SetEditHook(EditHook hook);

protected:
    void OnButton() override { EditKeywords(); }

private:
    bool m_dialogOpen = false;
};

class CDataCtlLatLong : public CDataCtlButtonEdit
{
    Q_OBJECT
public:
    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void ShowDialog();
    // The text tidied when it reads as a coordinate, else as typed.
    static QString TidyText(const QString &text);

    // Gets the dialog's values (empty, latitude, longitude) and answers OK.
    using DialogHook = bool (*)(bool &empty, double &latitude, double &longitude);
    static void SetDialogHook(DialogHook hook);

protected:
    void OnButton() override { ShowDialog(); }
    void PrepareCommit() override;

private:
    bool m_dialogOpen = false;
};

class CDataCtlFlag : public CDataCtl
{
    Q_OBJECT
public:
    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void Clear() override;
    void SetReadOnly(bool readOnly) override;
    bool IsEmpty() const override;
    QWidget *GetEditWnd() const override;
    int GetKind() const override { return KindFlag; }
    // The field exists: checked.
    void Redraw() override;
    QString GetText() const override;
    void SetText(const QString &text) override;
    QCheckBox *CheckBox() const { return m_check; }

private:
    QCheckBox *m_check = nullptr;
    bool m_setting = false;
};

class CDataCtlNumber : public CDataCtlEdit
{
    Q_OBJECT
public:
    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
};
