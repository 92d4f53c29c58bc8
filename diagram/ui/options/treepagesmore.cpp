// The Pictures, Print, Proxies and Dimensions pages of the Diagram Options.

#include "diagram/ui/options/treepages.h"

#include "diagram/ui/options/treeoptsdialogs.h"
#include "diagram/ui/options/treeoptsmoredlgs.h"
#include "diagram/ui/reltreeview.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "prefs/prefvalues.h"
#include "prefs/ui/prefsdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool g_engineerMode = false;
int g_atomLength = 1000;

QHBoxLayout *labelled(QWidget *parent, const QString &label, QWidget *control)
{
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(label, parent));
    h->addWidget(control);
    h->addStretch(1);
    return h;
}

} // namespace

// ---------------------------------------------------------------------------
// Pictures

namespace {
enum : int {
    kPicIndex = 1269, kPicOle = 1273, kPicSilhouette = 1274, kSilhouettes = 1702, kPicAnc = 1168, kPicDesc = 1169,
    kPicSpouse = 1170, kPicRemarriage = 1171, kPicProxy = 1172, kPicLeft = 1266, kPicRight = 1267, kPicWithin = 1268,
    kPicMaxHeight = 119, kShrinkMax = 1508, kShrinkBox = 1507, kPicStretch = 1270, kPicWrap = 2027,
    kPicFrame = 1247, kPicMarginT = 120, kPicMarginL = 121, kPicMarginB = 122, kPicMarginR = 123,
    kPicMarginsMidOnly = 2047, kPicMinSliver = 124, kPicRestore = 1010,
};
} // namespace

CTreePagePics::CTreePagePics(CTreeOptsDlg *sheet) : CTreeOptsPage(sheet, CTreeOptsDlg::kPagePics)
{
    auto *layout = new QVBoxLayout(this);
    auto *preferred = new QGroupBox(QStringLiteral("Preferred Picture to Display..."), this);
    auto *pv = new QVBoxLayout(preferred);
    pv->addLayout(labelled(this, QStringLiteral("Preference:"), MakeCombo(kPicIndex, true)));
    pv->addWidget(MakeCheck(kPicOle, QStringLiteral("Inc OLE Objects")));
    auto *sil = new QHBoxLayout;
    sil->addWidget(MakeCheck(kPicSilhouette, QStringLiteral("Show silhouette if no picture (m/f only)")));
    sil->addWidget(MakeButton(kSilhouettes, QStringLiteral("Silhouettes...")));
    sil->addStretch(1);
    pv->addLayout(sil);
    auto *types = new QGroupBox(QStringLiteral("... for these Box Types"), this);
    auto *tv = new QHBoxLayout(types);
    tv->addWidget(MakeCheck(kPicAnc, QStringLiteral("Ancestor")));
    tv->addWidget(MakeCheck(kPicDesc, QStringLiteral("Descendant")));
    tv->addWidget(MakeCheck(kPicSpouse, QStringLiteral("Spouse")));
    tv->addWidget(MakeCheck(kPicRemarriage, QStringLiteral("Remarriage")));
    tv->addWidget(MakeCheck(kPicProxy, QStringLiteral("Proxy")));
    auto *top = new QHBoxLayout;
    top->addWidget(preferred);
    top->addWidget(types);
    layout->addLayout(top);

    auto *position = new QGroupBox(QStringLiteral("Picture Position"), this);
    auto *posv = new QVBoxLayout(position);
    posv->addWidget(MakeRadio(kPicLeft, QStringLiteral("Left side")));
    posv->addWidget(MakeRadio(kPicRight, QStringLiteral("Right side")));
    posv->addWidget(MakeRadio(kPicWithin, QStringLiteral("Within the text *")));
    auto *shrink = new QGroupBox(QStringLiteral("Shrink Large Pictures"), this);
    auto *sv = new QVBoxLayout(shrink);
    sv->addWidget(MakeRadio(kShrinkMax, QStringLiteral("To maximum picture height")));
    sv->addWidget(MakeRadio(kShrinkBox, QStringLiteral("To height of box (if smaller)")));
    auto *mid = new QHBoxLayout;
    mid->addWidget(position);
    mid->addWidget(shrink);
    layout->addLayout(mid);
    layout->addLayout(labelled(this, QStringLiteral("Maximum Picture Height:"), MakeMeasure(kPicMaxHeight)));
    layout->addWidget(MakeCheck(kPicStretch, QStringLiteral("Enlarge small pictures to same height")));
    layout->addWidget(MakeCheck(kPicWrap, QStringLiteral("Wrap text round picture (side layout only)")));
    layout->addWidget(MakeCheck(kPicFrame, QStringLiteral("Border round picture")));

    auto *margins = new QGroupBox(QStringLiteral("Picture Margins"), this);
    auto *mg = new QGridLayout(margins);
    mg->addWidget(new QLabel(QStringLiteral("Top ........"), margins), 0, 0);
    mg->addWidget(MakeMeasure(kPicMarginT), 0, 1);
    mg->addWidget(new QLabel(QStringLiteral("Left ........"), margins), 0, 2);
    mg->addWidget(MakeMeasure(kPicMarginL), 0, 3);
    mg->addWidget(new QLabel(QStringLiteral("Bottom ........"), margins), 1, 0);
    mg->addWidget(MakeMeasure(kPicMarginB), 1, 1);
    mg->addWidget(new QLabel(QStringLiteral("Right ........"), margins), 1, 2);
    mg->addWidget(MakeMeasure(kPicMarginR), 1, 3);
    mg->addWidget(MakeCheck(kPicMarginsMidOnly, QStringLiteral("Only use picture margins when displaying pictures "
                                                                "'within the text'")),
                  2, 0, 1, 4);
    layout->addWidget(margins);
    layout->addLayout(labelled(this, QStringLiteral("Enlarge gaps to:"), MakeMeasure(kPicMinSliver)));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(
        new QLabel(QStringLiteral("* Exact position will depend on the text template (see the Text tab)"), this));
    bottom->addStretch(1);
    bottom->addWidget(MakeButton(kPicRestore, QStringLiteral("Restore Defaults")));
    layout->addStretch(1);
    layout->addLayout(bottom);

    connect(Ctl<QPushButton>(kSilhouettes), &QPushButton::clicked, this, [this] {
        CPrefsSilhouetteDlg dlg(this);
        if (AppExecDialog(&dlg) == QDialog::Accepted && Sheet()->Sink())
            Sheet()->Sink()->OnPicturesChanged();
    });
    connect(Ctl<QPushButton>(kPicRestore), &QPushButton::clicked, this, [this] {
        Work().SetDefaults(6);
        Load();
        UpdateState();
        SetModified();
    });
    // The combo settles before its text is looked at.
    connect(Ctl<QComboBox>(kPicIndex), &QComboBox::editTextChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { UpdateState(); }); });
}

