// The Report Options sheet of a plugin report: the pages the script asks
// for, the Main page's controls placed and filled from the definition's
// "Plugin" section, a value the script refuses keeping the sheet open with
// nothing written, OK writing the values and Cancel writing nothing.

#include "report/ui/rptoptsdlg.h"
#include "report/ui/rptoptspages.h"
#include "report/ui/rptpluginpage.h"

#include <QTreeWidget>

#include "core/profile.h"
#include "core/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

class FakePlugin final : public CRptPluginLink
{
public:
    bool TakesRecordCollection() const override { return false; }
    bool HasGenerations() const override { return generations; }
    QString GenerationsDefault() const override { return QStringLiteral("3"); }
    QString OptionsText() const override { return options; }
    void GetOptionTabs(bool out[7]) const override
    {
        for (int i = 0; i < 7; ++i)
            out[i] = tabs[i];
    }
    int HeadingLevels() const override { return headingLevels; }
    void GetFontFlags(bool shown[10]) const override
    {
        for (int i = 0; i < 10; ++i)
            shown[i] = fonts.isEmpty() || fonts.contains(i);
    }
    QStringList PictureCategories() const override { return categories; }
    int ColumnIndents() const override { return columnIndents; }
    bool UsesParagraphIndent() const override { return paragraphIndent; }
    bool UsesColumnGap() const override { return columnGap; }
    QString DefinitionPath() const override { return path; }
    int StartupMode() const override { return 0; }
    bool Startup(QString &, bool &called, bool &) override
    {
        called = false;
        return true;
    }
    bool ValidateUserOption(const QString &key, const QString &value, QString &message) override
    {
        validated.append(key + u'=' + value);
        if (key == refuseKey) {
            message = QStringLiteral("No, not %1").arg(value);
            return false;
        }
        return true;
    }
    bool Reset(const QString &) override { return false; }
    int MiscSectionsRequired() override { return 0; }

    bool generations = false;
    QList<int> fonts;
    int headingLevels = 1;
    int columnIndents = 0;
    bool paragraphIndent = false;
    bool columnGap = false;
    QString options;
    bool tabs[7] = {true, false, false, false, false, false, false};
    QStringList categories;
    QString path;
    QString refuseKey;
    QStringList validated;
};

const char kOptions[] = "~depth|Depth:|integer|4|40:20(4)~all|Show all|checkbox|true|80\n"
                        "~order|Order:|dropdownlist(Ascending;Descending)|ascending|30:60\n"
                        "~title|Title:|edit|Family Book|30:100";

class PluginPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_plugin.options = QString::fromLatin1(kOptions);
        m_plugin.path = m_dir.filePath(QStringLiteral("Mine.qkr"));
        QFile file(m_plugin.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Lindorel Report]\nVersion=7\nTemplate=Plugin Report\n\n[Plugin]\ndepth=7\nall=FALSE\n"
                   "order=DESCENDING\n");
    }
    QString Stored(const QString &key)
    {
        return UtGetProfileString(nullptr, m_plugin.path, QStringLiteral("Plugin"), key, QStringLiteral("<none>"));
    }
    static CRptPagePluginMain *MainPage(CRptOptsDlg &dialog)
    {
        return qobject_cast<CRptPagePluginMain *>(dialog.Page(0));
    }

    QTemporaryDir m_dir;
    FakePlugin m_plugin;
};

