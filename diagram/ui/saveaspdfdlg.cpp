#include "diagram/ui/saveaspdfdlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "prefs/measure.h"
#include "workspace/workspacehost.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The margin edits: top, left, bottom, right.
constexpr int kMarginIds[4] = {2240, 1250, 1252, 1253};
constexpr const char *kMarginTexts[4] = {"Top Margin:", "Left Margin:", "Bottom Margin:", "Right Margin:"};
} // namespace

CRtSaveAsPdfDlg::CRtSaveAsPdfDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("643"));
    setWindowTitle(QStringLiteral("Save as PDF File"));
    setProperty("templateId", 643);
    auto *layout = new QVBoxLayout(this);
    auto *size = new QGridLayout;
    size->addWidget(new QLabel(QStringLiteral("Diagram Width:"), this), 0, 0);
    m_width = new QLabel(this);
    m_width->setObjectName(QStringLiteral("2473"));
    size->addWidget(m_width, 0, 1);
    size->addWidget(new QLabel(QStringLiteral("Diagram Height:"), this), 1, 0);
    m_height = new QLabel(this);
    m_height->setObjectName(QStringLiteral("2474"));
    size->addWidget(m_height, 1, 1);
    layout->addLayout(size);
    m_layout = new QRadioButton(QStringLiteral("Use Current Page Layout"), this);
    m_layout->setObjectName(QStringLiteral("2465"));
    m_onePage = new QRadioButton(QStringLiteral("Adjust PDF File Page Size so that Diagram fits into One Page (if possible)"), this);
    m_onePage->setObjectName(QStringLiteral("2466"));
    layout->addWidget(m_layout);
    layout->addWidget(m_onePage);
    auto *grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(QString::fromLatin1(kMarginTexts[i]), this);
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QString::number(kMarginIds[i]));
        grid->addWidget(m_labels[i], i / 2, (i % 2) * 2);
        grid->addWidget(m_fields[i], i / 2, (i % 2) * 2 + 1);
        QLineEdit *field = m_fields[i];
        connect(field, &QLineEdit::editingFinished, this, [field] { PrefsDdxOnKillFocus(field); });
    }
    layout->addLayout(grid);
    m_link = new CUTextLink(this);
    m_link->Create(this, true, QRect(0, 0, 10, 10), this);
    m_link->SetText(QStringLiteral("more options for generating PDF files..."));
    // The link fits itself to its text; the layout keeps that size.
    m_link->setFixedSize(m_link->size());
    layout->addWidget(m_link);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRtSaveAsPdfDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_onePage, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
    connect(m_layout, &QRadioButton::clicked, this, [this] {
        UpdateEnabling();
        if (!pdfPrinterPreferred)
            UtMessageBox(this, QStringLiteral("For best results, you are recommended to select \"Lindorel PDF\" as your "
                                              "preferred printer in 'Print Setup' (on the File menu) before using the "
                                              "\"Use Current Page Layout\" option.  If you do not so, the page layout "
                                              "of the PDF file may not exactly match the on-screen layout."));
    });
}

void CRtSaveAsPdfDlg::OnLinkClicked(CUTextLink *link, int, int, int)
{
    if (link != m_link)
        return;
    const QString topic = QString::fromLatin1(kHelpTopic);
    if (showHelp)
        showHelp(topic);
    else if (CWorkspaceHost *host = WorkspaceHost())
        host->ShowHelpTopic(topic);
}

void CRtSaveAsPdfDlg::Prepare()
{
    m_width->setText(FormatMeasure(quint32(std::max(0, diagramWidth))));
    m_height->setText(FormatMeasure(quint32(std::max(0, diagramHeight))));
    m_onePage->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        quint32 value = quint32(std::max(0, margins[i]));
        PrefsDdxMeasure(this, false, kMarginIds[i], value);
    }
    UpdateEnabling();
}

void CRtSaveAsPdfDlg::UpdateEnabling()
{
    const bool on = m_onePage->isChecked();
    for (int i = 0; i < 4; ++i) {
        m_labels[i]->setEnabled(on);
        m_fields[i]->setEnabled(on);
    }
}

void CRtSaveAsPdfDlg::accept()
{
    if (!m_onePage->isChecked()) {
        done(kPageLayout);
        return;
    }
    quint32 read[4] = {};
    for (int i = 0; i < 4; ++i)
        PrefsDdxMeasure(this, true, kMarginIds[i], read[i]);
    for (quint32 value : read)
        if (value > quint32(kMaxMargin)) {
            UtMessageBox(this, QStringLiteral("Margins may not exceed 10 inches (25.4 cms)"));
            return;
        }
    for (int i = 0; i < 4; ++i)
        margins[i] = int(read[i]);
    done(kOnePage);
}

int CRtSaveAsPdfDlg::Ask(QWidget *parent, int width, int height, bool pdfPrinterPreferred, int margins[4])
{
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(QStringLiteral("643"), &answer) || answer.isEmpty())
            return kCancel;
        if (answer.compare(QLatin1String("layout"), Qt::CaseInsensitive) == 0)
            return kPageLayout;
        return answer.compare(QLatin1String("onepage"), Qt::CaseInsensitive) == 0 ? kOnePage : kCancel;
    }
    if (!UtCanShowModalBoxes())
        return kPageLayout;
    CRtSaveAsPdfDlg dlg(parent);
    dlg.diagramWidth = width;
    dlg.diagramHeight = height;
    dlg.pdfPrinterPreferred = pdfPrinterPreferred;
    for (int i = 0; i < 4; ++i)
        dlg.margins[i] = margins[i];
    dlg.Prepare();
    const int result = AppExecDialog(&dlg);
    if (result == kOnePage)
        for (int i = 0; i < 4; ++i)
            margins[i] = dlg.margins[i];
    return result == kOnePage || result == kPageLayout ? result : kCancel;
}
