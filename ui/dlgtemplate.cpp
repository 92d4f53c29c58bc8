#include "ui/dlgtemplate.h"

#include "core/ui/utdraw.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

QHash<QString, CDlgTemplate::ClassFactory> &factories()
{
    static QHash<QString, CDlgTemplate::ClassFactory> map;
    return map;
}

constexpr quint32 kBsTypeMask = 0x0F;
constexpr quint32 kEsMultiline = 0x0004;
constexpr quint32 kCbsDropDown = 0x0002;
constexpr quint32 kSbsVert = 0x0001;

QWidget *createAtom(QWidget *parent, const CDlgItemTemplate &item)
{
    switch (item.atom) {
    case DlgAtomButton:
        switch (item.style & kBsTypeMask) {
        case 2: case 3: case 5: case 6:
            return new QCheckBox(item.text, parent);
        case 4: case 9:
            return new QRadioButton(item.text, parent);
        case 7:
            return new QGroupBox(item.text, parent);
        default:
            return new QPushButton(item.text, parent);
        }
    case DlgAtomEdit:
        if (item.style & kEsMultiline) {
            auto *edit = new QPlainTextEdit(parent);
            edit->setPlainText(item.text);
            return edit;
        }
        return new QLineEdit(item.text, parent);
    case DlgAtomStatic:
        return new QLabel(item.text, parent);
    case DlgAtomListBox:
        return new QListWidget(parent);
    case DlgAtomScrollBar:
        return new QScrollBar((item.style & kSbsVert) ? Qt::Vertical : Qt::Horizontal, parent);
    case DlgAtomComboBox: {
        auto *combo = new QComboBox(parent);
        combo->setEditable((item.style & 0x3) == kCbsDropDown);
        return combo;
    }
    default:
        return nullptr;
    }
}

QString atomClassName(int atom)
{
    switch (atom) {
    case DlgAtomButton: return QStringLiteral("Button");
    case DlgAtomEdit: return QStringLiteral("Edit");
    case DlgAtomStatic: return QStringLiteral("Static");
    case DlgAtomListBox: return QStringLiteral("ListBox");
    case DlgAtomScrollBar: return QStringLiteral("ScrollBar");
    case DlgAtomComboBox: return QStringLiteral("ComboBox");
    default: return QString();
    }
}

void applyFrame(QWidget *w, bool clientEdge, bool border)
{
    w->setProperty("clientEdge", clientEdge);
    w->setProperty("border", border);
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        line->setFrame(clientEdge || border);
    } else if (auto *frame = qobject_cast<QFrame *>(w)) {
        if (clientEdge)
            frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        else if (border)
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        else
            frame->setFrameStyle(QFrame::NoFrame);
    }
}

} // namespace

CDlgTemplate::CDlgTemplate(const CDlgTemplateData &data, const QFont *font) : m_data(data)
{
    if (font) {
        computeUnits(*font);
        return;
    }
    QFont own;
    if (m_data.style & kDsSetFont) {
        own = QFont(m_data.face);
        own.setPointSize(m_data.pointSize > 0 ? m_data.pointSize : 10);
    } else {
        own = QFont(QStringLiteral("System"));
        own.setPointSize(10);
    }
    own.setWeight(QFont::Bold);
    computeUnits(own);
}

void CDlgTemplate::computeUnits(const QFont &font)
{
    m_unitsFont = font;
    const QFontMetrics metrics(font);
    m_unitY = metrics.height();
    if (QFontInfo(font).fixedPitch()) {
        m_unitX = UtAverageCharWidth(metrics);
    } else {
        const int w = metrics.horizontalAdvance(
            QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        m_unitX = (w + 26) / 52;
    }
}

QRect CDlgTemplate::GetDialogRect() const
{
    return QRect(m_data.x * m_unitX / 4, m_data.y * m_unitY / 8, m_data.cx * m_unitX / 4,
                 m_data.cy * m_unitY / 8);
}

QRect CDlgTemplate::ItemRect(const CDlgItemTemplate &item) const
{
    return QRect(item.x * m_unitX / 4, item.y * m_unitY / 8, item.cx * m_unitX / 4, item.cy * m_unitY / 8);
}

void CDlgTemplate::RegisterClass(const QString &name, ClassFactory factory)
{
    factories().insert(name.toLower(), std::move(factory));
}

void CDlgTemplate::UnregisterClass(const QString &name)
{
    factories().remove(name.toLower());
}

bool CDlgTemplate::CreateChildren(QWidget *parent, const QFont *font, bool removeBorder)
{
    if (!parent)
        return false;
    for (const CDlgItemTemplate &item : m_data.items) {
        const QString cls = item.atom != DlgAtomNone ? atomClassName(item.atom) : item.className;
        QWidget *w = nullptr;
        if (item.atom != DlgAtomNone) {
            w = createAtom(parent, item);
        } else {
            auto it = factories().constFind(item.className.toLower());
            if (it != factories().constEnd())
                w = (*it)(parent, item);
            else if (item.className.compare(QLatin1String("SysListView32"), Qt::CaseInsensitive) == 0)
                w = new QTreeWidget(parent);
        }
        if (!w)
            return false;
        const bool clientEdge = (item.atom != DlgAtomNone && item.atom != DlgAtomButton && item.atom != DlgAtomStatic)
                                || cls.compare(QLatin1String("SysListView32"), Qt::CaseInsensitive) == 0;
        quint32 style = item.style;
        if (removeBorder)
            style &= ~kWsBorder;
        applyFrame(w, clientEdge, (style & kWsBorder) != 0);
        w->setObjectName(QString::number(item.id));
        w->setGeometry(ItemRect(item));
        if (font)
            w->setFont(*font);
        w->show();
    }
    return true;
}