TEST_F(PluginPageTest, TheScriptChoosesThePages)
{
    struct Case
    {
        bool tabs[7];
        QStringList titles;
    };
    const Case cases[] = {
        {{false, false, false, false, false, false, false}, {QStringLiteral("Page Layout")}},
        {{true, false, false, false, true, true, false},
         {QStringLiteral("Main"), QStringLiteral("Format"), QStringLiteral("Page Layout"), QStringLiteral("Privacy")}},
        {{true, true, true, true, true, true, true},
         {QStringLiteral("Main"), QStringLiteral("Pictures"), QStringLiteral("Sources"), QStringLiteral("Index"),
          QStringLiteral("Format"), QStringLiteral("Page Layout"), QStringLiteral("Privacy"),
          QStringLiteral("Language")}},
    };
    m_plugin.categories = {QStringLiteral("Main"), QString(), QStringLiteral("Other:"), QString(), QString()};
    for (const Case &c : cases) {
        std::copy(c.tabs, c.tabs + 7, m_plugin.tabs);
        CRptOptsDlg dialog(nullptr, CRptSettings(), QStringLiteral("Mine"), 14, -1, &m_plugin);
        QStringList titles;
        for (int i = 0; i < dialog.PageCount(); ++i)
            titles.append(dialog.Tabs()->tabText(i));
        EXPECT_EQ(titles, c.titles);
        if (c.tabs[1]) {
            auto *pictures = qobject_cast<CRptPagePics *>(dialog.Page(1));
            ASSERT_TRUE(pictures);
            EXPECT_EQ(pictures->RowLabel(0)->text(), QStringLiteral("Main:"));
            EXPECT_TRUE(pictures->RowLabel(0)->isVisibleTo(pictures));
            EXPECT_FALSE(pictures->RowLabel(1)->isVisibleTo(pictures));
            // An empty category hides its row and every row after it.
            for (int row = 2; row < 5; ++row) {
                EXPECT_FALSE(pictures->RowLabel(row)->isVisibleTo(pictures)) << row;
                EXPECT_FALSE(pictures->MaxPictures(row)->isVisibleTo(pictures)) << row;
            }
            // A hidden row neither counts as showing pictures nor is checked.
            CRptSettings o;
            o.maxPics[0] = 0;
            o.maxPics[2] = 3;
            o.picOpts[2].size = 3;   // custom, without height or width
            o.picOpts[2].height = o.picOpts[2].width = 0;
            pictures->Show(o);
            EXPECT_FALSE(pictures->Position(2)->isEnabled());
            EXPECT_FALSE(pictures->GapsButton()->isEnabled());
            EXPECT_TRUE(pictures->Validate(o).isEmpty()) << pictures->Validate(o).toStdString();
        }
    }
}

TEST_F(PluginPageTest, ControlsArePlacedInRowsAndFilledFromTheDefinition)
{
    CRptOptsDlg dialog(nullptr, CRptSettings(), QStringLiteral("Mine"), 14, -1, &m_plugin);
    CRptPagePluginMain *page = MainPage(dialog);
    ASSERT_TRUE(page);
    const auto &controls = page->Controls();
    ASSERT_EQ(controls.size(), 4u);
    auto *depth = qobject_cast<QLineEdit *>(controls[0].input);
    auto *all = qobject_cast<QCheckBox *>(controls[1].input);
    auto *order = qobject_cast<QComboBox *>(controls[2].input);
    auto *title = qobject_cast<QLineEdit *>(controls[3].input);
    ASSERT_TRUE(depth && all && order && title);
    EXPECT_EQ(depth->objectName(), QStringLiteral("8001"));
    EXPECT_EQ(title->objectName(), QStringLiteral("8004"));

    // Stored values, "FALSE" unchecks, a list item matched ignoring case, a default where nothing is stored.
    EXPECT_EQ(depth->text(), QStringLiteral("7"));
    EXPECT_FALSE(all->isChecked());
    EXPECT_EQ(order->currentText(), QStringLiteral("Descending"));
    EXPECT_EQ(title->text(), QStringLiteral("Family Book"));
    EXPECT_FALSE(page->IsModified());

    // Places: the check box 4 units after the integer field, on its row; the list on the next row.
    const int left = controls[0].label->x();
    EXPECT_EQ(depth->x() - left, page->DluX(40));
    EXPECT_EQ(all->x() - left, page->DluX(64));
    EXPECT_EQ(all->width(), page->DluX(80));
    // Vertically centred in the row (dialog units round to whole pixels).
    EXPECT_NEAR(all->y() + all->height() / 2, depth->y() + depth->height() / 2, 1);
    EXPECT_EQ(controls[2].label->x(), left);
    EXPECT_NEAR(order->y() - depth->y(), page->DluY(17), 1);
    EXPECT_EQ(page->GenerationsEdit(), nullptr);

    // Integer fields take digits only.
    depth->setText(QString());
    depth->insert(QStringLiteral("12"));
    depth->insert(QStringLiteral("a"));
    EXPECT_EQ(depth->text(), QStringLiteral("12"));
    EXPECT_TRUE(page->IsModified());

    // With generations the controls move one row down, under the generations field.
    m_plugin.generations = true;
    CRptOptsDlg withGens(nullptr, CRptSettings(), QStringLiteral("Mine"), 14, -1, &m_plugin);
    CRptPagePluginMain *lower = MainPage(withGens);
    ASSERT_TRUE(lower->GenerationsEdit());
    EXPECT_EQ(lower->GenerationsEdit()->text(), QStringLiteral("3"));
    EXPECT_GT(lower->Controls()[0].input->y(), lower->GenerationsEdit()->y());
}

