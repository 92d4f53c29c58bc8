#pragma once

// CUFontCombo: a drop-down list of the installed font families, each shown in
// its own face, headed by "Automatic". Item data: bit 16 set for scalable
// (outline) fonts; "Automatic" has 0.

#include <QComboBox>
#include <QHash>

class CUFontCombo;

class CUFontComboSink
{
public:
    virtual ~CUFontComboSink() = default;
    virtual void OnDropDown(CUFontCombo *combo) {}
    virtual void OnCloseUp(CUFontCombo *combo) {}
};

class CUFontCombo : public QComboBox
{
    Q_OBJECT
public:
    enum : int { kScalableBit = 0x10000, kSampleHeight = 16 };

    explicit CUFontCombo(QWidget *parent = nullptr);

    void Fill(CUFontComboSink *sink);
    bool HasFocus() const;
    bool IsFilled() const { return m_filled; }
    // The cached sample font of a family (made on first use).
    QFont SampleFont(const QString &family);

    void showPopup() override;
    void hidePopup() override;

private:
    QHash<QString, QFont> m_fontCache;
    CUFontComboSink *m_sink = nullptr; // not owned
    bool m_filled = false;
};
