#pragma once

// Shared set-up of the Note Window tests: the small family loaded once per
// suite, a shown window with undo recording on while a test runs, and John
// Smith (I1), whose note written in place each test starts without and ends
// without again.

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"

#include "core/startup.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"
#include "testing/smallfamily.h"

#include "editfixture.h"
#include "testing/modalscript.h"

#include <QPointer>
#include <QTest>

// The note field the tests edit, on its owner.
inline constexpr int kOwnerNote = TypeId::NOTEInline;

inline CDataNode *NoteOwner()
{
    return FindRecordByIdCode(QStringLiteral("I1"));
}

// The owner's stored note text; empty without the field.
inline QString NoteOwnerText()
{
    QString out;
    if (CDataNode *text = NoteOwner()->FindChild(kOwnerNote))
        text->GetText(out);
    return out;
}

// Takes the owner's note away, committed.
inline void DropOwnerNote()
{
    while (CDataNode *text = NoteOwner()->FindChild(kOwnerNote))
        NoteOwner()->DeleteChild(text);
    CDataNode::BroadcastAndCommit();
}

class NoteWindowFixture : public EditFontFixture
{
protected:
    static void SetUpTestSuite() { LindorelTest::StartModelWithSmallFamily(); }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        EditFontFixture::SetUp();
        CUndoLog::SetRecordingOn(true);
        dlg = new CQkRichEditDlg;
        dlg->show();
    }
    // Closes the window, drops the dialog and menu hooks a test set, and
    // takes the note away again.
    void TearDown() override
    {
        delete dlg.data();
        TestModal().OnDialog({});
        TestModal().OnMenuId({});
        DropOwnerNote();
        EditFontFixture::TearDown();
    }

    void Type(const QString &text)
    {
        dlg->RichEdit()->setFocus();
        QTest::keyClicks(dlg->RichEdit(), text);
    }

    QPointer<CQkRichEditDlg> dlg;
};
