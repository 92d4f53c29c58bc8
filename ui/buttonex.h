#pragma once

// CUButtonEx: a push button that shows an image (an icon or a cell of an
// image strip) beside its text, and aligns the text left when text and image
// do not fit side by side.

#include "core/geometry.h"

#include <QPushButton>

class CUButtonEx : public QPushButton
{
    Q_OBJECT
public:
    explicit CUButtonEx(QWidget *parent = nullptr);

    // iconOnly: the button shows the icon and no text.
    void SetIcon(const QIcon &icon, bool iconOnly, int width = 16, int height = 16);
    // Loads cell `index` of an image strip (a resource path or file); false
    // when it cannot be loaded or an image is already set.
    bool SetImageFromBitmap(const QString &strip, int width, int height, int index);
    void SetImageList(const QList<QIcon> &images, int width, int height, int index);
    // Left alignment when gap + image + text + 7 does not fit the width.
    void FitTextAlignment(const QString &text = QString());
    void SetTextFitted(const QString &text);
    bool IsLeftAligned() const { return m_leftAligned; }

    int gap = 0;
    ColorRef textColour = 0;
    ColorRef disabledTextColour = 0;

private:
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    bool m_hasImageList = false;
    bool m_leftAligned = false;
};