TEST_F(PluginPageTest, ARefusedValueKeepsTheSheetOpenAndWritesNothing)
{
    m_plugin.refuseKey = QStringLiteral("order");
    CRptOptsDlg dialog(nullptr, CRptSettings(), QStringLiteral("Mine"), 14, -1, &m_plugin);
    CRptPagePluginMain *page = MainPage(dialog);
    qobject_cast<QLineEdit *>(page->Controls()[0].input)->setText(QStringLiteral("5"));
    dialog.Tabs()->setCurrentIndex(dialog.PageCount() - 1);
    {
        CUtMessageScript messages;
        dialog.accept();
        EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("No, not Descending")}));
    }
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
    EXPECT_EQ(page->RefusedControl(), page->Controls()[2].input);
    // Values in definition order up to the refused one; nothing written.
    EXPECT_EQ(m_plugin.validated, QStringList({QStringLiteral("depth=5"), QStringLiteral("all=0"),
                                                QStringLiteral("order=Descending")}));
    EXPECT_EQ(Stored(QStringLiteral("depth")), QStringLiteral("7"));

    // Accepted: every value is written; Cancel afterwards changes nothing more.
    m_plugin.refuseKey.clear();
    qobject_cast<QCheckBox *>(page->Controls()[1].input)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(Stored(QStringLiteral("depth")), QStringLiteral("5"));
    EXPECT_EQ(Stored(QStringLiteral("all")), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("order")), QStringLiteral("Descending"));
    EXPECT_EQ(Stored(QStringLiteral("title")), QStringLiteral("Family Book"));
    EXPECT_FALSE(page->IsModified());

    CRptOptsDlg again(nullptr, CRptSettings(), QStringLiteral("Mine"), 14, -1, &m_plugin);
    qobject_cast<QLineEdit *>(MainPage(again)->Controls()[0].input)->setText(QStringLiteral("1"));
    again.reject();
    EXPECT_EQ(Stored(QStringLiteral("depth")), QStringLiteral("5"));
}

TEST_F(PluginPageTest, RestoreDefaultsShowsTheScriptsDefaults)
{
    CRptOptsDlg dialog(nullptr, CRptSettings(), QStringLiteral("Mine"), 14, -1, &m_plugin);
    CRptPagePluginMain *page = MainPage(dialog);
    dialog.RestorePageDefaults(0);
    EXPECT_EQ(qobject_cast<QLineEdit *>(page->Controls()[0].input)->text(), QStringLiteral("4"));
    EXPECT_TRUE(qobject_cast<QCheckBox *>(page->Controls()[1].input)->isChecked());
    EXPECT_EQ(qobject_cast<QComboBox *>(page->Controls()[2].input)->currentText(), QStringLiteral("Ascending"));
    // Not written until OK.
    EXPECT_EQ(Stored(QStringLiteral("depth")), QStringLiteral("7"));

    // Without a definition the controls stay empty and nothing is written.
    m_plugin.path.clear();
    CRptOptsDlg bare(nullptr, CRptSettings(), QStringLiteral("Mine"), 14, -1, &m_plugin);
    EXPECT_TRUE(qobject_cast<QLineEdit *>(MainPage(bare)->Controls()[3].input)->text().isEmpty());
}

} // namespace

