// The custom item dialog: data reference checks per record kind, OK's
// refusals (ranges, name, parts, labels, percents, groups), the parts it
// stores, and its use from Customize (View/Edit... and the "<Custom Item>"
// row).

#include "propbox/custom/pdcustomitemdlg.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "propbox/tests/propboxfixture.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "testing/modalscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using PropBoxTest::BoxFixture;

const char kItemProgramFolder[] = LINDOREL_BUILD_DATA_DIR "/Property Box";

void SetText(QWidget *dlg, int id, const QString &text)
{
    auto *edit = dlg->findChild<QLineEdit *>(QString::number(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
}

void SetChecked(QWidget *dlg, int id, bool on)
{
    auto *box = dlg->findChild<QCheckBox *>(QString::number(id));
    ASSERT_NE(box, nullptr) << id;
    box->setChecked(on);
}

QString Text(QWidget *dlg, int id)
{
    auto *edit = dlg->findChild<QLineEdit *>(QString::number(id));
    return edit ? edit->text() : QStringLiteral("<none>");
}

class CustomItemDlgTest : public BoxFixture
{
protected:
    void TearDown() override
    {
        TestModal().OnDialogOf<CPdCustomItemDlg>({});
        BoxFixture::TearDown();
    }
    // A new item for individuals with part 1 filled in and valid.
    static std::unique_ptr<CPdCustomItemDlg> NewItem(int kind = 0)
    {
        auto dlg = std::make_unique<CPdCustomItemDlg>(nullptr, kind, true, false, 0);
        TestModal().OnDialogOf<CPdCustomItemDlg>([](CPdCustomItemDlg &) { return int(QDialog::Rejected); });
        dlg->DoModal();   // loads the controls
        TestModal().OnDialogOf<CPdCustomItemDlg>({});
        SetText(dlg.get(), 1395, QStringLiteral("Baptism date"));
        SetChecked(dlg.get(), 2361, true);
        SetText(dlg.get(), 2362, QStringLiteral("Baptised"));
        SetText(dlg.get(), 2363, QStringLiteral("INDI.BIRT.DATE"));
        return dlg;
    }
};

} // namespace

TEST_F(CustomItemDlgTest, DataReferencesAreCheckedForTheirContext)
{
    struct Case
    {
        const char *ref;
        int kind;
        int code;
    };
    const Case cases[] = {
        {"INDI.BIRT.DATE", 0, 0},
        {"  INDI.BIRT.PLAC  ", 0, 0},
        {"", 0, -1},
        {"   ", 0, -1},
        {"not a reference", 0, 103},
        {"FAM._STAT", 0, 103},   // another record's field
        {"FAM._STAT", 1, 0},     // the same for shared details
        {"INDI.BIRT", 0, 158},   // composite: no value of its own
        {"INDI.FAMS>MARR.DATE", 0, 157},
        {"~SOUR.PAGE", CPdCustomItemDlg::kCitationContext, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CPdCustomItemDlg::CheckDataRef(QString::fromLatin1(c.ref), c.kind), c.code)
            << c.ref << " for kind " << c.kind;
    }
    bool readOnly = false;
    EXPECT_EQ(CPdCustomItemDlg::CheckDataRef(QStringLiteral("INDI.BIRT.DATE"), 0, &readOnly), 0);
    EXPECT_FALSE(readOnly);
}

TEST_F(CustomItemDlgTest, OkRefusesWhatTheItemCannotBe)
{
    struct Case
    {
        const char *what;
        std::function<void(QWidget *)> change;
        QString message;
    };
    const QString groups = QStringLiteral(
        "If both parts are enabled, Alignment Group 3 must have a higher value than Alignment Group 2 and Alignment "
        "Group 2 must have a higher value than Alignment Group 1");
    auto part2 = [](QWidget *d) {
        SetChecked(d, 2364, true);
        SetText(d, 2365, QStringLiteral("at"));
        SetText(d, 2366, QStringLiteral("INDI.BIRT.PLAC"));
    };
    const Case cases[] = {
        {"no name", [](QWidget *d) { SetText(d, 1395, QStringLiteral("  ")); }, QStringLiteral("Name missing")},
        {"no part", [](QWidget *d) { SetChecked(d, 2361, false); },
         QStringLiteral("A custom item must have at least one part")},
        {"no label", [](QWidget *d) { SetText(d, 2362, QString()); }, QStringLiteral("Label missing")},
        {"no reference", [](QWidget *d) { SetText(d, 2363, QString()); }, QStringLiteral("Missing Data Reference")},
        {"another kind's field", [](QWidget *d) { SetText(d, 2363, QStringLiteral("FAM._STAT")); },
         QStringLiteral("Data Reference is invalid, or not valid for this context")},
        {"min width 3", [](QWidget *d) { SetText(d, 1542, QStringLiteral("3")); },
         QStringLiteral("Please enter an integer between 4 and 200.")},
        {"percent 0", [](QWidget *d) { SetText(d, 1538, QStringLiteral("0")); },
         QStringLiteral("Please enter an integer between 1 and 100.")},
        {"indent 51", [](QWidget *d) { SetText(d, 1536, QStringLiteral("51")); },
         QStringLiteral("Please enter an integer between 0 and 50.")},
        {"percents 60 and 50",
         [&](QWidget *d) {
             part2(d);
             SetText(d, 1538, QStringLiteral("60"));
             SetText(d, 1541, QStringLiteral("50"));
         },
         QStringLiteral("If both parts are enabled, the sum of the Percent values for both parts must not be greater "
                        "than 100")},
        {"groups 2, 2, 3",
         [&](QWidget *d) {
             part2(d);
             SetText(d, 1538, QStringLiteral("50"));
             SetText(d, 1541, QStringLiteral("50"));
             SetText(d, 1537, QStringLiteral("2"));
             SetText(d, 1539, QStringLiteral("2"));
             SetText(d, 1540, QStringLiteral("3"));
         },
         groups},
        {"part 2 alone, groups 12 and 11",
         [&](QWidget *d) {
             part2(d);
             SetChecked(d, 2361, false);
             SetText(d, 1539, QStringLiteral("12"));
             SetText(d, 1540, QStringLiteral("11"));
         },
         QStringLiteral("Alignment Group 3 must have a higher value than Alignment Group 2")},
        {"multi-line weight 0",
         [](QWidget *d) {
             d->findChild<QComboBox *>(QStringLiteral("3127"))->setCurrentIndex(1);
             SetText(d, 2356, QStringLiteral("0"));
         },
         QStringLiteral("Please enter an integer between 1 and 50.")},
    };
    for (const Case &c : cases) {
        auto dlg = NewItem();
        c.change(dlg.get());
        CUtMessageScript messages;
        dlg->findChild<QPushButton *>(QStringLiteral("1"))->click();
        EXPECT_NE(dlg->result(), int(QDialog::Accepted)) << c.what;
        EXPECT_EQ(messages.Texts(), QStringList{c.message}) << c.what;
        EXPECT_EQ(dlg->item.kind, int(CQkPropItemDef::KindUnset)) << c.what << ": nothing stored";
    }

    // 60 and 40 percent, groups 1 < 10 < 11: stored, groups one lower.
    auto dlg = NewItem();
    part2(dlg.get());
    SetText(dlg.get(), 1538, QStringLiteral("60"));
    SetText(dlg.get(), 1541, QStringLiteral("40"));
    SetChecked(dlg.get(), 1734, true);
    CUtMessageScript none;
    ASSERT_TRUE(dlg->CheckAndStore());
    EXPECT_EQ(none.Count(), 0);
    const CQkPropItemDef &item = dlg->item;
    EXPECT_EQ(item.kind, int(CQkPropItemDef::KindCustom));
    EXPECT_TRUE(item.userMade);
    EXPECT_TRUE(item.bigGap);
    EXPECT_EQ(item.name, QStringLiteral("Baptism date"));
    EXPECT_EQ(item.part1.dataRef, QStringLiteral("INDI.BIRT.DATE"));
    EXPECT_EQ(item.part1.valueGroup, 0);
    EXPECT_EQ(item.part1.minWidth, 50);
    EXPECT_EQ(item.part1.percent, 60);
    EXPECT_EQ(item.part2.indentOrLabelGroup, 9);
    EXPECT_EQ(item.part2.valueGroup, 10);
    EXPECT_EQ(item.part2.percent, 40);
    EXPECT_FALSE(item.part2.absent);
    EXPECT_TRUE(item.WriteText().startsWith(QStringLiteral("CUSTOM-\"Baptism date\""))) << item.WriteText().toStdString();
}

TEST_F(CustomItemDlgTest, UncheckingPartOneKeepsPartTwo)
{
    CPdCustomItemDlg dlg(nullptr, 0, false, false, 0);
    ASSERT_TRUE(dlg.item.ParseText(
        GetRecordTypeNode(0), 0,
        QStringLiteral("CUSTOM-\"Two\",Y,\"INDI.BIRT.DATE\",\"Born\",0,0,50,N,50,F+\"INDI.BIRT.PLAC\",\"in\",9,10,60,Y,"
                       "40,F")));
    CQkPropPartDef part2 = dlg.item.part2;
    ASSERT_FALSE(part2.absent);
    TestModal().OnDialogOf<CPdCustomItemDlg>([](CPdCustomItemDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Item"));
        EXPECT_EQ(Text(&d, 1395), QStringLiteral("Two"));
        EXPECT_EQ(Text(&d, 1539), QStringLiteral("10"));   // shown one higher
        SetChecked(&d, 2361, false);
        EXPECT_FALSE(d.findChild<QCheckBox *>(QStringLiteral("1734"))->isEnabled());
        d.accept();
        return d.result();
    });
    ASSERT_EQ(dlg.DoModal(), int(QDialog::Accepted));
    EXPECT_TRUE(dlg.item.part1.absent);
    EXPECT_TRUE(dlg.item.part1.dataRef.isEmpty());
    EXPECT_EQ(dlg.item.part2, part2);
}

TEST_F(CustomItemDlgTest, ReadOnlyViewsAndNameItems)
{
    CPdCustomItemDlg view(nullptr, 0, false, true, 0, QStringLiteral("<Separator>"));
    view.item.kind = CQkPropItemDef::KindSeparator;
    TestModal().OnDialogOf<CPdCustomItemDlg>([](CPdCustomItemDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("View Standard Item (Read Only)"));
        EXPECT_EQ(d.findChild<QPushButton *>(QStringLiteral("1"))->text(), QStringLiteral("Close"));
        EXPECT_TRUE(d.findChild<QPushButton *>(QStringLiteral("2"))->isHidden());
        EXPECT_EQ(Text(&d, 1395), QStringLiteral("<Separator>"));
        EXPECT_FALSE(d.findChild<QLineEdit *>(QStringLiteral("1395"))->isEnabled());
        d.accept();   // Close
        return d.result();
    });
    EXPECT_EQ(view.DoModal(), int(QDialog::Rejected));

    // A name item: only part 1's label may change, and it stays a name item.
    CPdCustomItemDlg name(nullptr, 0, false, false, 0);
    name.item.kind = CQkPropItemDef::KindName;
    name.item.name = QStringLiteral("Name");
    name.item.part1.absent = false;
    name.item.part1.label = QStringLiteral("Name");
    name.item.part1.minWidth = 50;
    name.item.part1.percent = 100;
    TestModal().OnDialogOf<CPdCustomItemDlg>([](CPdCustomItemDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Name Item (label only)"));
        EXPECT_TRUE(d.findChild<QLineEdit *>(QStringLiteral("2362"))->isEnabled());
        EXPECT_FALSE(d.findChild<QLineEdit *>(QStringLiteral("2363"))->isEnabled());
        SetText(&d, 2362, QStringLiteral("Full name"));
        d.accept();
        return d.result();
    });
    ASSERT_EQ(name.DoModal(), int(QDialog::Accepted));
    EXPECT_EQ(name.item.kind, int(CQkPropItemDef::KindName));
    EXPECT_EQ(name.item.part1.label, QStringLiteral("Full name"));
}

