#pragma once

// CUTextLink: a one-line text that behaves like a hyperlink (underlined while
// the mouse is over it, hand cursor) and reports clicks and keys to a
// CUTextLinkSink. It sizes itself to its text. Colours come from the
// program's colour table (ui/colours.h), fonts from the font settings
// (9 normal, 10 underlined) unless the link has its own.
//
// CUTextLine: a separator line with an optional caption set into it near the
// left end, usually put in place of a label of a dialog (CreateOverControl).
//
// Sinks are not owned and may be null. UI thread only.

#include <QFont>
#include <QWidget>

#include <memory>

class CUTextLink;

class CUTextLinkSink
{
public:
    virtual ~CUTextLinkSink() = default;
    // Every key pressed while the link has the focus (Qt key code, repeat
    // count, modifiers).
    virtual void OnLinkKeyDown(CUTextLink *link, int key, int repeat, int flags) {}
    // The left button went down on a clickable link.
    virtual void OnLinkButtonDown(CUTextLink *link, int flags, int x, int y) {}
    // The left button was released after going down on a clickable link.
    virtual void OnLinkClicked(CUTextLink *link, int flags, int x, int y) {}
};

class CUTextLink : public QWidget
{
    Q_OBJECT
public:
    enum ColourSource : int { ColourSystem = 1, ColourTable = 2 };

    explicit CUTextLink(QWidget *parent = nullptr);
    ~CUTextLink() override;

    // Creates the link as a child of parent at rect (objectName "-1": links
    // have no control id). With useParentFont the link owns copies of the
    // parent's font (normal and underlined).
    bool Create(QWidget *parent, bool useParentFont, const QRect &rect, CUTextLinkSink *sink,
                int backgroundSource = ColourSystem, int backgroundIndex = 15);

    // Unless forced, nothing happens when the text equals the current one.
    // Otherwise stores it, fits the window to it (a right-aligned link keeps
    // its right edge) and repaints.
    void SetText(const QString &text, bool repaintWhenMoved = true, bool rightAligned = false,
                 bool force = false);
    void Refit(bool repaintWhenMoved = true);
    QString Text() const { return m_text; }
    // The link's own font, or font setting 9.
    QFont GetFont() const;
    void SetFonts(const QFont &normal, const QFont &underlined);
    void DeleteFonts();

    void SetClickable(bool on) { m_clickable = on; }
    bool IsClickable() const { return m_clickable; }
    void SetAlternateLook(bool on);
    void SetAlwaysUnderline(bool on);
    void SetShowFocusRect(bool on) { m_showFocusRect = on; }
    void SetTextColourIndexes(int normal, int alternate);
    void SetSink(CUTextLinkSink *sink) { m_sink = sink; }
    bool IsHot() const { return m_hot; }
    // The font the next paint uses (underlined while hot and clickable).
    QFont PaintFont() const;
    QColor BackgroundColour() const;
    QColor TextColour() const;
    // Number of paints so far (tests check that a no-op SetText paints nothing).
    int PaintCount() const { return m_paintCount; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_bgSource = ColourSystem;
    int m_bgIndex = 15;
    QString m_text;
    bool m_clickable = true;
    bool m_hot = false;
    bool m_hasFocus = false;
    bool m_showFocusRect = true;
    std::unique_ptr<QFont> m_font;         // owned when set
    std::unique_ptr<QFont> m_underlined;   // owned when set
    bool m_buttonDown = false;
    bool m_rightAligned = false;
    int m_textColour = 51;
    int m_altTextColour = 52;
    bool m_alternate = false;
    bool m_alwaysUnderline = false;
    CUTextLinkSink *m_sink = nullptr;   // not owned
    int m_paintCount = 0;
};

class CUTextLine : public QWidget
{
    Q_OBJECT
public:
    explicit CUTextLine(QWidget *parent = nullptr);

    bool Create(QWidget *parent, const QRect &rect, bool themed = false);
    // Takes the text, font and place of the parent's control with that id
    // (objectName), stands in its place and deletes it. False when there is no
    // such control.
    bool CreateOverControl(QWidget *parent, int controlId, bool themed = false);
    void SetFont(const QFont &font);
    void SetText(const QString &text);
    QString Text() const { return m_caption; }
    int CaptionHeight() const { return m_captionHeight; }
    int CaptionWidth() const { return m_captionWidth; }
    int CaptionIndent() const { return m_indent; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void measure();

    QString m_caption;
    bool m_hasFont = false;
    int m_captionHeight = 0;
    int m_captionWidth = 0;
    int m_indent = 0;
    bool m_themed = false;
};
