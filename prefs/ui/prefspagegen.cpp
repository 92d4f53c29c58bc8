// The "General" page: data entry, date display, units, accents, latitude and
// longitude, colour scheme and undo depth; and its Advanced settings dialog.

#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefscolours_p.h"
#include "prefs/ui/prefsdialogs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"
#include "ui/commands/commandids.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Short date formats: list index -> order code and separator.
struct ShortDateFormat
{
    const char *text;
    int order;
    char separator;
};
const ShortDateFormat kShortDateFormats[9] = {
    {"dd/mm/yyyy", 2, '/'}, {"mm/dd/yyyy", 1, '/'}, {"yyyy/mm/dd", 3, '/'},
    {"dd.mm.yyyy", 2, '.'}, {"mm.dd.yyyy", 1, '.'}, {"yyyy.mm.dd", 3, '.'},
    {"dd-mm-yyyy", 2, '-'}, {"mm-dd-yyyy", 1, '-'}, {"yyyy-mm-dd", 3, '-'},
};

int ShortDateIndex(int order, QChar separator)
{
    const int base = separator == QLatin1Char('.') ? 3 : separator == QLatin1Char('-') ? 6 : 0;
    return base + (order == 1 ? 1 : order == 3 ? 2 : 0);
}

// The values of the Advanced dialog, held by the page until OK.
struct AdvancedValues
{
    int pcSpec = 0;
    int dpi = 300;
    bool maxDpiOnPrint = true;
    int cacheOpt = 1;
    bool win7Mode = false;
    int recentItems = 10;
    int thumbnails = 0;
    int snapshotFast = 5;
    int snapshotSlow = 3;
    int traceLevel = 0;
    bool relInfo = true;
    bool autoRotate = true;
    bool cachePrinter = true;
    bool smartPdf = true;
    bool asyncPics = true;
    bool refreshInternet = false;
    bool emulator = false;
    bool familyCleanup = true;
    bool autoComplete = true;
    bool reorderEvents = true;

    static AdvancedValues FromPreferences()
    {
        AdvancedValues v;
        v.pcSpec = Prefs::pcSpec >= 0 && Prefs::pcSpec <= 3 ? Prefs::pcSpec : 0;
        v.dpi = Prefs::dgmRptPicDpi;
        v.maxDpiOnPrint = Prefs::useMaxImageDpiOnPrint;
        v.cacheOpt = Prefs::rptCacheOpt >= 0 && Prefs::rptCacheOpt <= 2 ? Prefs::rptCacheOpt : 0;
        v.win7Mode = Prefs::win7RptMode;
        v.recentItems = Prefs::maxRecentlyUsedItems;
        v.thumbnails = Prefs::thumbnails >= 0 && Prefs::thumbnails <= 2 ? Prefs::thumbnails : 0;
        v.snapshotFast = Prefs::lsSnapshotFast >= 1 && Prefs::lsSnapshotFast <= 10 ? Prefs::lsSnapshotFast : 5;
        v.snapshotSlow = Prefs::lsSnapshotSlow >= 0 && Prefs::lsSnapshotSlow <= 10 ? Prefs::lsSnapshotSlow : 3;
        v.traceLevel = Prefs::traceLevel;
        v.relInfo = Prefs::autoUpdateRelInfo;
        v.autoRotate = Prefs::autoRotateImages;
        v.cachePrinter = Prefs::cachePrinterInfo;
        v.smartPdf = Prefs::smartPdf;
        v.asyncPics = Prefs::dgmAsyncPicLoad;
        v.emulator = Prefs::emulatorCompatMode;
        v.familyCleanup = Prefs::autoCleanupFamilyRecords;
        v.autoComplete = Prefs::enableAutoComplete;
        v.reorderEvents = Prefs::enableAutoReorderEvents;
        return v;
    }
};

// The DPI list's text: "no max" (any case) or empty is 0; otherwise the number
// kept within 75-4800.
int ParseDpiText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("no max"), Qt::CaseInsensitive) == 0)
        return 0;
    const int value = t.toInt();
    return qBound(75, value, 4800);
}

