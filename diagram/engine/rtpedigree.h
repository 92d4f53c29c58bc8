#pragma once

// Pedigree charts made of drawn items: a fixed number of generations of a
// person's ancestors per chart (framed text boxes joined by connector lines,
// optionally numbered), continued on further charts for the ancestors past
// the last generation. Each chart is one group item; titles stand above the
// charts as text items of their own.
//
// The builder knows nothing of the window: it is given the logical
// resolution and the page size, and hands back the top-level items, front
// first, for the window to put in front of its layers. Which persons already
// have a chart of their own is kept in a set the builder owns (record flags
// stay untouched).
//
// Lengths of the settings are thousandths of an inch; font heights are
// twips. Diagram coordinates grow to the right and upwards.

#include "core/geometry.h"

#include <QString>

#include <memory>
#include <unordered_set>
#include <vector>

class CIndRec;
class CRtItemGroup;
class CRtLayer;
class CRtPedBoxTree;
struct RtRect;

struct CRtPedigreeSettings
{
    CIndRec *rootPerson = nullptr;
    QString boxTemplate;           // line feeds split the first line from the details
    int chartShape = 1;            // 0 Narrow, 1 Wide
    int generations = 5;           // per chart, 3 to 12
    int continuationLevels = 3;    // 0 to 9
    bool ahnentafelNumbers = true;
    bool recordIds = false;
    bool continuationArrows = true;
    bool chartTitles = true;
    int contents = 5;              // 6 is "Blank"
    int boxWidth = 4000;
    int firstLineIndent = 500;
    int normalLineIndent = 500;
    int horizontalLine = 200;
    int verticalGap = 120;
    int margins[4] = {500, 500, 500, 500};   // left, top, right, bottom
    LogFont fonts[3];              // title, first line, detail (heights in twips)
    bool fitOnPage = true;

    static constexpr int kContentsBlank = 6;
};

// A person who got a continuation chart: the chart and box that show the
// person in its last generation, and the chart made for the person.
struct CRtPedChartLink
{
    CIndRec *person = nullptr;
    int chart = 0;
    int box = 0;
    int target = 0;
};

// What the measures of one build come to, in diagram units.
struct CRtPedigreeMeasures
{
    int W = 0, Fi = 0, Ni = 0, Hl = 0, G = 0;
    int ML = 0, MT = 0, MR = 0, MB = 0;
    int q = 0;
    int L1 = 0, L2 = 0, A2 = 0;
    int w1 = 0, w3 = 0, w5 = 0, h5 = 0, wc = 0, hc = 0;
    int Tw = 0, Th = 0;
    int D = 0, Do = 0, Ah = 0, P = 0;
    int lines = 1;
};

// Splits a box template at its first line feed: the first line and what
// follows (empty without a line feed).
void SplitBoxTemplate(const QString &boxTemplate, QString *firstLine, QString *detail);
// "%INDI%" for generation 1, else "%INDI." and one hop per generation
// ("~FATH>" for a 0 bit of the position, "~MOTH>" for a 1 bit, highest
// bit first) and "%".
QString PedigreePersonReference(int generation, int position);
// The marriage of the couple a box belongs to ("INDI.FAMS>MARR" for the
// root, else "CUR_BASE." with the hops up to the parents and "FAMC>MARR").
QString PedigreeMarriageReference(int generation, int position);

class CRtPedigreeBuilder
{
public:
    // pageW and pageH: the page's size in diagram units (used when fitting
    // charts to a page and placing them side by side).
    CRtPedigreeBuilder(const CRtPedigreeSettings &settings, int logicalDpi, int pageW, int pageH);
    ~CRtPedigreeBuilder();

    // Builds chart 1 and its continuation charts. False when chart 1 could
    // not be made (nothing else is made then).
    bool BuildPedigreeCharts();

    // The items made, front first (the window puts them in front of its
    // layers in this order); taking them empties the builder's list.
    std::vector<std::unique_ptr<CRtLayer>> TakeLayers();
    const std::vector<std::unique_ptr<CRtLayer>> &Layers() const { return m_layers; }
    // The chart groups by number (index 0 is chart 1); null for a chart
    // that was not built. Valid while the items live.
    const std::vector<CRtItemGroup *> &Charts() const { return m_charts; }
    const std::vector<CRtPedChartLink> &Links() const { return m_links; }
    const CRtPedigreeMeasures &Measures() const { return m_m; }
    QString Title() const { return m_title; }
    bool HasChart(const CIndRec *person) const { return m_marked.count(person) != 0; }

    // One chart for a chart root into a new group (put in front of the
    // items); null on failure.
    CRtItemGroup *BuildPedigreeChartPage(CRtPedBoxTree &map, CIndRec *chartRoot, int chartNumber,
                                         bool continuationAllowed);
    void AddContinuationArrow(CRtItemGroup *group, const RtRect &box, int target);
    // 1 for the diagram's root; else the continuation chart of the first
    // link of the person; 0 when none.
    int FindContinuationChart(const CIndRec *person) const;
    // The title (and the "Continued from" line when given) above a chart.
    void AddChartTitle(CRtItemGroup *chart, int gap, const QString &title, int hc, const QString &continued);
    // Shrinks a chart that does not fit into width x height, keeping its
    // top-left corner and its proportions.
    static void ScaleChartToFit(CRtItemGroup *chart, int width, int height);

private:
    void Measure();
    void AddBox(CRtItemGroup *group, const RtRect &box, int generation, int position, int number, CIndRec *chartRoot,
                CIndRec *person);
    std::unique_ptr<CRtLayer> MakeText(const LogFont &font, const QString &text, const RtRect &rect) const;
    LogFont ItemFont(int index) const;
    QString FormattedTitle(int chart) const;

    CRtPedigreeSettings m_s;
    int m_dpi;
    int m_pageW, m_pageH;
    int m_levels = 0;
    QString m_firstLine, m_detail;
    QString m_title;
    CRtPedigreeMeasures m_m;
    std::unordered_set<const CIndRec *> m_marked;
    std::vector<CRtPedChartLink> m_links;
    std::vector<std::unique_ptr<CRtLayer>> m_layers;   // front first
    std::vector<CRtItemGroup *> m_charts;
};
