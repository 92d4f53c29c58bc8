// Names where a user looks for them, in the windows of the sample project:
// the Records Window's repositories (the stored ones and one just typed),
// the source template picker's rows, the source picker's Template column,
// and the title printed on a custom query's pages.

#include "app/tests/appfixture.h"
#include "app/tests/gridjourney.h"

#include "app/propertyboxhost.h"
#include "app/qkview.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "propbox/datactl.h"
#include "propbox/propertydlg.h"
#include "query/qkquery.h"
#include "query/ui/qrydlgs.h"
#include "query/ui/querysubview.h"
#include "query/ui/querywnd.h"
#include "query/ui/resultswin.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/recordpick.h"
#include "recordlists/ui/recordssubview.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/taggrid.h"
#include "sources/ui/srctemplatedlgs.h"
#include "sources/ui/srctemplateui.h"
#include "ui/columnheader.h"
#include "ui/commands/commandids.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// A page device that keeps the texts drawn on it, in their order.
class TextRecorder : public QPaintDevice
{
public:
    QStringList texts;
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 2480;
        case PdmHeight: return 3508;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 300;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(QStringList *texts) : QPaintEngine(QPaintEngine::AllFeatures), m_texts(texts) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { m_texts->append(item.text()); }
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        Type type() const override { return QPaintEngine::User; }

    private:
        QStringList *m_texts;
    };
    mutable Engine m_engine{&texts};
};

class FinishedLook3 : public AppTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        m_frame->showNormal();
        m_frame->resize(1300, 850);
        SpinIdle();
    }
    void TearDown() override
    {
        TestModal().OnDialog({});
        TestModal().OnDialog({});
        AppTest::TearDown();
    }

    bool Run(int id) { return RunEnabledCommand(m_frame, id); }

    // The Records Window (opened from the View menu when it is not open yet)
    // on the tab of the record kind.
    CTagGrid *OpenGrid(int kind)
    {
        for (int pass = 0; pass < 2; ++pass) {
            for (CQkView *v = m_app->FindNextView(nullptr, SubViewKind::Records); v;
                 v = m_app->FindNextView(v, SubViewKind::Records))
                if (auto *sub = dynamic_cast<CRecordsSubView *>(v->GetSubView()); sub && sub->Window()) {
                    CRecListsWnd *lists = sub->Window()->RecordPane();
                    if (!lists->SelectKindTab(kind))
                        return nullptr;
                    Settle();
                    return lists->Grid(kind);
                }
            if (pass == 0 && !Run(CommandId::ViewRecordsWindow))
                return nullptr;
        }
        return nullptr;
    }

    // "<id>:<cell>" of each record listed, sorted.
    static QStringList Listed(CTagGrid *grid, int column)
    {
        QStringList out = GridListed(grid, column);
        out.sort();
        return out;
    }

    CMainFrame *m_frame = nullptr;
};

} // namespace

// Records Window, Repositories: the Name column names each repository (it
// was blank though the names are stored); Add > Repository, the name typed in
// the Property Box: the new row shows it.
TEST_F(FinishedLook3, RepositoriesTab_NameColumnShowsStoredAndTypedNames)
{
    Start();
    CTagGrid *grid = OpenGrid(4);
    ASSERT_NE(grid, nullptr);
    const int name = 0;   // the names' column, headed "Repository Records"
    EXPECT_EQ(Listed(grid, name),
              (QStringList{QStringLiteral("1:Calderdale Archives"), QStringLiteral("2:National Record Office")}));

    ASSERT_TRUE(Run(CommandId::AddRepository));
    SpinIdle(10);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    auto *made = dynamic_cast<CRecordNode *>(box->GetRecord());
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetRecordKind(), 4);
    CDataCtl *field = nullptr;
    for (CDataCtl *ctl : box->findChildren<CDataCtl *>(QStringLiteral("REPO.NAME")))
        if (ctl->GetEditWnd())
            field = ctl;
    ASSERT_NE(field, nullptr);
    QApplication::setActiveWindow(box->window());
    field->GetEditWnd()->setFocus();
    QTest::keyClicks(field->GetEditWnd(), QStringLiteral("Halifax Central Library"));
    QTest::keyClick(field->GetEditWnd(), Qt::Key_Tab);
    Settle();
    grid = OpenGrid(4);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(Listed(grid, name).contains(QStringLiteral("%1:Halifax Central Library").arg(made->GetRecordId())))
        << Listed(grid, name).join(u'|').toStdString();
    EXPECT_TRUE(box->windowTitle().startsWith(QStringLiteral("Repository: Halifax Central Library")))
        << box->windowTitle().toStdString();
}

