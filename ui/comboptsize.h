#pragma once

// CUComboPtSize: a drop-down list of line thicknesses in quarter points, with
// an "other..." entry that asks for any thickness (up to 25 points). Each
// entry's data is its thickness; 0 shows "hairline", 6 shows "1½ pt".

#include <QComboBox>

class CUComboPtSize;

class CUComboPtSizeSink
{
public:
    virtual ~CUComboPtSizeSink() = default;
    virtual void OnPtSizeChanged(CUComboPtSize *combo) {}
};

class CUComboPtSize : public QComboBox
{
    Q_OBJECT
public:
    enum : int { kOther = 999, kMaximum = 100 };

    explicit CUComboPtSize(QWidget *parent = nullptr);

    void Fill(CUComboPtSizeSink *sink, int current);
    int GetSelectedSize() const;
    void SetSelectedSize(int quarterPoints);
    int Current() const { return m_current; }
    static QString SizeText(int quarterPoints);

private:
    void OnSelection(int index);
    int IndexOfSize(int quarterPoints, bool insert);

    bool m_filled = false;
    CUComboPtSizeSink *m_sink = nullptr; // not owned
    int m_current = -1;
    bool m_inside = false;
};
