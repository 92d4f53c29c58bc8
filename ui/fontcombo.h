#pragma once

// CUFontCombo: a drop-down list of the installed font families, each shown in
// its own face, headed by "Automatic". Item data: bit 16 set for scalable
// (outline) fonts; "Automatic" has 0.

#include "ui/sinklife.h"

#include <QComboBox>
#include <QHash>

class CUFontCombo;

class CUFontComboSink
{
public:
    virtual ~CUFontComboSink() = default;
    virtual void OnDropDown(CUFontCombo *combo) {}
    virtual void OnCloseUp(CUFontCombo *combo) {}
    const CSinkLife &Life() const { return m_life; }

private:
    // The combo's owner is usually the sink and hides the combo after its
    // sink part is gone (which closes an open list).
    CSinkLife m_life;
};

class CUFontCombo : public QComboBox
{
    Q_OBJECT
public:
    enum : int { kScalableBit = 0x10000, kSampleHeight = 16 };

    explicit CUFontCombo(QWidget *parent = nullptr);

    void Fill(CUFontComboSink *sink);
    // Shows the face by its name: its row in the list; a face this machine
    // lacks (a diagram or note made elsewhere names "Arial") gets a row of
    // its own after "Automatic" rather than leaving the box empty. An empty
    // name clears the box. The row chosen, -1 when none.
    int SelectFace(const QString &face);
    bool HasFocus() const;
    bool IsFilled() const { return m_filled; }
    // The cached sample font of a family (made on first use).
    QFont SampleFont(const QString &family);

    void showPopup() override;
    void hidePopup() override;

private:
    QHash<QString, QFont> m_fontCache;
    // The sink while it lives; null once it is destroyed.
    CUFontComboSink *Sink() const { return m_sinkWatch.Alive() ? m_sink : nullptr; }

    CUFontComboSink *m_sink = nullptr; // not owned
    CSinkLife::CWatch m_sinkWatch;     // of m_sink
    bool m_filled = false;
};
