// The pedigree chart and fan chart dialogs: their settings files (round
// trip, newer, foreign, damaged and cut files), what OK refuses, the box and
// segment templates, and the controls that follow the choices.

#include "diagram/ui/chartsettingsfile.h"
#include "diagram/ui/pedigreechartdlg.h"
#include "diagram/ui/picktreedlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/indrec.h"
#include "prefs/prefs.h"
#include "testing/diagramfixture.h"
#include "ui/uiappsink.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// The shared General folder in a temporary folder.
class FolderSink : public CUiAppSink
{
public:
    QString AppFolder(int id) override { return id == 36 ? folder : QString(); }
    void Broadcast(BroadcastHint, bool) override {}
    QString folder;
};

class ChartDlgTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_sink.folder = m_dir.path() + QStringLiteral("/General");
        SetUiAppSink(&m_sink);
    }
    void TearDown() override { SetUiAppSink(nullptr); }

    QString PathOf(const QString &name) const { return m_sink.folder + QLatin1Char('/') + name; }
    void WriteFile(const QString &name, const QByteArray &data)
    {
        ASSERT_TRUE(WriteChartSettingsFile(PathOf(name), data));
    }

    QTemporaryDir m_dir;
    FolderSink m_sink;
};

void PutInt(QByteArray &data, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, data.data() + offset);
}

} // namespace

TEST_F(ChartDlgTest, PedigreeSettingsRoundTripThroughTheFile)
{
    {
        CPedigreeChartDlg dlg;
        EXPECT_EQ(dlg.generations, 5);   // no file: the defaults
        EXPECT_EQ(dlg.continuationLevels, 3);
        dlg.chartShape = 0;
        dlg.generations = 7;
        dlg.continuationLevels = 2;
        dlg.ahnentafelNumbers = false;
        dlg.recordIds = true;
        dlg.alwaysLabel = true;
        dlg.contents = 7;
        dlg.boxWidth = 3500;
        dlg.margins[3] = 250;
        dlg.customContents = QStringLiteral("%INDI.NAME%\r\nÅsa ✓");
        dlg.fitOnPage = false;
        WriteFile(CPedigreeChartDlg::SettingsFileName(), dlg.SettingsData());
    }
    CPedigreeChartDlg again;   // reads the file on opening
    EXPECT_EQ(again.chartShape, 0);
    EXPECT_EQ(again.generations, 7);
    EXPECT_EQ(again.continuationLevels, 2);
    EXPECT_FALSE(again.ahnentafelNumbers);
    EXPECT_TRUE(again.recordIds);
    EXPECT_TRUE(again.alwaysLabel);
    EXPECT_EQ(again.contents, 7);
    EXPECT_EQ(again.boxWidth, 3500u);
    EXPECT_EQ(again.margins[3], 250u);
    EXPECT_EQ(again.customContents, QStringLiteral("%INDI.NAME%\r\nÅsa ✓"));
    EXPECT_FALSE(again.fitOnPage);
    EXPECT_EQ(again.GenerationsCombo()->currentText(), QStringLiteral("7"));
    EXPECT_EQ(again.ContentsCombo()->currentIndex(), 7);
}

