#pragma once

// Fan charts made of text segments: the person in a central segment and each
// earlier generation in a ring around it, every parent segment split into the
// mother's part and the father's part. The builder makes one group item
// holding the root segment, then each mother segment followed by all the
// segments of her ancestry, then the father segment and his.
//
// Angles are tenths of a degree clockwise from straight up; a segment runs
// from its from-angle clockwise to its to-angle. Lengths of the settings are
// thousandths of an inch.

#include <QString>

#include <array>
#include <memory>

class CIndRec;
class CRtItemGroup;
class CRtItemTextPie;

struct CRtFanSettings
{
    CIndRec *rootPerson = nullptr;
    QString segmentTemplate;
    int chartType = 0;      // 0 Half, 1 Quarter, 2 Full
    int generations = 5;    // 2 to 10
    int colourScheme = 3;   // 0 White, 1 "1 Colour", 2 "3 Colours", 3 "7 Colours"
    int generationDepth = 1000;
    // Root Person, Father, Mother, Father's Father, Father's Mother,
    // Mother's Father, Mother's Mother (0x00BBGGRR).
    std::array<quint32, 7> colours{};

    static std::array<quint32, 7> DefaultColours();
};

class CRtFanChartBuilder
{
public:
    CRtFanChartBuilder(const CRtFanSettings &settings, int logicalDpi);

    // The chart around the point (0, R), R being one ring's width; null
    // when nothing could be made. Segments made before a failure stay.
    std::unique_ptr<CRtItemGroup> BuildFanChart();
    // The mother's and the father's segments of a parent segment, and their
    // ancestry up to the last generation.
    void AddFanRing(CRtItemTextPie *parent, int colourIndex, int ringWidth, const QString &prefix, int generation,
                    int lastGeneration);

    int RingWidth() const { return m_ring; }

private:
    quint32 ColourOf(int index) const;

    CRtFanSettings m_s;
    int m_dpi;
    int m_ring;
    CRtItemGroup *m_group = nullptr;
};

// The middle angle of a segment from its from-angle to its to-angle.
int FanMiddleAngle(int fromAngle, int toAngle);
// The sweep from the from-angle clockwise to the to-angle (3600 when equal).
int FanSweep(int fromAngle, int toAngle);