void CTreePagePics::InitPage()
{
    QComboBox *index = Ctl<QComboBox>(kPicIndex);
    const QSignalBlocker block(index);
    index->addItems({QStringLiteral("None"), QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd"),
                     QStringLiteral("4th"), QStringLiteral("5th"), QStringLiteral("6th"), QStringLiteral("7th"),
                     QStringLiteral("8th"), QStringLiteral("9th"), QStringLiteral("10th")});
    CTreeOptsPage::InitPage();
}

void CTreePagePics::UpdateState()
{
    const QString text = Ctl<QComboBox>(kPicIndex)->currentText().trimmed();
    Ctl<QWidget>(kPicOle)->setEnabled(text.compare(QLatin1String("None"), Qt::CaseInsensitive) != 0);
}

bool CTreePagePics::Exchange(bool save)
{
    CTreeOpts &o = Work();
    DdxCheck(save, kPicStretch, o.pictureStretchToFit);
    DdxCheck(save, kPicAnc, o.pictureAncestors);
    DdxCheck(save, kPicDesc, o.pictureDescendants);
    DdxCheck(save, kPicSpouse, o.pictureSpouses);
    DdxCheck(save, kPicRemarriage, o.pictureDuplicates);
    DdxCheck(save, kPicProxy, o.pictureProxies);
    DdxCheck(save, kPicSilhouette, o.pictureSilhouette);
    DdxCheck(save, kPicOle, o.pictureIncludeOle);
    DdxCheck(save, kPicWrap, o.picWrap);
    DdxCheck(save, kPicFrame, o.picFrame);
    DdxCheck(save, kPicMarginsMidOnly, o.pictureMarginsMidOnly);
    DdxMeasure(save, kPicMaxHeight, o.dims[kDimMaxPicHeight]);
    // "Dim pic margin B" holds the left margin and "Dim pic margin L" the bottom one.
    DdxMeasure(save, kPicMarginT, o.dims[kDimPicMargin1]);
    DdxMeasure(save, kPicMarginL, o.dims[kDimPicMargin2]);
    DdxMeasure(save, kPicMarginB, o.dims[kDimPicMargin3]);
    DdxMeasure(save, kPicMarginR, o.dims[kDimPicMargin4]);
    DdxMeasure(save, kPicMinSliver, o.dims[kDimPicMinSliver]);
    for (int position : {kDimPicMargin1, kDimPicMargin2, kDimPicMargin3, kDimPicMargin4, kDimPicMinSliver})
        o.dims[size_t(position)] = std::max(o.dims[size_t(position)], 0);
    QComboBox *index = Ctl<QComboBox>(kPicIndex);
    if (save) {
        const QString text = index->currentText().trimmed();
        if (text.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0) {
            o.pictureIndex = 0;
        } else {
            int digits = 0;
            while (digits < text.size() && text.at(digits).isDigit())
                ++digits;
            o.pictureIndex = std::max(text.left(digits).toInt(), 0);
        }
        o.pictureLayout = Checked(kPicLeft) ? 0 : Checked(kPicRight) ? 1 : 2;
        o.useBoxHeight = Checked(kShrinkBox);
        if (o.useBoxHeight && o.pictureLayout == 2) {
            UtMessageBox(this,
                         QStringLiteral("You can only shrink large pictures to the height of a box if you are "
                                        "displaying pictures to the left or right of the text."),
                         QString(), kMbOk | kMbIconWarning);
            return false;
        }
    } else {
        index->setEditText(o.pictureIndex > 0 ? QString::number(o.pictureIndex) : QStringLiteral("None"));
        if (o.pictureLayout >= 0 && o.pictureLayout <= 2)
            SetChecked(o.pictureLayout == 0 ? kPicLeft : o.pictureLayout == 1 ? kPicRight : kPicWithin, true);
        SetChecked(o.useBoxHeight ? kShrinkBox : kShrinkMax, true);
    }
    return true;
}

