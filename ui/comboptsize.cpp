#include "ui/comboptsize.h"

#include "ui/pointsizedlg.h"

CUComboPtSize::CUComboPtSize(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) { OnSelection(i); });
}

QString CUComboPtSize::SizeText(int v)
{
    if (v == 0)
        return QStringLiteral("hairline");
    if (v == kOther)
        return QStringLiteral("other...");
    QString s = v / 4 ? QString::number(v / 4) : QString();
    static const QChar fractions[] = {QChar(), QChar(0x00BC), QChar(0x00BD), QChar(0x00BE)};
    if (v % 4)
        s += fractions[v % 4];
    return s + QStringLiteral(" pt");
}

int CUComboPtSize::IndexOfSize(int v, bool insert)
{
    for (int i = 0; i < count(); ++i) {
        const int d = itemData(i).toInt();
        if (d == v)
            return i;
        if (d > v && insert) {
            insertItem(i, SizeText(v), v);
            return i;
        }
    }
    return -1;
}

void CUComboPtSize::Fill(CUComboPtSizeSink *sink, int current)
{
    m_inside = true;
    m_sink = sink;
    clear();
    for (int v : {0, 1, 2, 3, 4, 6, 9, 12, 18, 24, int(kOther)})
        addItem(SizeText(v), v);
    m_current = 0;
    if (current > 0) {
        setCurrentIndex(IndexOfSize(current, true));
        m_current = current;
    } else {
        setCurrentIndex(0);
    }
    m_filled = true;
    m_inside = false;
}

int CUComboPtSize::GetSelectedSize() const
{
    if (!m_filled || currentIndex() < 0)
        return 0;
    return qMin(itemData(currentIndex()).toInt(), int(kMaximum));
}

void CUComboPtSize::SetSelectedSize(int v)
{
    if (!m_filled)
        return;
    m_inside = true;
    setCurrentIndex(IndexOfSize(v, true));
    m_inside = false;
}

void CUComboPtSize::OnSelection(int index)
{
    if (!m_filled || m_inside || index < 0)
        return;
    int v = itemData(index).toInt();
    if (v == kOther) {
        int asked = 0;
        if (!CUPointSizeDlg::Ask(this, &asked)) {
            SetSelectedSize(m_current);
            return;
        }
        v = qBound(0, asked, int(kMaximum));
        SetSelectedSize(v);
    }
    if (v != m_current) {
        m_current = v;
        if (m_sink)
            m_sink->OnPtSizeChanged(this);
    }
}