TEST_F(ChartDlgTest, PedigreeSettingsFileNewerForeignOrDamagedLeavesDefaults)
{
    CPedigreeChartDlg source;
    source.generations = 9;
    source.chartShape = 0;
    source.customContents = QStringLiteral("abc");
    const QByteArray good = source.SettingsData();
    const int versionAt = 8 + int(qstrlen("Lindorel Pedigree Chart"));

    QByteArray newer = good;
    PutInt(newer, versionAt, 2);
    QByteArray foreign = good;
    foreign[9] = 'X';
    QByteArray badMagic = good;
    PutInt(badMagic, 0, 0x12345678);
    QByteArray hugeSignature = good;
    PutInt(hugeSignature, 4, 0x7fffffff);
    for (const QByteArray &data : {newer, foreign, badMagic, hugeSignature, QByteArray("junk")}) {
        CPedigreeChartDlg dlg;
        EXPECT_FALSE(dlg.ReadSettings(data));
        EXPECT_EQ(dlg.generations, 5);
        EXPECT_EQ(dlg.chartShape, 1);
    }
    // A file cut anywhere after its header keeps what came before the cut
    // and never reads past its end.
    for (int cut = versionAt + 4; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        CPedigreeChartDlg dlg;
        EXPECT_TRUE(dlg.ReadSettings(good.left(cut)));
        EXPECT_EQ(dlg.chartShape, cut >= versionAt + 8 ? 0 : 1);
        EXPECT_EQ(dlg.generations, cut >= versionAt + 12 ? 9 : 5);
        EXPECT_TRUE(dlg.customContents.isEmpty() || dlg.customContents == QStringLiteral("abc"));
    }
    // A character count past the end of the file stops there.
    QByteArray longCount = good;
    PutInt(longCount, good.size() - 1 - 4 - 6, 0x40000000);
    CPedigreeChartDlg dlg;
    EXPECT_TRUE(dlg.ReadSettings(longCount));
    EXPECT_EQ(dlg.generations, 9);
    EXPECT_TRUE(dlg.customContents.isEmpty());
    // Out-of-range values are brought into range.
    QByteArray wild = good;
    PutInt(wild, versionAt + 8, 40);        // generations
    PutInt(wild, versionAt + 12, -3);       // continuation levels
    PutInt(wild, versionAt + 25, 5);        // box width (after the five flags and the contents)
    CPedigreeChartDlg clamped;
    EXPECT_TRUE(clamped.ReadSettings(wild));
    EXPECT_EQ(clamped.generations, 12);
    EXPECT_EQ(clamped.continuationLevels, 0);
    EXPECT_EQ(clamped.boxWidth, 10u);
}

TEST_F(ChartDlgTest, PedigreeDialogControlsAndRefusals)
{
    Load(DiagramTest::Pedigree(3));
    CPedigreeChartDlg dlg;
    // Max generations from the generations and levels.
    dlg.GenerationsCombo()->setCurrentText(QStringLiteral("5"));
    dlg.ContinuationCombo()->setCurrentIndex(3);
    dlg.UpdateControls();
    EXPECT_EQ(dlg.MaxGenerationsLabel()->text(), QStringLiteral("Max Generations: 17"));
    dlg.ContinuationCombo()->setCurrentIndex(0);
    EXPECT_EQ(dlg.MaxGenerationsLabel()->text(), QStringLiteral("Max Generations: 5"));
    EXPECT_FALSE(dlg.Check(1765)->isEnabled());   // no arrows without continuation

    // No root person: OK only for "Blank", whose boxes hold three empty lines.
    dlg.ContentsCombo()->setCurrentIndex(5);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.ContentsCombo()->setCurrentIndex(6);
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    EXPECT_FALSE(dlg.Check(2497)->isEnabled());

    const struct { const char *generations; int contents; bool root; const char *message; } cases[] = {
        {"2", 6, false, "The number of generations must be at least 3"},
        {"13", 6, false, "The number of generations exceeds the maximum allowed (12)"},
        {"5", 5, false, "Missing mandatory field"},
        {"12", 6, false, nullptr},   // past the list's last entry, yet allowed
        {"4", 5, true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.generations);
        dlg.ContentsCombo()->setCurrentIndex(c.contents);
        if (c.root)
            dlg.SetRootPerson(Ind(1));
        dlg.GenerationsCombo()->setCurrentText(QString::fromLatin1(c.generations));
        CUtMessageScript messages({kIdOk});
        EXPECT_EQ(dlg.Validate(), c.message == nullptr);
        ASSERT_EQ(messages.Count(), c.message ? 1 : 0);
        if (c.message)
            EXPECT_EQ(messages.Texts().front(), QLatin1String(c.message));
    }
    EXPECT_EQ(dlg.rootPerson, Ind(1));
    EXPECT_EQ(dlg.generations, 4);
    EXPECT_TRUE(dlg.boxTemplate.startsWith(QStringLiteral("%INDI.NAME%\n")));
    EXPECT_EQ(dlg.boxTemplate.count(QLatin1Char('\n')), 3);
    EXPECT_TRUE(dlg.boxTemplate.contains(QStringLiteral("%<<<MARR>>>.DATE:COMPACT%")));

    // "More options..." cancelled keeps what the dialog shows.
    {
        CUtDialogScript script({QStringLiteral("cancel")});
        auto *more = dlg.findChild<QPushButton *>(QStringLiteral("3036"));
        ASSERT_NE(more, nullptr);
        more->click();
    }
    EXPECT_EQ(dlg.GenerationsCombo()->currentText(), QStringLiteral("4"));
    EXPECT_EQ(dlg.ContentsCombo()->currentIndex(), 5);
    EXPECT_EQ(dlg.options.background, 3);
    EXPECT_FALSE(QFile::exists(PathOf(CPedigreeChartDlg::SettingsFileName())));

    // OK writes the file; the next dialog opens with these values.
    dlg.accept();
    EXPECT_TRUE(QFile::exists(PathOf(CPedigreeChartDlg::SettingsFileName())));
    CPedigreeChartDlg next;
    EXPECT_EQ(next.generations, 4);
    EXPECT_EQ(next.contents, 5);
}