bool CTreePagePics::ApplyPage()
{
    if (!Exchange(true))
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    SetModified(false);
    CTreeOptsDlg *sheet = Sheet();
    sheet->Applied().CopySection(Work(), 6);
    sheet->Applied().CopySection(Work(), 10);
    sheet->SaveRememberedDefaults(false);
    sheet->Target()->CopySection(Work(), 6);
    sheet->Target()->CopySection(Work(), 10);
    if (sheet->Sink())
        sheet->Sink()->RefreshDiagram(true, false);
    QGuiApplication::restoreOverrideCursor();
    return true;
}

// ---------------------------------------------------------------------------
// Print

namespace {
enum : int {
    kPortrait = 1202, kLandscape = 1203, kBlackWhite = 1204, kPrintBackground = 1168, kNeverButtons = 1169,
    kPrinterThickness = 1170, kDotted = 1703, kMarginTop = 1118, kMarginLeft = 1051, kMarginBottom = 1119,
    kMarginRight = 1052, kOriginY = 1115, kOriginX = 1114, kPrintRestore = 1010, kDottedLabel = 2001,
};

const char *const kDottedNames[] = {"Solid Line", "Very Short Dots", "Short Dots", "Normal", "Long Dots",
                                    "Very Long Dots"};

// Tells the page when the dotted-line field loses the focus.
class FocusOutWatcher : public QObject
{
public:
    FocusOutWatcher(QObject *parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_fn();
        return false;
    }

private:
    std::function<void()> m_fn;
};
} // namespace

bool CTreePagePrint::EngineerMode()
{
    return g_engineerMode;
}

int CTreePagePrint::AtomLength()
{
    return g_atomLength;
}

QString CTreePagePrint::DottedLineText(int code, int checkBoundaries)
{
    QString text = code < 0   ? QStringLiteral("None")
                   : code < 6 ? QString::fromLatin1(kDottedNames[code])
                   : code < 10 ? QString::number(code)
                               : QStringLiteral("DDA");
    if (checkBoundaries == 0)
        text += QStringLiteral(",NLC");
    return text;
}

void CTreePagePrint::ParseDottedLine(const QString &text, int *code, int *checkBoundaries)
{
    const int comma = text.indexOf(QLatin1Char(','));
    const QString style = (comma < 0 ? text : text.left(comma)).trimmed();
    const QString option = comma < 0 ? QString() : text.mid(comma + 1).trimmed();
    int c = 3;
    if (style.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0) {
        c = -1;
    } else if (style.compare(QLatin1String("DDA"), Qt::CaseInsensitive) == 0) {
        c = 10;
    } else if (!style.isEmpty() && style.front().isDigit()) {
        int digits = 0;
        while (digits < style.size() && style.at(digits).isDigit() && digits < 9)
            ++digits;
        c = std::min(style.left(digits).toInt(), 10);
    } else {
        for (int i = 0; i < 6; ++i)
            if (style.compare(QLatin1String(kDottedNames[i]), Qt::CaseInsensitive) == 0)
                c = i;
    }
    *code = c;
    *checkBoundaries = option.compare(QLatin1String("NLC"), Qt::CaseInsensitive) == 0 ? 0 : 1;
}

int CTreePagePrint::WrapOrigin(int value, int size)
{
    if (size <= 0)
        return value;
    if (value >= size)
        return value % size;
    if (value < 0) {
        // A whole number of pages back is the page's own origin, not one past its end.
        const int back = int((-qint64(value)) % size);
        return back == 0 ? 0 : size - back;
    }
    return value;
}