QCheckBox *AdvCheck(QWidget *parent, QBoxLayout *box, int id, const char *text, bool on)
{
    auto *check = new QCheckBox(QString::fromLatin1(text), parent);
    check->setObjectName(QString::number(id));
    check->setChecked(on);
    box->addWidget(check);
    return check;
}

QComboBox *AdvCombo(QWidget *parent, int id, const QStringList &items, int index)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    combo->addItems(items);
    combo->setCurrentIndex(index);
    return combo;
}

class CPrefsAdvancedDlg final : public QDialog
{
public:
    static constexpr int kTemplateId = 517;

    CPrefsAdvancedDlg(const AdvancedValues &values, bool advanced, QWidget *parent)
        : QDialog(parent), m_values(values), m_advanced(advanced)
    {
        setObjectName(QString::number(kTemplateId));
        setWindowTitle(QStringLiteral("Advanced Settings"));
        auto *top = new QVBoxLayout(this);
        auto *columns = new QHBoxLayout;
        auto *form = new QFormLayout;
        m_pc = AdvCombo(this, 1998, {QStringLiteral("Auto-detect"), QStringLiteral("High spec"), QStringLiteral("Medium spec"),
                                     QStringLiteral("Low spec")}, values.pcSpec);
        form->addRow(QStringLiteral("PC performance:"), m_pc);
        m_dpi = AdvCombo(this, 2000, {QStringLiteral("75"), QStringLiteral("150"), QStringLiteral("300"), QStringLiteral("600"),
                                      QStringLiteral("1200"), QStringLiteral("no max")}, -1);
        m_dpi->setEditable(true);
        m_dpi->setInsertPolicy(QComboBox::NoInsert);
        m_dpi->setCurrentText(values.dpi == 0 ? QStringLiteral("no max") : QString::number(values.dpi));
        form->addRow(QStringLiteral("Diagram/Report Image DPI (max):"), m_dpi);
        m_maxOnPrint = new QCheckBox(QStringLiteral("Includes Printing"), this);
        m_maxOnPrint->setObjectName(QStringLiteral("3183"));
        m_maxOnPrint->setChecked(values.maxDpiOnPrint);
        form->addRow(QString(), m_maxOnPrint);
        m_cache = AdvCombo(this, 2001, {QStringLiteral("Cache on load"), QStringLiteral("Cache on view"),
                                        QStringLiteral("Don't cache")}, values.cacheOpt);
        form->addRow(QStringLiteral("Report/Book Image Caching:"), m_cache);
        m_win7 = new QCheckBox(QStringLiteral("Enhanced print/PDF"), this);
        m_win7->setObjectName(QStringLiteral("3182"));
        m_win7->setChecked(!values.win7Mode);
        form->addRow(QString(), m_win7);
        m_win7->setVisible(advanced || !IsWindows8OrLater());
        connect(m_win7, &QCheckBox::clicked, this, [this](bool on) {
            if (on && !IsWindows8OrLater())
                UtMessageBox(this, QStringLiteral("Caution! This option requires that you have Windows 7 and have installed the "
                                                  "Platform Update for Windows 7. If the Platform Update for Windows 7 is not "
                                                  "installed, enabling this option will prevent reports and books from working.  "
                                                  "See Help for more details (includes a link to the Platform Update for "
                                                  "Windows 7 web page)."),
                             QString(), kMbOk | kMbIconError);
        });
        m_recent = new QSpinBox(this);
        m_recent->setObjectName(QStringLiteral("3098"));
        m_recent->setRange(0, 15);
        m_recent->setValue(qBound(0, values.recentItems, 15));
        form->addRow(QStringLiteral("Maximum Recently Used Items:"), m_recent);
        m_thumbs = AdvCombo(this, 1999, {QStringLiteral("Auto-cache (recommended)"), QStringLiteral("Load When Opening Project"),
                                         QStringLiteral("Load When Needed")}, values.thumbnails);
        form->addRow(QStringLiteral("Thumbnail Images:"), m_thumbs);
        auto *cycles = new QHBoxLayout;
        QStringList fast, slow;
        for (int i = 1; i <= 10; ++i)
            fast.append(QString::number(i));
        for (int i = 0; i <= 10; ++i)
            slow.append(QString::number(i));
        m_fast = AdvCombo(this, 2919, fast, values.snapshotFast - 1);
        m_slow = AdvCombo(this, 2920, slow, values.snapshotSlow);
        cycles->addWidget(m_fast);
        cycles->addWidget(m_slow);
        cycles->addStretch(1);
        form->addRow(QStringLiteral("Auto. Snapshot Cycles (fast/slow):"), cycles);
        m_trace = new QLineEdit(QString::number(values.traceLevel), this);
        m_trace->setObjectName(QStringLiteral("3148"));
        m_trace->setMaximumWidth(80);
        form->addRow(QStringLiteral("Trace Level:"), m_trace);
        if (!advanced) {
            m_trace->hide();
            form->labelForField(m_trace)->hide();
        }
        columns->addLayout(form);

        auto *checks = new QVBoxLayout;
        m_relInfo = AdvCheck(this, checks, 2323, "Automatically Calculate Relationships", values.relInfo);
        m_autoRotate = AdvCheck(this, checks, 2326, "Auto-rotate Images ", values.autoRotate);
        m_cachePrinter = AdvCheck(this, checks, 2324, "Cache Printer Settings", values.cachePrinter);
        m_smartPdf = AdvCheck(this, checks, 2325, "Enhanced PDF Diagram Support", values.smartPdf);
        m_async = AdvCheck(this, checks, 2328, "Load Diagram Pictures Asynchronously", values.asyncPics);
        m_refresh = AdvCheck(this, checks, 2329, "Refresh Internet Services", values.refreshInternet);
        // Choices of the platform's printing and painting that have nothing
        // to switch here (docs/prefs.md): shown as they are stored, greyed.
        for (QWidget *unused : std::initializer_list<QWidget *>{m_pc, m_cachePrinter, m_smartPdf, m_win7}) {
            unused->setEnabled(false);
            unused->setToolTip(QStringLiteral("Not used by this version of Lindorel: it has nothing to switch."));
        }
        // Without the service status's address the refresh would ask nothing:
        // the box says so instead of looking usable.
        if (!GetPrefsUiSink().InternetServicesConfigured()) {
            m_refresh->setChecked(false);
            m_refresh->setEnabled(false);
            m_refresh->setText(QStringLiteral("Refresh Internet Services (off: no service status address is set)"));
        }
        m_emulator = AdvCheck(this, checks, 2330, "Emulator Compatibility Mode", values.emulator);
        m_cleanup = AdvCheck(this, checks, 1531, "Auto-cleanup unused Family records", values.familyCleanup);
        m_complete = AdvCheck(this, checks, 1789, "Enable auto-complete", values.autoComplete);
        m_reorder = AdvCheck(this, checks, 1790, "Enable automatic ordering of events/attributes by date", values.reorderEvents);
        checks->addStretch(1);
        columns->addSpacing(12);
        columns->addLayout(checks);
        top->addLayout(columns);

        auto *buttons = new QDialogButtonBox(this);
        QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
        ok->setObjectName(QStringLiteral("1"));
        QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
        cancel->setObjectName(QStringLiteral("2"));
        QPushButton *restore = buttons->addButton(QStringLiteral("Restore Defaults"), QDialogButtonBox::ResetRole);
        restore->setObjectName(QStringLiteral("3"));
        QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
        help->setObjectName(QString::number(CommandId::Help));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(restore, &QPushButton::clicked, this, [this] { restoreDefaults(); });
        connect(help, &QPushButton::clicked, this, [] { GetPrefsUiSink().ShowHelp(0x20000 + kTemplateId); });
        top->addWidget(buttons);
    }