TEST_F(ChartDlgTest, PedigreeBoxTemplates)
{
    EXPECT_EQ(CPedigreeChartDlg::ContentsTemplate(6, false, false, QString()), QStringLiteral("\n\n\n"));
    EXPECT_EQ(CPedigreeChartDlg::ContentsTemplate(6, false, true, QString()), QStringLiteral("\n    b.\n    m.\n    d."));
    EXPECT_EQ(CPedigreeChartDlg::ContentsTemplate(0, true, false, QString()),
              QStringLiteral("%INDI.NAME% =CombineText(\"[\",RecordId(%INDI%),\"]\",\"\")"));
    EXPECT_EQ(CPedigreeChartDlg::ContentsTemplate(2, false, true, QString()),
              QStringLiteral("%INDI.NAME%\n    b. %INDI.BIRT.DATE:COMPACT%\n    d. %INDI.DEAT.DATE:COMPACT%"));
    EXPECT_EQ(CPedigreeChartDlg::ContentsTemplate(7, false, false, QStringLiteral("a\r\nb\rc")),
              QStringLiteral("a\nb\nc"));
    // "Always Label" counts only for the contents that label their lines.
    CPedigreeChartDlg dlg;
    dlg.alwaysLabel = true;
    dlg.contents = 0;
    EXPECT_EQ(dlg.BuildBoxTemplate(), QStringLiteral("%INDI.NAME%"));
}