CTreePagePrint::CTreePagePrint(CTreeOptsDlg *sheet) : CTreeOptsPage(sheet, CTreeOptsDlg::kPagePrint)
{
    auto *layout = new QVBoxLayout(this);
    auto *orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    orientation->setObjectName(QStringLiteral("orientationGroup"));
    auto *ov = new QHBoxLayout(orientation);
    ov->addWidget(MakeRadio(kPortrait, QStringLiteral("Portrait")));
    ov->addWidget(MakeRadio(kLandscape, QStringLiteral("Landscape")));
    ov->addStretch(1);
    layout->addWidget(orientation);
    layout->addWidget(
        MakeCheck(kBlackWhite, QStringLiteral("Print tree lines, boxes and text in black-and-white only")));
    layout->addWidget(MakeCheck(kPrintBackground, QStringLiteral("Print background")));
    layout->addWidget(MakeCheck(kNeverButtons, QStringLiteral("Never print expansion buttons")));
    layout->addWidget(
        MakeCheck(kPrinterThickness, QStringLiteral("Use printer default thickness for thin dotted lines")));
    auto *dotted = new QHBoxLayout;
    dotted->addWidget(MakeLabel(kDottedLabel, QStringLiteral("Dotted Line Printing:")));
    QComboBox *field = MakeCombo(kDotted, true);
    field->setMinimumWidth(160);
    dotted->addWidget(field);
    dotted->addStretch(1);
    layout->addLayout(dotted);
    auto *margins = new QGroupBox(QStringLiteral("Print Margins"), this);
    margins->setObjectName(QStringLiteral("marginsGroup"));
    auto *mg = new QGridLayout(margins);
    mg->addWidget(new QLabel(QStringLiteral("Top:"), margins), 0, 0);
    mg->addWidget(MakeMeasure(kMarginTop), 0, 1);
    mg->addWidget(new QLabel(QStringLiteral("Left:"), margins), 0, 2);
    mg->addWidget(MakeMeasure(kMarginLeft), 0, 3);
    mg->addWidget(new QLabel(QStringLiteral("Bottom:"), margins), 1, 0);
    mg->addWidget(MakeMeasure(kMarginBottom), 1, 1);
    mg->addWidget(new QLabel(QStringLiteral("Right:"), margins), 1, 2);
    mg->addWidget(MakeMeasure(kMarginRight), 1, 3);
    layout->addWidget(margins);
    auto *position = new QGroupBox(QStringLiteral("Position on Page (in diagram units)"), this);
    position->setObjectName(QStringLiteral("positionGroup"));
    auto *pg = new QGridLayout(position);
    pg->addWidget(new QLabel(QStringLiteral("Top:"), position), 0, 0);
    auto *y = new QLineEdit(position);
    y->setMaximumWidth(110);
    y->setObjectName(QString::number(kOriginY));
    pg->addWidget(y, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("Left:"), position), 0, 2);
    auto *x = new QLineEdit(position);
    x->setMaximumWidth(110);
    x->setObjectName(QString::number(kOriginX));
    pg->addWidget(x, 0, 3);
    layout->addWidget(position);
    layout->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(MakeButton(kPrintRestore, QStringLiteral("Restore Defaults")));
    layout->addLayout(bottom);

    for (QLineEdit *origin : {x, y}) {
        connect(origin, &QLineEdit::textEdited, this, [this] { Changed(); });
        connect(origin, &QLineEdit::editingFinished, this, [this] {
            bool ok = false;
            const int ox = Ctl<QLineEdit>(kOriginX)->text().trimmed().toInt(&ok);
            if (ok)
                Work().pageXOrigin = ox;
            const int oy = Ctl<QLineEdit>(kOriginY)->text().trimmed().toInt(&ok);
            if (ok)
                Work().pageYOrigin = oy;
            WrapOrigins();
        });
    }
    field->installEventFilter(new FocusOutWatcher(this, [this] { OnDottedLineLeft(); }));
    connect(Ctl<QPushButton>(kPrintRestore), &QPushButton::clicked, this, [this] {
        CTreeOpts &o = Work();
        const int ox = o.pageXOrigin, oy = o.pageYOrigin;
        o.SetDefaults(3);
        o.pageXOrigin = ox;
        o.pageYOrigin = oy;
        Load();
        SetModified();
    });
}

