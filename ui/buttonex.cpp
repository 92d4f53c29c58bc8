#include "ui/buttonex.h"

#include "core/ui/utdraw.h"

#include <QFontMetrics>

CUButtonEx::CUButtonEx(QWidget *parent) : QPushButton(parent)
{
}

void CUButtonEx::SetIcon(const QIcon &icon, bool iconOnly, int width, int height)
{
    setIcon(icon);
    setIconSize(QSize(width, height));
    m_imageWidth = width;
    m_imageHeight = height;
    gap = 0;
    if (iconOnly)
        setText(QString());
}

bool CUButtonEx::SetImageFromBitmap(const QString &strip, int width, int height, int index)
{
    if (m_hasImageList)
        return false;
    QIcon icon;
    if (!UtLoadIconFromBitmapStrip(&icon, strip, index, width, height))
        return false;
    SetImageList({icon}, width, height, 0);
    return true;
}

void CUButtonEx::SetImageList(const QList<QIcon> &images, int width, int height, int index)
{
    m_hasImageList = true;
    m_imageWidth = width;
    m_imageHeight = height;
    if (index >= 0 && index < images.size())
        setIcon(images[index]);
    setIconSize(QSize(width, height));
}

void CUButtonEx::FitTextAlignment(const QString &t)
{
    const QString s = t.isNull() ? text() : t;
    const int textWidth = QFontMetrics(font()).horizontalAdvance(s);
    m_leftAligned = s.isEmpty() || gap + m_imageWidth + textWidth + 7 >= width();
    setStyleSheet(m_leftAligned ? QStringLiteral("text-align: left;") : QString());
}

void CUButtonEx::SetTextFitted(const QString &t)
{
    FitTextAlignment(t);
    setText(t);
}
