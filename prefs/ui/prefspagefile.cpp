// The "File Load/Save" page: how GEDCOM files are read and written, snapshots and autosave.

#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

bool &PrefsSessionReoutputHeader()
{
    static bool reoutput = false;
    return reoutput;
}

namespace {

class CPrefsPageFile final : public CPrefsPage
{
public:
    CPrefsPageFile() : CPrefsPage(293, QStringLiteral("File Load/Save")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Loading"));
        AddCombo(2764, QStringLiteral("Other Applications' Gedcom Extensions:"),
                 {QStringLiteral("Load Where Possible"), QStringLiteral("Store Uncategorised"), QStringLiteral("Exclude")},
                 &Prefs::lsGedcomExts, {}, 0, 0);
        AddCheck(1168, QStringLiteral("Exclude fields that are not valid for Gedcom 5.5.1"), &Prefs::excludeNonStdTags, false);
        AddCheck(1169, QStringLiteral("Move invalid data into note fields where possible"), &Prefs::badDataToNotes, true);

        // Numeric dates: one list for two preferences.
        auto *numeric = new QComboBox(this);
        numeric->addItems({QStringLiteral("Default"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yyyy"),
                           QStringLiteral("yyyy/mm/dd"), QStringLiteral("No")});
        CPrefsBinding row;
        row.id = QStringLiteral("1999");
        row.kind = PrefCtl::Combo;
        row.load = [] {
            if (!Prefs::allowNumericDates)
                return QVariant(4);
            switch (Prefs::numericDateFormat) {
            case 2: return QVariant(1);
            case 1: return QVariant(2);
            case 3: return QVariant(3);
            default: return QVariant(0);
            }
        };
        row.store = [](const QVariant &v) {
            static const int formats[] = {0, 2, 1, 3, 0};
            const int index = qBound(0, v.toInt(), 4);
            Prefs::allowNumericDates = index != 4;
            Prefs::numericDateFormat = formats[index];
        };
        row.restore = 0;
        AddBinding(row, numeric, QStringLiteral("Accept Dates in Numeric Format:"));

        auto *sep = new QLineEdit(this);
        sep->setMaxLength(1);
        sep->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 3);
        CPrefsBinding sepRow;
        sepRow.id = QStringLiteral("1387");
        sepRow.kind = PrefCtl::Text;
        sepRow.load = [] { return QVariant(QString(Prefs::numericDateSeparator)); };
        sepRow.store = [](const QVariant &v) {
            QString text = v.toString();
            int start = 0;
            while (start < text.size() && text.at(start).isSpace())
                ++start;
            text = text.mid(start);
            // An empty edit keeps the separator there was.
            if (!text.isEmpty())
                Prefs::numericDateSeparator = text.at(0);
        };
        sepRow.restore = QStringLiteral("/");
        AddBinding(sepRow, sep, QStringLiteral("Date Separator Character:"), new QWidget(this));
        AddEnableRule({1387}, [numeric] { return numeric->currentIndex() >= 1 && numeric->currentIndex() <= 3; });
        AddCheck(2914, QStringLiteral("Check date order of spouses, children & facts on import"), &Prefs::lsImportSort, true);

        BeginGroup(QStringLiteral("Saving"));
        AddCheck(1836, QStringLiteral("Output Family records before Individual records"), &Prefs::fileOutFamiliesFirst, false);
        QCheckBox *header = AddCheck(1381, QStringLiteral("Re-output the current file's header record (this session only)"),
                                     &PrefsSessionReoutputHeader(), false);
        Q_UNUSED(header);
        m_bindings.back().stored = false;
        AddCheck(1382, QStringLiteral("Automatic snapshot management"), &Prefs::lsSnapshotAuto, true);
        AddCheck(1838, QStringLiteral("Save in UTF-16 file format"), &Prefs::utf16, false);

        BeginGroup(QStringLiteral("Autosave"));
        m_enable = AddCheck(1781, QStringLiteral("Enable Autosave"), &Prefs::enableAutosave, true);
        m_minutes = AddIntEdit(1782, QStringLiteral("Autosave every"), &Prefs::autosaveMins, INT_MIN, INT_MAX, 5,
                               QString(), QStringLiteral("minutes"));
        m_bindings.back().ranged = false;
        m_bindings.back().load = [] { return QVariant(Prefs::autosaveMins <= 0 ? 5 : Prefs::autosaveMins); };
        AddCheck(2981, QStringLiteral("Autosave on close"), &Prefs::autosaveOnClose, true);
        AddEnableRule({1782, 2981}, [this] { return m_enable->isChecked(); });
        AddRestoreButton();
    }

    bool ValidatePage() override
    {
        if (m_enable->isChecked() && m_minutes->text().trimmed().toInt() <= 0)
            return Fail(m_minutes, QStringLiteral("If Autosave is enabled, the Auto-save Period must be greater than 0."));
        return true;
    }

private:
    QCheckBox *m_enable = nullptr;   // page's child
    QLineEdit *m_minutes = nullptr;  // page's child
};

} // namespace

CPrefsPage *NewPrefsPageFile()
{
    return new CPrefsPageFile;
}