void CTreePagePrint::InitPage()
{
    QComboBox *field = Ctl<QComboBox>(kDotted);
    {
        const QSignalBlocker block(field);
        for (const char *name : kDottedNames)
            field->addItem(QString::fromLatin1(name));
    }
    CTreeOptsPage::InitPage();
    CTreeOptsDlg *sheet = Sheet();
    if (sheet->chartPageMode) {
        for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->hide();
        for (int id : {kPrintRestore, kBlackWhite, kPrintBackground, kNeverButtons, kPrinterThickness, kDotted,
                       kDottedLabel})
            Ctl<QWidget>(id)->show();
    }
    if (sheet->reducedPages) {
        Ctl<QWidget>(kBlackWhite)->setEnabled(false);
        Ctl<QWidget>(kNeverButtons)->setEnabled(false);
    }
}

void CTreePagePrint::WrapOrigins()
{
    CTreeOpts &o = Work();
    o.pageXOrigin = WrapOrigin(o.pageXOrigin, Sheet()->pageWidth);
    o.pageYOrigin = WrapOrigin(o.pageYOrigin, Sheet()->pageHeight);
    Ctl<QLineEdit>(kOriginX)->setText(QString::number(o.pageXOrigin));
    Ctl<QLineEdit>(kOriginY)->setText(QString::number(o.pageYOrigin));
}

void CTreePagePrint::OnDottedLineLeft()
{
    QComboBox *field = Ctl<QComboBox>(kDotted);
    const QString text = field->currentText().trimmed();
    if (text.compare(QLatin1String("tinkerer=up"), Qt::CaseInsensitive) == 0) {
        g_engineerMode = true;
        UtMessageBox(this, QStringLiteral("Engineer Mode Set On"));
    } else if (text.compare(QLatin1String("tinkerer=nil"), Qt::CaseInsensitive) == 0) {
        g_engineerMode = false;
        UtMessageBox(this, QStringLiteral("Engineer Mode Set Off"));
    } else if (g_engineerMode && text.startsWith(QLatin1String("atomlength="), Qt::CaseInsensitive)) {
        const QString rest = text.mid(11);
        if (!rest.startsWith(QLatin1Char('?'))) {
            int digits = 0;
            while (digits < rest.size() && (rest.at(digits).isDigit() || (digits == 0 && rest.at(0) == '-')))
                ++digits;
            g_atomLength = rest.left(digits).toInt();
        }
        UtMessageBox(this, QStringLiteral("Atom Length = %1").arg(g_atomLength));
    }
    CTreeOpts &o = Work();
    ParseDottedLine(field->currentText(), &o.dottedLine, &o.checkPrinterPageBoundaries);
    const QSignalBlocker block(field);
    field->setEditText(DottedLineText(o.dottedLine, o.checkPrinterPageBoundaries));
}

void CTreePagePrint::SetBackgroundCheck()
{
    if (IsShown())
        SetChecked(kPrintBackground, Work().printBackground != 0);
}

bool CTreePagePrint::Exchange(bool save)
{
    CTreeOpts &o = Work();
    QComboBox *field = Ctl<QComboBox>(kDotted);
    if (save) {
        ParseDottedLine(field->currentText(), &o.dottedLine, &o.checkPrinterPageBoundaries);
    } else {
        field->setEditText(DottedLineText(o.dottedLine, o.checkPrinterPageBoundaries));
        WrapOrigins();
        SetChecked(o.printLandscape ? kLandscape : kPortrait, true);
    }
    DdxCheck(save, kBlackWhite, o.printBlackWhite);
    DdxCheck(save, kPrintBackground, o.printBackground);
    DdxCheck(save, kNeverButtons, o.neverPrintExpansionButtons);
    DdxCheck(save, kPrinterThickness, o.printerDefaultLineThickness);
    if (save) {
        bool ok = false;
        const int x = Ctl<QLineEdit>(kOriginX)->text().trimmed().toInt(&ok);
        if (ok)
            o.pageXOrigin = x;
        const int y = Ctl<QLineEdit>(kOriginY)->text().trimmed().toInt(&ok);
        if (ok)
            o.pageYOrigin = y;
    }
    DdxMeasure(save, kMarginTop, o.marginTop);
    DdxMeasure(save, kMarginLeft, o.marginLeft);
    DdxMeasure(save, kMarginBottom, o.marginBottom);
    DdxMeasure(save, kMarginRight, o.marginRight);
    if (save) {
        WrapOrigins();
        o.printLandscape = Checked(kLandscape) ? 1 : 0;
    }
    return true;
}

bool CTreePagePrint::ApplyPage()
{
    if (!Exchange(true))
        return false;
    CTreeOptsDlg *sheet = Sheet();
    sheet->Target()->CopySection(Work(), 3);
    sheet->Applied().CopySection(Work(), 3);
    sheet->SaveRememberedDefaults(false);
    if (sheet->Sink())
        sheet->Sink()->RefreshDiagram(true, false);
    SetModified(false);
    return true;
}

// ---------------------------------------------------------------------------
// Proxies

