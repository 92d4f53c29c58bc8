#pragma once

// Word-wrap layout engine: lays text into the lines of a rectangle, breaking at
// blanks, advancing to tab stops and flowing around up to two exclusion
// rectangles on each side; finished lines are drawn on a painter (or only
// measured) and reported to an optional sink around every drawn piece.
//
// Coordinates are the caller's logical units. The text rectangle decides the
// direction of y: when its top is greater than its bottom (diagram units, y
// up) lines advance towards smaller y, otherwise towards larger y. The current
// y offset is the distance from the rectangle's top to the next line, written
// negative (it grows downwards), in either case.
//
// Measuring goes through a CTextMeasurer so that layout can be worked out on
// a reference device (or in tests with fixed widths) while drawing on another.
// Not thread-safe; one wrapper per pass.

#include "core/geometry.h"

#include <QFont>
#include <QString>

#include <memory>
#include <vector>

class QFontMetricsF;
class QPaintDevice;
class QPainter;
class CWordWrapper;

// Text measurement used by the wrapper.
class CTextMeasurer
{
public:
    virtual ~CTextMeasurer() = default;
    virtual double TextWidth(const QFont& font, QStringView text) = 0;
    // Line height and ascent of the font.
    virtual void FontMetrics(const QFont& font, double& lineHeight, double& ascent) = 0;
};

// Measures with QFontMetricsF on a paint device (null: the default screen).
// Needs a running QGuiApplication.
class CFontMetricsMeasurer : public CTextMeasurer
{
public:
    explicit CFontMetricsMeasurer(QPaintDevice* device = nullptr) : m_device(device) {}
    double TextWidth(const QFont& font, QStringView text) override;
    void FontMetrics(const QFont& font, double& lineHeight, double& ascent) override;

private:
    QPaintDevice* m_device; // not owned
};

// Told around every piece of text the wrapper draws.
class CWordWrapSink
{
public:
    virtual ~CWordWrapSink() = default;
    // Just before a piece is drawn with its baseline starting at (x, baselineY).
    virtual void OnBeforeDrawText(CWordWrapper& wrapper, QPainter* painter, double x,
                                  double baselineY) = 0;
    // Right after that piece.
    virtual void OnAfterDrawText(CWordWrapper& wrapper, QPainter* painter) = 0;
};

class CWordWrapper
{
public:
    enum Mode { ModeMeasure = 0, ModePrint = 1, ModeScreen = 2 };
    enum Alignment { AlignLeft = 0, AlignCentre = 1, AlignRight = 2, AlignJustify = 3 };
    // AddText flag: the text is not broken at its blanks.
    static constexpr unsigned kNoBreak = 0x1;

    // measurer: not owned; null measures with QFontMetricsF on the painter's
    // device (or the default screen). painter: not owned; null or mode 0
    // measures only. sink: not owned, may be null.
    CWordWrapper(CTextMeasurer* measurer, QPainter* painter, int mode, CWordWrapSink* sink = nullptr);
    ~CWordWrapper();
    Q_DISABLE_COPY_MOVE(CWordWrapper)

    // Off: lines end only at line breaks in the text.
    void SetWordWrap(bool on) { m_wordWrap = on; }
    bool WordWrap() const { return m_wordWrap; }

    // Resets lines and counters and takes the exclusions (null: none).
    void Begin(const Rect& textRect, const Rect* left1 = nullptr, const Rect* left2 = nullptr,
               const Rect* right1 = nullptr, const Rect* right2 = nullptr);
    // Font for the next text; lineHeight and ascent 0 take the font's metrics.
    void SetFont(const QFont& font, double lineHeight = 0, double ascent = 0);
    void SetTextColour(ColorRef colour);
    // Opaque background in colour from the next text on (or off); returns the
    // previous background colour.
    ColorRef SetHighlight(ColorRef colour, bool on);
    // Ends the current line and starts a paragraph. indentFirst: its first
    // line; indentAfterBreak: a line after a line break inside the text;
    // indentWrapped: every other line. tabWidth <= 0 makes tabs act as blanks.
    // flags: reserved (0). False when the area is full.
    bool StartParagraph(int alignment, int indentFirst, int indentAfterBreak, int indentWrapped,
                        int tabWidth, unsigned flags = 0);
    // A blank after text already on the line, or, on an empty line, the line's
    // indent. False when the area is full.
    bool ContinueParagraph(int indent);
    // Lays text into lines (LF, CR LF or CR end a line). False when the area is full.
    bool AddText(const QString& text, int length = -1, unsigned flags = 0);
    bool AddString(const QString& text, unsigned flags = 0) { return AddText(text, -1, flags); }
    // Ends the current line and emits it (final: last line of the paragraph,
    // never justified; force: emit an empty line too). False when it does not fit.
    bool FlushLine(bool final, bool force = false);
    // Recomputes the line's left and right limits against the exclusions at the
    // current height.
    void ResetLinePosition();
    // Flushes the last line and ends the pass.
    void End();

