// The "Property Box" page: surname slashes, fonts, citation pane position,
// thumbnail size, colours, behaviour flags and the captions dialog.

#include "prefs/prefs.h"
#include "prefs/ui/prefscolours_p.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace {

struct CaptionRow
{
    const char *label;
    int editId;
    int insertId;
};
const CaptionRow kCaptionRows[Prefs::kRecordCaptionCount] = {
    {"Individual:", 1946, 1703}, {"Family:", 1439, 1704},      {"Note:", 1333, 1705},
    {"Source:", 1538, 1706},     {"Repository:", 1539, 1707},  {"Submitter:", 1540, 1708},
    {"Submission:", 1541, 1709}, {"Media Object:", 1542, 1710}, {"Place:", 1544, 1712},
    {"Research Note:", 1546, 1714}, {"Source Template:", 1545, 1713}, {"Header:", 1543, 1711},
};

// The Property Box caption of each record kind.
class CPrefsPropDlgCaptionDlg final : public QDialog
{
public:
    static constexpr int kTemplateId = 432;

    CPrefsPropDlgCaptionDlg(const QStringList &captions, QWidget *parent) : QDialog(parent), m_captions(captions)
    {
        setObjectName(QString::number(kTemplateId));
        setWindowTitle(QStringLiteral("Property Box Captions"));
        auto *top = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        for (int k = 0; k < Prefs::kRecordCaptionCount; ++k) {
            auto *label = new QLabel(QString::fromLatin1(kCaptionRows[k].label), this);
            auto *edit = new QLineEdit(captions.value(k), this);
            edit->setObjectName(QString::number(kCaptionRows[k].editId));
            edit->setMinimumWidth(320);
            label->setBuddy(edit);
            auto *insert = new QPushButton(QStringLiteral("<< Insert Data Ref"), this);
            insert->setObjectName(QString::number(kCaptionRows[k].insertId));
            insert->setAutoDefault(false);
            connect(insert, &QPushButton::clicked, this, [this, k, edit] {
                QString text;
                if (GetPrefsUiSink().RunTool(CPrefsTool::DataReference, this, k, &text, QString())) {
                    edit->insert(text);
                    edit->setFocus();
                }
            });
            grid->addWidget(label, k, 0);
            grid->addWidget(edit, k, 1);
            grid->addWidget(insert, k, 2);
            m_edits.append(edit);
        }
        top->addLayout(grid);
        QPushButton *help = nullptr;
        auto *buttons = PrefsDialogButtons(this, QStringLiteral("Restore Defaults"), 1617, [this] {
            const QStringList defaults = CPrefs::GetDefaultRecordCaptions();
            for (int k = 0; k < m_edits.size(); ++k)
                m_edits[k]->setText(defaults.value(k));
        }, &help);
        connect(help, &QPushButton::clicked, this, [] { GetPrefsUiSink().ShowHelp(0x20000 + kTemplateId); });
        top->addWidget(buttons);
    }

    QStringList Captions() const { return m_captions; }

    void accept() override
    {
        m_captions.clear();
        for (QLineEdit *edit : m_edits)
            m_captions.append(edit->text());
        QDialog::accept();
    }

private:
    QStringList m_captions;
    QList<QLineEdit *> m_edits;   // children
};

class CPrefsPageProp final : public CPrefsPage
{
public:
    CPrefsPageProp() : CPrefsPage(433, QStringLiteral("Property Box")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Names"));
        AddCombo(2764, QStringLiteral("Show Surnames Between Slashes:"),
                 {QStringLiteral("Always"), QStringLiteral("Only When Necessary")}, &Prefs::surnameSlashes, {0, 1}, 1, 1);
        m_bindings.back().load = [] { return QVariant(Prefs::surnameSlashes != 0 ? 1 : 0); };

        BeginGroup(QStringLiteral("Fonts"));
        m_textFont = new QLabel(this);
        m_textFont->setObjectName(QStringLiteral("1884"));
        m_titleFont = new QLabel(this);
        m_titleFont->setObjectName(QStringLiteral("1885"));
        addFontRow(QStringLiteral("Text:"), m_textFont, 1012, &m_fonts[0]);
        addFontRow(QStringLiteral("Title:"), m_titleFont, 1013, &m_fonts[1]);

        BeginGroup(QStringLiteral("Citation List Pane"));
        const QStringList positions = {QStringLiteral("Right of Property Box"), QStringLiteral("Bottom of Property Box"),
                                       QStringLiteral("Open in New Window")};
        AddCombo(1703, QStringLiteral("... when Property Box is docked:"), positions, &Prefs::pdCitDockedPos2, {}, 0, 1);
        AddCombo(1705, QStringLiteral("... when Property Box is floating:"), positions, &Prefs::pdCitUndockedPos2, {}, 0, 1);

        BeginGroup(QStringLiteral("Thumbnail Size"));
        AddThumbSizeSlider(&Prefs::pdThumbsize, 2);

        BeginGroup(QStringLiteral("Behaviour"));
        AddCheck(2611, QStringLiteral("Open New Notes in the Note Window"), &Prefs::pdNewNotesInNoteWin, true);
        AddCheck(2610, QStringLiteral("Show field helper buttons when mouse over"), &Prefs::pdHotButtons, true);
        AddCheck(2612, QStringLiteral("Enable 'Add Citation' Menu"), &Prefs::citListAddCitMenu, true);
        EndGroup();
        AddLinkNote(2826,
                    QStringLiteral("More Property Box options are available on the <a href=\"workspaces\">Workspaces</a> tab."),
                    [this](const QString &) { SelectOwnerPage(CPrefsDlg::kPageWorkspaces); });
        AddBottomButton(2281, QStringLiteral("Colours..."), [this] {
            QList<int> slotIds;
            for (int i = 0; i <= 24; ++i)
                slotIds.append(i);
            PrefsChooseSlotColours(this, slotIds, {}, [] { GetPrefsUiSink().RedrawAllWindows(); });
        });
        AddBottomButton(1702, QStringLiteral("Captions..."), [this] {
            CPrefsPropDlgCaptionDlg dlg(m_captions, this);
            if (dlg.exec() != QDialog::Accepted)
                return;
            if (dlg.Captions() != m_captions) {
                m_captions = dlg.Captions();
                SetModified(true);
            }
        });
        AddRestoreButton();
    }