namespace {
enum : int {
    kProxyNever = 2010, kProxyIf = 2012, kProxyAlways = 2011, kIfOffset = 1737, kIfOffsetAmt = 2016, kIfSib = 1738,
    kIfSibOffset = 1739, kIfSibOffsetAmt = 2017, kIfWrongOrder = 1740, kExpBranch = 1998, kSpouseProxies = 1999,
    kSpouseProxiesLabel = 2019, kSpouseNote = 2020, kProxyRestore = 1010,
};
} // namespace

CTreePageProxy::CTreePageProxy(CTreeOptsDlg *sheet) : CTreeOptsPage(sheet, CTreeOptsDlg::kPageProxy)
{
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Proxy boxes only appear in 'All Relatives' trees.  They are copies of "
                                            "ancestors' boxes that are used to show the ancestor in the context of "
                                            "the ancestor's own parents' family.  They are most useful if the "
                                            "ancestor has siblings, or if the ancestor's parents' boxes are "
                                            "significantly offset in the diagram."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(MakeRadio(kProxyNever, QStringLiteral("Never show proxy boxes")));
    layout->addWidget(MakeRadio(kProxyIf, QStringLiteral("Show proxy boxes if any of these conditions apply:")));
    auto *conditions = new QGridLayout;
    conditions->setColumnMinimumWidth(0, 20);
    conditions->addWidget(MakeCheck(kIfOffset, QStringLiteral("Offset is greater than:")), 0, 1);
    conditions->addWidget(MakeMeasure(kIfOffsetAmt), 0, 2);
    conditions->addWidget(MakeCheck(kIfSib, QStringLiteral("Ancestor has one or more siblings")), 1, 1);
    conditions->addWidget(MakeCheck(kIfSibOffset, QStringLiteral("...and offset is greater than:")), 2, 1);
    conditions->addWidget(MakeMeasure(kIfSibOffsetAmt), 2, 2);
    conditions->addWidget(MakeCheck(kIfWrongOrder, QStringLiteral("Ancestor is not displayed in correct sibling "
                                                                  "order")),
                          3, 1, 1, 2);
    layout->addLayout(conditions);
    layout->addWidget(MakeRadio(kProxyAlways, QStringLiteral("Always show proxy boxes")));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("When expanding an 'All Relatives'  branch:"), this), 0, 0);
    grid->addWidget(MakeCombo(kExpBranch, false,
                              {QStringLiteral("Never show proxy boxes"), QStringLiteral("Show if ancestor has siblings"),
                               QStringLiteral("Always show proxy boxes")}),
                    0, 1);
    grid->addWidget(MakeLabel(kSpouseProxiesLabel, QStringLiteral("When displaying proxy boxes:*")), 1, 0);
    grid->addWidget(MakeCombo(kSpouseProxies, false,
                              {QStringLiteral("Do not show spouse proxy boxes"),
                               QStringLiteral("Ancestral spouse only"), QStringLiteral("Show spouse proxy boxes")}),
                    1, 1);
    grid->addWidget(MakeLabel(kSpouseNote, QStringLiteral("* Subject to Spouse Display Options")), 2, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(MakeButton(kProxyRestore, QStringLiteral("&Restore Defaults")));
    layout->addLayout(bottom);
    connect(Ctl<QPushButton>(kProxyRestore), &QPushButton::clicked, this, [this] {
        Work().SetDefaults(9);
        Load();
        Changed();
    });
}

bool CTreePageProxy::Exchange(bool save)
{
    CTreeOpts &o = Work();
    auto comboValue = [this](int id) {
        const int i = Ctl<QComboBox>(id)->currentIndex();
        return i == 1 || i == 2 ? i : 0;
    };
    if (save) {
        o.proxyBoxes = Checked(kProxyNever) ? 0 : Checked(kProxyIf) ? 1 : 2;
        o.proxyIfExpBranch = comboValue(kExpBranch);
        o.proxySpouseBoxes = comboValue(kSpouseProxies);
    } else {
        SetChecked(o.proxyBoxes == 0 ? kProxyNever : o.proxyBoxes == 1 ? kProxyIf : kProxyAlways, true);
        DdxComboIndex(false, kExpBranch, o.proxyIfExpBranch);
        DdxComboIndex(false, kSpouseProxies, o.proxySpouseBoxes);
    }
    DdxCheck(save, kIfOffset, o.proxyIfOffset);
    DdxCheck(save, kIfSib, o.proxyIfSib);
    DdxCheck(save, kIfSibOffset, o.proxyIfSibAndOffset);
    DdxCheck(save, kIfWrongOrder, o.proxyIfWrongSibOrder);
    DdxMeasure(save, kIfOffsetAmt, o.proxyIfOffsetAmt);
    DdxMeasure(save, kIfSibOffsetAmt, o.proxyIfSibAndOffsetAmt);
    return true;
}

