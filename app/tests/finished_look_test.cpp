// The names and titles a user reads in the windows of the sample project:
// records listed and titled by their names, titles that stay one line.

#include "app/tests/appfixture.h"

#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "propbox/propertydlg.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class FinishedLook : public AppTest
{
protected:
    CRecordNode *Record(int kind, int id) const { return FindRecordById(kind, id); }

    QString TitleOf(CRecordNode *record)
    {
        m_app->OpenWindow({.kind = WindowKind::PropertyBox});
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box)
            return QStringLiteral("<no Property Box>");
        box->ShowRecord(record);
        SpinIdle();
        return box->windowTitle();
    }
};

} // namespace

// A repository was listed and titled with a blank name ("Repository:  [1]")
// though its name is stored; a note's title held the whole note, line breaks
// and all.
TEST_F(FinishedLook, RecordTitles_NameTheRecordOnOneLine)
{
    ASSERT_TRUE(StartApp());
    struct Case
    {
        int kind;
        int id;
        const char *starts;
        const char *ends;
    };
    const Case cases[] = {
        {4, 1, "Repository: Calderdale Archives [1]", "Archives [1]"},
        {4, 2, "Repository: National Record Office [2]", "Office [2]"},
        {2, 1, "Note: The Ashworth family Bible passed from Thomas", " [1]"},
        {2, 2, "Note: This sample project holds an invented family.", " [2]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.starts);
        CRecordNode *record = Record(c.kind, c.id);
        ASSERT_NE(record, nullptr);
        const QString title = TitleOf(record);
        EXPECT_TRUE(title.startsWith(QString::fromUtf8(c.starts))) << title.toStdString();
        EXPECT_TRUE(title.endsWith(QString::fromUtf8(c.ends))) << title.toStdString();
        EXPECT_FALSE(title.contains(u'\n'));
        EXPECT_LE(title.size(), 220) << title.toStdString();
    }
    // The Records Window and the pickers list a repository by its name.
    QString text;
    Record(4, 1)->GetDisplayText(text, 0);
    EXPECT_EQ(text, QStringLiteral("Calderdale Archives"));
}