TEST_F(ChartDlgTest, FanSettingsFileAndRefusals)
{
    {
        CPickTreeDlg dlg;
        EXPECT_EQ(dlg.colourScheme, 3);
        dlg.chartType = 2;
        dlg.generations = 8;
        dlg.colourScheme = 0;   // White keeps the stored colours
        dlg.colours[3] = 0x123456;
        dlg.customContents = QStringLiteral("Ünïcode");
        dlg.generationDepth = 750;
        WriteFile(CPickTreeDlg::SettingsFileName(), dlg.SettingsData());
    }
    CPickTreeDlg again;
    EXPECT_EQ(again.chartType, 2);
    EXPECT_EQ(again.generations, 8);
    EXPECT_EQ(again.colourScheme, 0);
    EXPECT_EQ(again.colours[3], 0x123456u);
    EXPECT_EQ(again.customContents, QStringLiteral("Ünïcode"));
    EXPECT_EQ(again.generationDepth, 750u);
    EXPECT_FALSE(again.ColoursButton()->isEnabled());
    ASSERT_TRUE(QFile::remove(PathOf(CPickTreeDlg::SettingsFileName())));

    // Version 1 holds single-byte custom contents; a depth of 5 opens as 10.
    QByteArray v1;
    {
        CChartSettingsWriter out(CPickTreeDlg::kMagic, "Lindorel Fan Chart", 1);
        for (qint32 v : {1, 4, 2, 5, 5})
            out.Int32(v);
        v1 = out.Data();
        const QByteArray latin = QByteArray("Caf\xe9", 4);
        v1 += QByteArray(4, '\0');
        qToLittleEndian<qint32>(latin.size(), v1.data() + v1.size() - 4);
        v1 += latin;
    }
    CPickTreeDlg old;
    EXPECT_TRUE(old.ReadSettings(v1));
    EXPECT_EQ(old.customContents, QStringLiteral("Café"));
    EXPECT_EQ(old.generationDepth, 10u);
    EXPECT_EQ(old.colours, CRtFanSettings::DefaultColours());   // cut before the colours
    // Version 3 is newer: not read.
    QByteArray v3 = again.SettingsData();
    qToLittleEndian<qint32>(3, v3.data() + 8 + int(qstrlen("Lindorel Fan Chart")));
    CPickTreeDlg newer;
    EXPECT_FALSE(newer.ReadSettings(v3));
    EXPECT_EQ(newer.generations, 5);

    // Refusals, and "Blank" needs no root and gives an empty template.
    CPickTreeDlg dlg;
    dlg.ContentsCombo()->setCurrentIndex(1);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.ContentsCombo()->setCurrentIndex(CPickTreeDlg::kContentsBlank);
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    const struct { const char *generations; const char *message; } cases[] = {
        {"1", "The number of generations must be at least 2"},
        {"11", "The number of generations exceeds the maximum allowed (10)"},
        {"10", nullptr}};
    for (const auto &c : cases) {
        dlg.GenerationsCombo()->setCurrentText(QString::fromLatin1(c.generations));
        CUtMessageScript messages({kIdOk});
        EXPECT_EQ(dlg.Validate(), c.message == nullptr) << c.generations;
        ASSERT_EQ(messages.Count(), c.message ? 1 : 0);
        if (c.message)
            EXPECT_EQ(messages.Texts().front(), QLatin1String(c.message));
    }
    EXPECT_TRUE(dlg.segmentTemplate.isEmpty());
    EXPECT_EQ(CPickTreeDlg::ContentsTemplate(1, QString()),
              QStringLiteral("%INDI.NAME%\r\n=ExistsText(%INDI%, \"(\" . LifeDates2(%INDI%,STD) . \")\")"));
}

// The fan chart's colour list and its "Colour:" and "Colours..." captions
// follow the user's spelling.
TEST_F(ChartDlgTest, FanColourTextsFollowTheSpelling)
{
    const int saved = Prefs::language;
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        Prefs::language = language;
        CPickTreeDlg dlg;
        auto *list = dlg.findChild<QComboBox *>(QStringLiteral("2001"));
        auto *label = dlg.findChild<QLabel *>(QStringLiteral("2573"));
        auto *button = dlg.findChild<QPushButton *>(QStringLiteral("1703"));
        ASSERT_TRUE(list && label && button);
        const bool us = language == 1;
        EXPECT_EQ(list->itemText(3), us ? QStringLiteral("7 Colors") : QStringLiteral("7 Colours"));
        EXPECT_EQ(label->text(), us ? QStringLiteral("Color:") : QStringLiteral("Colour:"));
        EXPECT_EQ(button->text(), us ? QStringLiteral("Colors...") : QStringLiteral("Colours..."));
    }
    Prefs::language = saved;
}