void CTreePageProxy::UpdateState()
{
    const bool conditional = Checked(kProxyIf);
    for (int id : {kIfOffset, kIfSib, kIfWrongOrder})
        Ctl<QWidget>(id)->setEnabled(conditional);
    Ctl<QWidget>(kIfSibOffset)->setEnabled(conditional && Checked(kIfSib));
    Ctl<QWidget>(kIfOffsetAmt)->setEnabled(conditional && Checked(kIfOffset));
    Ctl<QWidget>(kIfSibOffsetAmt)->setEnabled(conditional && Checked(kIfSib) && Checked(kIfSibOffset));
    const bool spouses = !(Checked(kProxyNever) && Ctl<QComboBox>(kExpBranch)->currentIndex() == 0);
    for (int id : {kSpouseProxies, kSpouseProxiesLabel, kSpouseNote})
        Ctl<QWidget>(id)->setEnabled(spouses);
}

bool CTreePageProxy::ApplyPage()
{
    if (!Exchange(true))
        return false;
    CTreeOptsDlg *sheet = Sheet();
    sheet->Target()->CopySection(Work(), 9);
    sheet->Applied().CopySection(Work(), 9);
    sheet->SaveRememberedDefaults(false);
    if (sheet->rebuildNeeded && sheet->Sink())
        sheet->Sink()->RebuildDiagram(false);
    SetModified(false);
    return true;
}

// ---------------------------------------------------------------------------
// Dimensions

namespace {
const struct { int id, position; const char *label; } kDimFields[] = {
    {114, kDimMinBoxWidth, "Minimum box width"},
    {121, kDimMinBoxHeight, "Minimum box height"},
    {116, kDimMaxBoxWidth, "Maximum box width"},
    {117, kDimStdBoxWidth, "Standard box width"},
    {118, kDimStdBoxHeight, "Standard box height"},
    {119, kDimMarrLineOff, "Offset from box top to marriage lines"},
    {120, kDimMarrLineGap, "Gap between marriage lines"},
    {103, kDimSpouseGap, "Between spouses (minimum)"},
    {104, kDimSibGap, "Between siblings (minimum)"},
    {105, kDimDescGap, "Between other descendants (minimum)"},
    {106, kDimAncGap, "Between other ancestors (minimum)"},
    {111, kDimSubtreeGap, "Between sub-trees (minimum)"},
    {112, kDimOtherSpouseGap, "Additional offset for 'outer' spouses"},
    {124, kDimSpouseGapGap, "'Outer' spouse marriage line break"},
};
enum : int { kExcPics = 3037, kMoreDims = 1011, kAdvanced = 1012, kDimRestore = 1010 };
} // namespace

