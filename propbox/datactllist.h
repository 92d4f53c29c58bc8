#pragma once

// CDataCtlList: a field whose value is a list of items from the field type's
// values, shown as one line, the items separated by ", ". The user does not
// type: the button, Space, F4 or a double-click open the item chooser
// (CDataCtlListDlg); the chosen list is taken when the field is left.
//
// Threads: user-interface thread only.

#include "propbox/datactlbutton.h"

#include <QStringList>

class CDataCtlList : public CDataCtlButtonEdit
{
    Q_OBJECT
public:
    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void SetReadOnly(bool readOnly) override;
    void Paste() override {}
    void Cut() override {}
    int GetKind() const override { return KindList; }

    // Runs the chooser on the type's items with the present value checked;
    // OK shows the chosen items (marked changed, not committed).
    void ChooseItems();
    // The items of a value: split at commas (also tabs and line breaks),
    // blanks trimmed, at most 50 characters each, empty ones left out.
    static QStringList SplitValue(const QString &value);

    // Gets every item and the checked ones; answers OK with the checked ones
    // (tests answer the chooser).
    using ChooseHook = bool (*)(const QStringList &all, QStringList &checked);
    static void SetChooseHook(ChooseHook hook);

protected:
    void OnButton() override { ChooseItems(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void HandleFocusOut() override;

private:
    bool m_dialogOpen = false;
};