    // Moves the next line down by distance (pictures and gaps between lines).
    void MoveDown(double distance);

    // Results of the pass.
    int WidestLine() const;              // from the rectangle's left, lines clear of exclusions
    int WidestLineBesideExclusion() const; // from the line's own left limit
    int YOffset() const;                 // negative distance from the top to the next line
    int TextTop() const { return m_rect.top; }
    int LineCount() const { return m_lineCount; }
    bool IsFull() const { return m_full; }

    // One drawn piece of a finished line, in the caller's coordinates.
    struct Piece
    {
        QString text;
        double x = 0;
        double baseline = 0;
    };
    // Keeps the pieces of every finished line (for hit-testing and tests).
    void SetKeepLines(bool keep) { m_keepLines = keep; }
    const std::vector<std::vector<Piece>>& Lines() const { return m_lines; }

private:
    struct Style;
    struct Item;

    int currentStyle();
    bool placeWord(const QString& word, bool glued, bool noBreak);
    void placeBlank();
    void placeTab();
    bool wrapLine();
    double available() const { return m_lineRight - (m_lineLeft + m_indent); }
    void relayoutItems();
    void drawLine(const std::vector<double>& xs, double baseline);

    CTextMeasurer* m_measurer;                       // not owned (or m_ownMeasurer)
    std::unique_ptr<CTextMeasurer> m_ownMeasurer;
    QPainter* m_painter;                             // not owned
    int m_mode;
    CWordWrapSink* m_sink;                           // not owned
    bool m_wordWrap = true;

    Rect m_rect;
    int m_dir = 1; // +1: y grows downwards; -1: y up
    std::vector<Rect> m_leftExcl;
    std::vector<Rect> m_rightExcl;

    std::vector<Style> m_styles;
    int m_style = -1;
    bool m_styleDirty = true;
    QFont m_font;
    double m_fontHeight = 0;
    double m_fontAscent = 0;
    ColorRef m_colour = 0;
    bool m_highlight = false;
    ColorRef m_background = Rgb(255, 255, 255);

    int m_alignment = AlignLeft;
    double m_indentFirst = 0;
    double m_indentAfterBreak = 0;
    double m_indentWrapped = 0;
    double m_tabWidth = 0;

    std::vector<Item> m_items;
    double m_x = 0; // end of the line's content, from the line's content start
    double m_indent = 0;
    double m_lineLeft = 0;
    double m_lineRight = 0;
    bool m_besideExclusion = false;
    bool m_dropLeadingBlanks = false;
    bool m_lastWasText = false; // the next word glues onto the previous one

    double m_down = 0; // distance from the top to the next line
    double m_widest = 0;
    double m_widestBeside = 0;
    int m_lineCount = 0;
    bool m_full = false;
    bool m_begun = false;
    bool m_keepLines = false;
    std::vector<std::vector<Piece>> m_lines;
};

// Average letter width of a font: (width of A-Z and a-z / 26 + 1) / 2.
int UtAverageCharWidth(const QFontMetricsF& metrics);
// (width of "23456789" + 4) / 8.
int UtAverageDigitWidth(const QFontMetricsF& metrics);
// The average character width as UtAverageCharWidth and the font's height.
void UtGetFontBaseUnits(const QFontMetricsF& metrics, int& averageWidth, int& height);