    const AdvancedValues &Values() const { return m_values; }

    void accept() override
    {
        AdvancedValues v = m_values;
        v.pcSpec = qMax(0, m_pc->currentIndex());
        v.dpi = ParseDpiText(m_dpi->currentText());
        v.maxDpiOnPrint = m_maxOnPrint->isChecked();
        v.cacheOpt = m_cache->currentIndex() >= 0 && m_cache->currentIndex() <= 2 ? m_cache->currentIndex() : 0;
        v.win7Mode = !m_win7->isChecked();
        v.recentItems = m_recent->value();
        v.thumbnails = qMax(0, m_thumbs->currentIndex());
        v.snapshotFast = m_fast->currentIndex() >= 0 ? m_fast->currentIndex() + 1 : 5;
        v.snapshotSlow = m_slow->currentIndex() >= 0 ? m_slow->currentIndex() : 3;
        if (m_advanced)
            v.traceLevel = m_trace->text().trimmed().toInt();
        v.relInfo = m_relInfo->isChecked();
        v.autoRotate = m_autoRotate->isChecked();
        v.cachePrinter = m_cachePrinter->isChecked();
        v.smartPdf = m_smartPdf->isChecked();
        v.asyncPics = m_async->isChecked();
        v.refreshInternet = m_refresh->isChecked();
        v.emulator = m_emulator->isChecked();
        v.familyCleanup = m_cleanup->isChecked();
        v.autoComplete = m_complete->isChecked();
        v.reorderEvents = m_reorder->isChecked();
        if ((v.dpi == 0 || v.dpi > 300) &&
            UtMessageBox(this, QStringLiteral("Setting the image DPI to anything greater than 300 is not recommended except "
                                              "as a temporary measure.  It could cause problems with reports and/or "
                                              "diagrams.  Proceed anyway?"),
                         QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
            return;
        m_values = v;
        QDialog::accept();
    }

private:
    void restoreDefaults()
    {
        m_pc->setCurrentIndex(0);
        m_dpi->setCurrentText(QStringLiteral("300"));
        m_maxOnPrint->setChecked(true);
        m_cache->setCurrentIndex(1);
        m_win7->setChecked(!IsWindows8OrLater());
        m_recent->setValue(10);
        m_relInfo->setChecked(true);
        m_cachePrinter->setChecked(true);
        m_thumbs->setCurrentIndex(0);
        m_smartPdf->setChecked(true);
        m_async->setChecked(true);
        m_emulator->setChecked(false);
        m_autoRotate->setChecked(true);
        m_cleanup->setChecked(true);
        m_complete->setChecked(true);
        m_reorder->setChecked(true);
        m_fast->setCurrentIndex(4);
        m_slow->setCurrentIndex(3);
    }

    AdvancedValues m_values;
    bool m_advanced;
    QComboBox *m_pc, *m_dpi, *m_cache, *m_thumbs, *m_fast, *m_slow;   // children
    QCheckBox *m_maxOnPrint, *m_win7, *m_relInfo, *m_autoRotate, *m_cachePrinter, *m_smartPdf, *m_async,
        *m_refresh, *m_emulator, *m_cleanup, *m_complete, *m_reorder;  // children
    QSpinBox *m_recent;   // child
    QLineEdit *m_trace;   // child
};

class CPrefsPageGen final : public CPrefsPage
{
public:
    CPrefsPageGen() : CPrefsPage(437, QStringLiteral("General")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Data Entry"));
        AddCheck(1907, QStringLiteral("Warn of possible errors on data entry"), &Prefs::validateOnDataEntry, true);
        AddCheck(1786, QStringLiteral("Display surnames in upper case"), &Prefs::surnamesInUpperCase, true);
        AddCheck(1787, QStringLiteral("Insert likely surname when adding children or fathers"), &Prefs::autoAddSurnames, true);
        BeginGroup(QStringLiteral("Dates"));
        AddCheck(1793, QStringLiteral("Use 'circa' for approximate dates"), &Prefs::useCircaForApproxDates, true);
        AddCheck(1791, QStringLiteral("Use quarter date display format"), &Prefs::displayQuarterDates, true);
        m_stdDate = AddCombo(1893, QStringLiteral("Preferred Standard Date Format:"),
                             {QStringLiteral("dd mmm yyyy"), QStringLiteral("mmm dd, yyyy")}, &Prefs::stdDateFmt, {2, 1}, 0);

        auto *shortDate = new QComboBox(this);
        for (const ShortDateFormat &f : kShortDateFormats)
            shortDate->addItem(QString::fromLatin1(f.text));
        CPrefsBinding row;
        row.id = QStringLiteral("1894");
        row.kind = PrefCtl::Combo;
        row.load = [] { return QVariant(ShortDateIndex(Prefs::shortDateFmt, Prefs::shortDateSep)); };
        row.store = [](const QVariant &v) {
            const int i = qBound(0, v.toInt(), 8);
            Prefs::shortDateFmt = kShortDateFormats[i].order;
            Prefs::shortDateSep = QLatin1Char(kShortDateFormats[i].separator);
        };
        m_shortDate = shortDate;
        AddBinding(row, shortDate, QStringLiteral("Preferred Short Date Format:"));
        AddBoolCombo(1890, QStringLiteral("Changeover To Gregorian Calendar:"), {QStringLiteral("1582"), QStringLiteral("1752")},
                     &Prefs::use1582, 0, 1);

        BeginGroup(QStringLiteral("Display and Entry"));
        AddCombo(1889, QStringLiteral("Measurement units:"),
                 {QStringLiteral("Inches"), QStringLiteral("Centimetres"), QStringLiteral("Millimetres")},
                 &Prefs::measurementUnits, {}, 0, 0);
        AddCombo(2964, QStringLiteral("To Enter Accents When Typing:"),
                 {QStringLiteral("Press-and-hold letter key"), QStringLiteral("Press Insert and letter key"),
                  QStringLiteral("Disable")},
                 &Prefs::accentPopup, {}, 0, 0);
        AddCombo(1892, QStringLiteral("Latitude & Longitude Format:"),
                 {QStringLiteral("Degrees, Minutes, Seconds"), QStringLiteral("Degrees (decimal)"), QStringLiteral("Numeric")},
                 &Prefs::latLongFormat, {}, 0, 0);
        m_scheme = new QComboBox(this);
        m_scheme->setObjectName(QStringLiteral("1891"));
        AddWidgetRow(m_scheme, QStringLiteral("Colour Scheme:"), 1002);
        connect(m_scheme, &QComboBox::currentIndexChanged, this, [this] { SetModified(true); });
        AddIntEdit(2608, QStringLiteral("Maximum Undoable Actions:"), &Prefs::maxUndoLevels, 10, INT_MAX, 999,
                   QStringLiteral("Value may not be less than 10"));
        AddBottomButton(1013, QStringLiteral("Timeline Facts..."), [this] {
            CTimelineFactsDlg dlg(this);
            dlg.exec();
        });
        AddBottomButton(1012, QStringLiteral("Advanced..."), [this] { onAdvanced(); });
        AddRestoreButton();
    }

    void OnInitPage() override
    {
        m_advanced = AdvancedValues::FromPreferences();
        ApplyAmericanSpelling(1002);
        m_scheme->clear();
        m_scheme->addItems(PrefsColourSchemes(true));
        if (Prefs::colourScheme.isEmpty())
            m_scheme->setCurrentIndex(0);
        else
            m_scheme->setCurrentIndex(int(m_scheme->findText(Prefs::colourScheme, Qt::MatchExactly)));
    }

    void RestorePageDefaults() override
    {
        if (m_scheme->count() > 0)
            m_scheme->setCurrentIndex(0);
        // The date formats follow the user's regional settings.
        const QLocale locale = QLocale::system();
        const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
        const qsizetype d = shortFormat.indexOf(QLatin1Char('d'));
        const qsizetype m = shortFormat.indexOf(QLatin1Char('M'));
        const qsizetype y = shortFormat.indexOf(QLatin1Char('y'));
        int order = 1;
        if (d >= 0 && m >= 0 && d < m)
            order = 2;
        else if (y >= 0 && m >= 0 && y < m)
            order = 3;
        QChar sep = QLatin1Char('/');
        for (QChar c : shortFormat) {
            if (!c.isLetter()) {
                sep = c == QLatin1Char('-') || c == QLatin1Char('.') ? c : QLatin1Char('/');
                break;
            }
        }
        m_shortDate->setCurrentIndex(ShortDateIndex(order, sep));
        const QString longFormat = locale.dateFormat(QLocale::LongFormat);
        const qsizetype ld = longFormat.indexOf(QLatin1Char('d'));
        const qsizetype lm = longFormat.indexOf(QLatin1Char('M'));
        m_stdDate->setCurrentIndex(lm >= 0 && (ld < 0 || lm < ld) ? 1 : 0);
    }

    void OnOK() override
    {
        const bool circa = Prefs::useCircaForApproxDates;
        const int stdFmt = Prefs::stdDateFmt;
        const int shortFmt = Prefs::shortDateFmt;
        const QChar shortSep = Prefs::shortDateSep;
        const int latLong = Prefs::latLongFormat;
        const bool upper = Prefs::surnamesInUpperCase;
        const bool use1582 = Prefs::use1582;
        const bool quarter = Prefs::displayQuarterDates;
        const int pcSpec = Prefs::pcSpec;
        StoreBindings();
        if (Prefs::maxUndoLevels < 10)
            Prefs::maxUndoLevels = 10;
        bool redraw = circa != Prefs::useCircaForApproxDates || latLong != Prefs::latLongFormat ||
                      upper != Prefs::surnamesInUpperCase || use1582 != Prefs::use1582 ||
                      quarter != Prefs::displayQuarterDates;
        const bool dateChanged =
            stdFmt != Prefs::stdDateFmt || shortFmt != Prefs::shortDateFmt || shortSep != Prefs::shortDateSep;
        redraw = redraw || dateChanged;

        CPrefsUiSink &app = GetPrefsUiSink();
        const AdvancedValues &a = m_advanced;
        if (IsAdvanced()) {
            Prefs::traceLevel = a.traceLevel;
            if (a.traceLevel > 0)
                app.WriteTrace(QStringLiteral("*** TRACE LEVEL: %1 ***").arg(a.traceLevel));
        }
        if (a.pcSpec != pcSpec) {
            Prefs::pcSpec = a.pcSpec;
            app.CheckPaintBuffer();
        }
        Prefs::dgmRptPicDpi = a.dpi != 0 && a.dpi < 75 ? 75 : a.dpi;
        Prefs::useMaxImageDpiOnPrint = a.maxDpiOnPrint;
        Prefs::rptCacheOpt = a.cacheOpt >= 0 && a.cacheOpt <= 2 ? a.cacheOpt : 0;
        Prefs::win7RptMode = a.win7Mode;
        Prefs::maxRecentlyUsedItems = qBound(0, a.recentItems, 15);
        Prefs::autoUpdateRelInfo = a.relInfo;
        Prefs::cachePrinterInfo = a.cachePrinter;
        Prefs::thumbnails = a.thumbnails;
        Prefs::smartPdf = a.smartPdf;
        Prefs::dgmAsyncPicLoad = a.asyncPics;

        if (m_scheme->currentIndex() >= 0) {
            const QString name = m_scheme->currentIndex() == 0 ? QString() : m_scheme->currentText();
            if (name.compare(Prefs::colourScheme, Qt::CaseInsensitive) != 0 &&
                name.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0) {
                CPrefs::SetColourScheme(name);
                app.Broadcast(BroadcastHint::ColoursChanged);
                redraw = true;
            }
        }
        Prefs::emulatorCompatMode = a.emulator;
        Prefs::autoRotateImages = a.autoRotate;
        Prefs::autoCleanupFamilyRecords = a.familyCleanup;
        Prefs::enableAutoComplete = a.autoComplete;
        Prefs::enableAutoReorderEvents = a.reorderEvents;
        Prefs::lsSnapshotFast = a.snapshotFast;
        Prefs::lsSnapshotSlow = a.snapshotSlow;
        SaveAll();
        if (redraw)
            app.RedrawAllWindows();
        // The Property Box's date and coordinate fields show the new forms.
        if (dateChanged || latLong != Prefs::latLongFormat)
            app.RefreshPropertyBox(true);
    }

private:
    void onAdvanced()
    {
        CPrefsAdvancedDlg dlg(m_advanced, IsAdvanced(), this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        m_advanced = dlg.Values();
        if (m_advanced.refreshInternet)
            GetPrefsUiSink().RefreshInternetServices();
        m_advanced.refreshInternet = false;
        SetModified(true);
    }

    QComboBox *m_stdDate = nullptr;    // page's child
    QComboBox *m_shortDate = nullptr;  // page's child
    QComboBox *m_scheme = nullptr;     // page's child
    AdvancedValues m_advanced;
};

} // namespace

CPrefsPage *NewPrefsPageGen()
{
    return new CPrefsPageGen;
}