// From Customize: View/Edit... turns "Sex & Occupation" into a custom item
// written as a CUSTOM- line, and the "<Custom Item>" row adds a new one.
TEST_F(CustomItemDlgTest, ReachedFromCustomize)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QDir program(QString::fromUtf8(kItemProgramFolder));
    for (const QString &name : program.entryList({QStringLiteral("PB-*.qkdata")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(program.filePath(name), shared.filePath(name)));
    CPdCustomizeDlg dlg(nullptr, 0, 1, false, false);
    dlg.SetFolders(shared.path(), QString::fromUtf8(kItemProgramFolder));
    ASSERT_TRUE(dlg.Initialise());
    QListWidget *selected = dlg.SelectedList();
    const auto found = selected->findItems(QStringLiteral("Sex & Occupation"), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    selected->setCurrentItem(found.first());
    auto *viewEdit = dlg.findChild<QPushButton *>(QStringLiteral("1713"));
    ASSERT_NE(viewEdit, nullptr);
    EXPECT_TRUE(viewEdit->isEnabled());
    QStringList seen;
    TestModal().OnDialogOf<CPdCustomItemDlg>([&seen](CPdCustomItemDlg &d) {
        seen << d.windowTitle() << Text(&d, 1395);
        CUtMessageScript answers({kIdOk});   // a read-only part is accepted
        d.accept();
        return d.result();
    });
    viewEdit->click();
    EXPECT_EQ(seen.value(0), QStringLiteral("Edit Item"));
    EXPECT_EQ(seen.value(1), QStringLiteral("Sex & Occupation"));
    CQkPropTabDef *tab = dlg.CurrentTab();
    ASSERT_NE(tab, nullptr);
    const CQkPropItemDef *edited = nullptr;
    for (const CQkPropItemDef *def = tab->items->First(); def; def = def->next)
        if (def->name == QStringLiteral("Sex & Occupation"))
            edited = def;
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->kind, int(CQkPropItemDef::KindCustom));
    EXPECT_TRUE(edited->WriteText().startsWith(QStringLiteral("CUSTOM-"))) << edited->WriteText().toStdString();
    EXPECT_TRUE(dlg.IsChanged(0));

    // The "<Custom Item>" row, on a repository's main tab (no areas there).
    dlg.SelectKind(4);
    const auto custom = dlg.AvailableList()->findItems(QStringLiteral("<Custom Item> (for advanced users)..."),
                                                       Qt::MatchExactly);
    ASSERT_EQ(custom.size(), 1);
    dlg.AvailableList()->setCurrentItem(custom.first());
    const int rows = selected->count();
    TestModal().OnDialogOf<CPdCustomItemDlg>([](CPdCustomItemDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("New Item"));
        SetText(&d, 1395, QStringLiteral("Repository name"));
        SetChecked(&d, 2361, true);
        SetText(&d, 2362, QStringLiteral("Called"));
        SetText(&d, 2363, QStringLiteral("REPO.NAME"));
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(dlg.AddSelected());
    EXPECT_EQ(selected->count(), rows + 1);
    EXPECT_EQ(selected->currentItem()->text(), QStringLiteral("Repository name"));
    // Cancelled: nothing added.
    TestModal().OnDialogOf<CPdCustomItemDlg>([](CPdCustomItemDlg &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(dlg.AddSelected());
    EXPECT_EQ(selected->count(), rows + 1);
}