CTreePageDim::CTreePageDim(CTreeOptsDlg *sheet) : CTreeOptsPage(sheet, CTreeOptsDlg::kPageDim)
{
    auto *layout = new QVBoxLayout(this);
    auto *boxes = new QGroupBox(QStringLiteral("Box Sizes"), this);
    boxes->setObjectName(QStringLiteral("2435"));
    auto *bg = new QGridLayout(boxes);
    auto *gaps = new QGroupBox(QStringLiteral("Gaps"), this);
    gaps->setObjectName(QStringLiteral("2436"));
    auto *gg = new QGridLayout(gaps);
    int r = 0;
    for (const auto &f : kDimFields) {
        const bool gap = f.position == kDimSpouseGap || f.position == kDimSibGap || f.position == kDimDescGap ||
                         f.position == kDimAncGap || f.position == kDimSubtreeGap ||
                         f.position == kDimOtherSpouseGap || f.position == kDimSpouseGapGap;
        QGridLayout *grid = gap ? gg : bg;
        const int row = gap ? r - 7 : r;
        grid->addWidget(new QLabel(QString::fromUtf8(f.label) + QStringLiteral(" ........"), this), row, 0);
        grid->addWidget(MakeMeasure(f.id), row, 1);
        if (f.position == kDimMaxBoxWidth)
            grid->addWidget(MakeCheck(kExcPics, QStringLiteral("excludes pictures")), row, 2);
        ++r;
    }
    auto *columns = new QHBoxLayout;
    columns->addWidget(boxes);
    columns->addWidget(gaps);
    layout->addLayout(columns);
    auto *note = new QLabel(QStringLiteral("Dimensions are labelled vertical or horizontal as for top-down "
                                           "orientation, but apply to all orientations."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(MakeButton(kMoreDims, QStringLiteral("&More Dimensions...")));
    buttons->addWidget(MakeButton(kAdvanced, QStringLiteral("&Advanced...")));
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(kDimRestore, QStringLiteral("&Restore Defaults")));
    layout->addLayout(buttons);
    connect(Ctl<QPushButton>(kAdvanced), &QPushButton::clicked, this, [this] { OnAdvanced(); });
    connect(Ctl<QPushButton>(kMoreDims), &QPushButton::clicked, this, [this] {
        // The dialog works on the working copy: the page's fields go in first.
        if (!Exchange(true))
            return;
        CMoreDimsDlg dlg(Sheet(), this);
        if (dlg.Run()) {
            Load();
            SetModified();
            m_dirty = true;
        }
    });
    connect(Ctl<QPushButton>(kDimRestore), &QPushButton::clicked, this, [this] {
        Work().SetDefaults(10);
        Load();
        SetModified();
        m_dirty = true;
    });
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    connect(Ctl<QCheckBox>(kExcPics), &QCheckBox::clicked, this, [this] { m_dirty = true; });
}

void CTreePageDim::InitPage()
{
    CTreeOptsPage::InitPage();
    m_dirty = false;
}

bool CTreePageDim::Exchange(bool save)
{
    CTreeOpts &o = Work();
    for (const auto &f : kDimFields)
        DdxMeasure(save, f.id, o.dims[size_t(f.position)]);
    DdxCheck(save, kExcPics, o.dimsExcPics);
    return true;
}

bool CTreePageDim::ValidateSizes(bool showMessage)
{
    if (!IsShown())
        return true;
    const auto &d = Work().dims;
    QString message;
    if (d[kDimMinBoxWidth] < 1 || d[kDimMinBoxHeight] < 1 || d[kDimMaxBoxWidth] < 1 || d[kDimStdBoxWidth] < 1 ||
        d[kDimStdBoxHeight] < 1)
        message = QStringLiteral("Box sizes (min/max/std) may not be 0");
    else if (d[kDimMaxBoxWidth] < d[kDimMinBoxWidth])
        message = QStringLiteral("Maximum box width must not be smaller than minimum box width");
    else if (d[kDimStdBoxWidth] < d[kDimMinBoxWidth] || d[kDimStdBoxHeight] < d[kDimMinBoxHeight])
        message = QStringLiteral("Standard box height and width must not be smaller than the minimum box size");
    if (message.isEmpty())
        return true;
    if (showMessage) {
        Sheet()->Tabs()->setCurrentWidget(this);
        UtMessageBox(this, message, QString(), kMbOk | kMbIconWarning);
    }
    return false;
}

void CTreePageDim::OnAdvanced()
{
    CRelTreeView *window = Sheet()->Window();
    CAdvancedFeaturesDlg dlg(window, this);
    if (m_pendingDpi > 0) {
        dlg.granularity = m_pendingDpi;
        dlg.warn = m_pendingWarn;
    } else {
        dlg.granularity = window ? window->LogicalDpi() : (Prefs::dgmLogicalDpi > 0 ? Prefs::dgmLogicalDpi : 300);
        dlg.warn = Prefs::dgmLogicalDpiWarn;
    }
    if (!dlg.Run())
        return;
    m_pendingDpi = dlg.granularity;
    m_pendingWarn = dlg.warn;
    SetModified();
    m_dirty = true;
}

bool CTreePageDim::NeedsRebuild() const
{
    if (!IsShown() || !m_dirty)
        return false;
    if (m_pendingDpi > 0) {
        CRelTreeView *window = Sheet()->Window();
        if (!window || window->LogicalDpi() != m_pendingDpi)
            return true;
    }
    const auto &w = Sheet()->Working().dims;
    const auto &a = Sheet()->Applied().dims;
    for (int p : {kDimMinBoxGap, kDimButtonDiam, kDimAlignGapAbove, kDimAlignGapBelow, kDimUnalignGapAbove,
                  kDimUnalignGapBelow})
        if (w[size_t(p)] != a[size_t(p)])
            return true;
    return false;
}

bool CTreePageDim::ApplyPage()
{
    if (!Exchange(true))
        return false;
    CTreeOptsDlg *sheet = Sheet();
    SetModified(false);
    sheet->Applied().CopySection(Work(), 10);
    sheet->SaveRememberedDefaults(false);
    sheet->Target()->CopySection(Work(), 10);
    if (m_pendingDpi > 0) {
        Prefs::dgmLogicalDpi = m_pendingDpi;
        Prefs::dgmLogicalDpiWarn = m_pendingWarn;
        if (CRelTreeView *window = sheet->Window())
            window->SetLogicalDpi(m_pendingDpi);
        m_pendingDpi = -1;
    }
    if (m_dirty && sheet->Sink()) {
        if (sheet->rebuildNeeded)
            sheet->Sink()->RebuildDiagram(false);
        else
            sheet->Sink()->RefreshDiagram(true, false);
    }
    m_dirty = false;
    return true;
}