    void OnInitPage() override
    {
        m_fonts[0] = Prefs::razFont;
        m_fonts[1] = Prefs::razTitleFont;
        m_captions.clear();
        for (const QString &caption : Prefs::pdCaption)
            m_captions.append(caption);
        showFonts();
        ApplyAmericanSpelling(2281);
    }

    void RestorePageDefaults() override
    {
        UtParseLogFont(QStringLiteral("200,0,0,0,400,0,0,0,0,3,2,1,34,Tahoma"), m_fonts[0]);
        UtParseLogFont(QStringLiteral("240,0,0,0,700,0,0,0,0,3,2,1,34,Tahoma"), m_fonts[1]);
        m_fontsChanged = true;
        showFonts();
    }

    void OnOK() override
    {
        const int docked = Prefs::pdCitDockedPos2;
        const int floating = Prefs::pdCitUndockedPos2;
        const int slashes = Prefs::surnameSlashes;
        const int thumbs = Prefs::pdThumbsize;
        const bool addCit = Prefs::citListAddCitMenu;
        StoreBindings();
        bool recreate = slashes != Prefs::surnameSlashes || addCit != Prefs::citListAddCitMenu;
        for (int k = 0; k < Prefs::kRecordCaptionCount; ++k) {
            if (m_captions.value(k) != Prefs::pdCaption[k]) {
                Prefs::pdCaption[k] = m_captions.value(k);
                recreate = true;
            }
        }
        const bool fonts = m_fontsChanged;
        if (fonts) {
            Prefs::razFont = m_fonts[0];
            Prefs::razTitleFont = m_fonts[1];
        }
        if (floating != Prefs::pdCitUndockedPos2 || docked != Prefs::pdCitDockedPos2)
            recreate = true;
        // The model takes the new values (the surname slashes among them)
        // before the box is made again from it.
        SaveAll();
        CPrefsUiSink &app = GetPrefsUiSink();
        if (recreate)
            app.RefreshPropertyBox(true);
        else if (fonts)
            app.RefreshPropertyBox(false);
        if (thumbs != Prefs::pdThumbsize)
            app.Broadcast(BroadcastHint::PropertyBoxThumbnailSizeChanged);
        if (fonts)
            app.Broadcast(BroadcastHint::PropertyBoxFontsChanged);
        m_fontsChanged = false;
    }

private:
    void addFontRow(const QString &label, QLabel *text, int buttonId, LogFont *font)
    {
        auto *holder = new QWidget(this);
        auto *box = new QHBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        text->setParent(holder);
        box->addWidget(text, 1);
        QPushButton *select = AddButton(buttonId, QStringLiteral("&Select..."), [this, font] {
            if (PrefsChooseFont(this, font, 20)) {
                m_fontsChanged = true;
                showFonts();
                SetModified(true);
            }
        });
        select->setParent(holder);
        box->addWidget(select);
        AddWidgetRow(holder, label);
    }

    void showFonts()
    {
        m_textFont->setText(PrefsFontDescription(m_fonts[0], 20));
        m_titleFont->setText(PrefsFontDescription(m_fonts[1], 20));
    }

    QLabel *m_textFont = nullptr;    // page's child
    QLabel *m_titleFont = nullptr;   // page's child
    LogFont m_fonts[2];
    bool m_fontsChanged = false;
    QStringList m_captions;
};

} // namespace

CPrefsPage *NewPrefsPageProp()
{
    return new CPrefsPageProp;
}