namespace {

// The generations label is never cut off by the field after it.
TEST_F(PluginPageTest, GenerationsLabelFitsBeforeItsField)
{
    m_plugin.generations = true;
    CRptOptsDlg dialog(nullptr, CRptSettings(), QStringLiteral("Mine"), 14, -1, &m_plugin);
    CRptPagePluginMain *page = MainPage(dialog);
    auto *label = page->findChild<QLabel *>();
    QLabel *generations = nullptr;
    for (QLabel *l : page->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Generations:"))
            generations = l;
    ASSERT_TRUE(label && generations);
    EXPECT_GE(generations->width(), generations->sizeHint().width());
    EXPECT_LE(generations->geometry().right(), page->GenerationsEdit()->x());
}

} // namespace

namespace {

// The Format page of a plugin report offers the text styles the script
// names, and from its heading-level count n the spacing of the levels whose
// zero-based index is at most n (one level shows two rows); in the report's
// own window it has no section headings.
TEST_F(PluginPageTest, FormatPageOffersTheScriptsStylesAndLevels)
{
    m_plugin.tabs[4] = true;
    m_plugin.fonts = {0, 7};
    const struct
    {
        int headingLevels;
        QStringList rows;
    } cases[] = {
        {1, {"Hdg Level 1", "Hdg Level 2"}},
        {0, {"Hdg Level 1", "Hdg Level 2"}},   // none given counts as one
        {2, {"Hdg Level 1", "Hdg Level 2", "Hdg Level 3"}},
        {3, {"Hdg Level 1", "Hdg Level 2", "Hdg Level 3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.headingLevels);
        m_plugin.headingLevels = c.headingLevels;
        CRptOptsDlg dialog(nullptr, CRptSettings(), QStringLiteral("Mine"), 14, -1, &m_plugin);
        CRptPageFormat *format = nullptr;
        for (int i = 0; i < dialog.PageCount() && !format; ++i)
            format = qobject_cast<CRptPageFormat *>(dialog.Page(i));
        ASSERT_TRUE(format);
        QStringList shown;
        for (int i = 0; i < format->FontList()->topLevelItemCount(); ++i)
            if (!format->FontList()->topLevelItem(i)->isHidden())
                shown.append(format->FontList()->topLevelItem(i)->text(0));
        EXPECT_EQ(shown, QStringList({QStringLiteral("Heading Level 1"), QStringLiteral("Caption")}));
        QStringList rows;
        for (int i = 0; i < format->StyleList()->topLevelItemCount(); ++i)
            rows.append(format->StyleList()->topLevelItem(i)->text(0));
        EXPECT_EQ(rows, c.rows);
        EXPECT_TRUE(format->HeadingList()->isHidden());
    }
}

} // namespace

// Page Layout of a plugin report offers the column indents, the paragraph
// indent and the column gap its script asks for; the gap comes anyway with
// two indents or more.
TEST_F(PluginPageTest, PageLayoutOffersTheScriptsIndentsAndGap)
{
    const struct
    {
        int indents;
        bool paragraph, gap;
        bool gapShown;
    } cases[] = {{0, false, false, false}, {1, false, true, true}, {1, true, false, false}, {3, true, false, true},
                 {4, false, false, true}, {9, false, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.indents * 100 + c.paragraph * 10 + c.gap);
        m_plugin.columnIndents = c.indents;
        m_plugin.paragraphIndent = c.paragraph;
        m_plugin.columnGap = c.gap;
        CRptOptsDlg dialog(nullptr, CRptSettings(), QStringLiteral("Mine"), 14, -1, &m_plugin);
        CRptPageLayout *layout = nullptr;
        for (int i = 0; i < dialog.PageCount() && !layout; ++i)
            layout = qobject_cast<CRptPageLayout *>(dialog.Page(i));
        ASSERT_TRUE(layout);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(layout->ColumnStart(i)->isEnabled(), i < c.indents) << i;
        EXPECT_EQ(layout->ColumnGap()->isEnabled(), c.gapShown);
        EXPECT_EQ(layout->ParagraphIndent()->isEnabled(), c.paragraph);
    }
}
