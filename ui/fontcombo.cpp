#include "ui/fontcombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class FontDelegate : public QStyledItemDelegate
{
public:
    explicit FontDelegate(CUFontCombo *combo) : QStyledItemDelegate(combo), m_combo(combo) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QString family = index.data(Qt::DisplayRole).toString();
        const int data = index.data(Qt::UserRole).toInt();
        if (data & CUFontCombo::kScalableBit)
            p->drawText(QRect(option.rect.left() + 5, option.rect.top() + 4, 15, option.rect.height() - 4),
                        Qt::AlignLeft | Qt::AlignTop, QStringLiteral("T"));
        const QRect textRect = option.rect.adjusted(25, 0, 0, 0);
        if (index.row() == 0)
            p->setFont(m_combo->font());
        else
            p->setFont(m_combo->SampleFont(family));
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, family);
        if (index.row() == 0) {
            p->setPen(Qt::black);
            p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        }
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(CUFontCombo::kSampleHeight);
        const int h = QFontMetrics(f).height() + 4 + (index.row() == 0 ? 1 : 0);
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 25, h);
    }

private:
    CUFontCombo *m_combo; // the delegate's parent
};

} // namespace

CUFontCombo::CUFontCombo(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new FontDelegate(this));
}

QFont CUFontCombo::SampleFont(const QString &family)
{
    auto it = m_fontCache.find(family);
    if (it == m_fontCache.end()) {
        QFont f(family);
        f.setPixelSize(kSampleHeight);
        it = m_fontCache.insert(family, f);
    }
    return *it;
}

void CUFontCombo::Fill(CUFontComboSink *sink)
{
    m_sink = sink;
    m_sinkWatch = sink ? sink->Life().Watch() : CSinkLife::CWatch();
    clear();
    m_fontCache.clear();
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    for (const QString &f : families) {
        if (f.startsWith(QLatin1Char('@')))
            continue; // vertical fonts
        const int data = QFontDatabase::isSmoothlyScalable(f) ? kScalableBit : 0;
        addItem(f, data);
    }
    insertItem(0, QStringLiteral("Automatic"), 0);
    m_filled = true;
    setCurrentIndex(0);
}

int CUFontCombo::SelectFace(const QString &face)
{
    const QString name = face.trimmed();
    if (name.isEmpty()) {
        setCurrentIndex(-1);
        return -1;
    }
    int row = findText(name, Qt::MatchFixedString);
    if (row < 0) {
        row = count() > 0 ? 1 : 0;
        insertItem(row, name, 0);
    }
    setCurrentIndex(row);
    return row;
}

bool CUFontCombo::HasFocus() const
{
    QWidget *f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f));
}

void CUFontCombo::showPopup()
{
    if (CUFontComboSink *sink = Sink())
        sink->OnDropDown(this);
    QComboBox::showPopup();
}

void CUFontCombo::hidePopup()
{
    QComboBox::hidePopup();
    if (CUFontComboSink *sink = Sink())
        sink->OnCloseUp(this);
}