// Add > Source/Citation > Create Source from Template...: the Essentials
// templates added, the picker's rows name their templates as soon as it
// opens (they were blank until a row was expanded). The source made from
// "Book" then shows "Book" in the source picker's Template column.
TEST_F(FinishedLook3, TemplatePickerRowsAndSourcePickerTemplateColumn)
{
    Start();
    ASSERT_TRUE(CSrtRec::AllTemplates().empty());
    QStringList rows, expected;
    TestModal().OnDialog([&](QDialog *dialog) {
        if (auto *start = qobject_cast<CSrcTemplateStartDlg *>(dialog)) {
            start->accept();
            return start->result();
        }
        auto *picker = qobject_cast<CRecSelExDlg *>(dialog);
        if (!picker || !picker->Initialise())
            return int(QDialog::Rejected);
        CTagGrid *grid = picker->Grid();
        int nameColumn = GridColumnHeaded(grid, QStringLiteral("Name"));
        if (nameColumn < 0)
            nameColumn = 0;
        for (CSrtRec *t : CSrtRec::AllTemplates())
            expected << QStringLiteral("%1:%2").arg(t->GetRecordId()).arg(t->FieldText(TypeId::NAME));
        expected.sort();
        rows = Listed(grid, nameColumn);
        for (CSrtRec *t : CSrtRec::AllTemplates())
            if (t->FieldText(TypeId::NAME) == QLatin1String("Book"))
                grid->SelectObjectRow(t);
        picker->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return picker->result();
    });
    ASSERT_TRUE(Run(CommandId::AddSourceFromTemplate));
    Settle();
    ASSERT_GE(expected.size(), 20);
    EXPECT_EQ(rows, expected) << rows.join(u'|').toStdString();

    CSrcRec *book = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(3)->GetFirstChild(); n; n = n->GetNextSibling())
        if (auto *source = dynamic_cast<CSrcRec *>(n); source && source->GetTemplate())
            book = source;
    ASSERT_NE(book, nullptr);

    QStringList templates;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *picker = qobject_cast<CRecSelExDlg *>(dialog);
        if (!picker || !picker->Initialise())
            return int(QDialog::Rejected);
        CTagGrid *grid = picker->Grid();
        const int column = GridColumnHeaded(grid, QStringLiteral("Template"));
        if (column >= 0)
            templates = Listed(grid, column);
        return int(QDialog::Rejected);
    });
    PickRecordOfKind(m_frame, QStringLiteral("Select Source"), 3);
    ASSERT_FALSE(templates.isEmpty()) << "no Template column in the source picker";
    EXPECT_TRUE(templates.contains(QStringLiteral("%1:Book").arg(book->GetRecordId())))
        << templates.join(u'|').toStdString();
    // Sources without a template show nothing there, not a stray word.
    for (const QString &row : templates)
        if (!row.startsWith(QStringLiteral("%1:").arg(book->GetRecordId())))
            EXPECT_TRUE(row.endsWith(u':')) << row.toStdString();
}

// View > Query > New Custom Query... named "Ashworths of mine", run: the
// pages printed (and written to PDF) carry the new query's title, "New
// Custom Query", until the General page gives it another.
TEST_F(FinishedLook3, CustomQueryPages_CarryTheNewQuerysTitle)
{
    Start();
    TestModal().OnDialog([](QDialog *dialog) {
        if (auto *made = qobject_cast<CQryNewDlg *>(dialog))
            made->NameEdit()->setText(QStringLiteral("Ashworths of mine"));
        dialog->accept();
        return dialog->result();
    });
    ASSERT_TRUE(Run(CommandId::QueryNewCustom));
    Settle();
    TestModal().OnDialog({});
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->Window()->GetQuery(), nullptr);
    ASSERT_EQ(sub->Window()->GetQuery()->GetName(), QStringLiteral("Ashworths of mine"));
    sub->Window()->RunQuery();
    Settle();
    ASSERT_GT(sub->Window()->ResultGrid()->GetRowCount(), 0);
    ASSERT_GT(sub->GetPrintPageCount(), 0);

    TextRecorder page;
    {
        QPainter painter(&page);
        sub->PrintPage(painter, QRect(0, 0, 2480, 3508), 0);
    }
    ASSERT_FALSE(page.texts.isEmpty());
    EXPECT_EQ(page.texts.front(), QStringLiteral("New Custom Query")) << page.texts.join(u'|').toStdString();
}

// Records Window, the Sources and Repositories tabs opened after the
// Individuals tab: the names' column takes the room its names need (it kept
// the width it had while its list was hidden, cutting "General Register
// Office Index of Births" while the last column stood empty).
TEST_F(FinishedLook3, RecordsWindowTabs_NameColumnTakesTheRoomItsNamesNeed)
{
    Start();
    for (int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        CTagGrid *grid = OpenGrid(kind);
        ASSERT_NE(grid, nullptr);
        Settle();
        const QFontMetrics fm(grid->Box()->font());
        int widest = 0;
        for (int i = 0; i < grid->Box()->ShownRowCount(); ++i)
            if (CTreeBoxItem *row = grid->Box()->GetItemAtRow(i); row && row->level == 0)
                widest = std::max(widest, fm.horizontalAdvance(grid->CellText(row, 0)));
        ASSERT_GT(widest, 0);
        EXPECT_GE(grid->Header()->GetColumnWidth(0, true), widest);
    }
}
