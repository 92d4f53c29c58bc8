#pragma once

// Fixture of the diagram engine, diagram window and focus window tests: the
// program's data model with a family written as GEDCOM text by a small
// generator, read into the record tree, and the checks every laid-out diagram
// must pass.

#include "diagram/engine/rtboxsize.h"
#include "diagram/engine/rtpaint.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/boxfeatures.h"
#include "diagram/options/treeopts.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"

#include "testing/testenv.h"
#include "testing/quietsink.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <vector>

namespace DiagramTest {

// A family written as GEDCOM: individuals numbered from 1, families from 1.
struct Ged
{
    struct Person
    {
        int sex = 0;   // 0 male, 1 female
        std::vector<int> famc, fams;
        QByteArray extra;   // more level-1 lines, written as they are
    };
    struct Family
    {
        int husband = 0, wife = 0;
        std::vector<int> children;
        QByteArray extra;   // more level-1 lines, written as they are
    };
    std::vector<Person> people{Person()};     // index 0 unused
    std::vector<Family> families{Family()};

    int AddPerson(int sex)
    {
        people.push_back(Person{sex, {}, {}, {}});
        return int(people.size()) - 1;
    }
    int AddFamily(int husband, int wife)
    {
        families.push_back(Family{husband, wife, {}, {}});
        const int f = int(families.size()) - 1;
        if (husband)
            people[size_t(husband)].fams.push_back(f);
        if (wife)
            people[size_t(wife)].fams.push_back(f);
        return f;
    }
    void AddChild(int family, int child)
    {
        families[size_t(family)].children.push_back(child);
        people[size_t(child)].famc.push_back(family);
    }
    QByteArray Text() const
    {
        QByteArray t = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
        for (size_t i = 1; i < people.size(); ++i) {
            const Person &p = people[i];
            t += "0 @I" + QByteArray::number(qulonglong(i)) + "@ INDI\n1 NAME Person /N" + QByteArray::number(qulonglong(i))
                 + "/\n1 SEX " + (p.sex ? "F" : "M") + "\n";
            for (int f : p.famc)
                t += "1 FAMC @F" + QByteArray::number(f) + "@\n";
            for (int f : p.fams)
                t += "1 FAMS @F" + QByteArray::number(f) + "@\n";
            t += p.extra;
        }
        for (size_t i = 1; i < families.size(); ++i) {
            const Family &f = families[i];
            t += "0 @F" + QByteArray::number(qulonglong(i)) + "@ FAM\n";
            if (f.husband)
                t += "1 HUSB @I" + QByteArray::number(f.husband) + "@\n";
            if (f.wife)
                t += "1 WIFE @I" + QByteArray::number(f.wife) + "@\n";
            for (int c : f.children)
                t += "1 CHIL @I" + QByteArray::number(c) + "@\n";
            t += f.extra;
        }
        t += "0 TRLR\n";
        return t;
    }
};

// A man (1) with his parents (2, 3); his father's parents (4, 5) have a
// second son (6), the man's uncle, who stands in the father's sub-tree.
inline Ged UncleFamily()
{
    Ged g;
    for (int sex : {0, 0, 1, 0, 1, 0})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(2, 3), 1);
    const int grand = g.AddFamily(4, 5);
    g.AddChild(grand, 2);
    g.AddChild(grand, 6);
    return g;
}

// Ancestors of person 1 over `generations` rows (person n's parents are 2n
// and 2n+1).
inline Ged Pedigree(int generations)
{
    Ged g;
    const int total = (1 << generations) - 1;
    for (int i = 1; i <= total; ++i)
        g.AddPerson(i == 1 ? 0 : (i % 2));
    for (int i = 1; 2 * i + 1 <= total; ++i) {
        const int f = g.AddFamily(2 * i, 2 * i + 1);
        g.AddChild(f, i);
    }
    return g;
}

// Descendants of the couple 1 and 2 over `generations` rows: each couple has
// 0 to 3 children; some children marry twice and have children in both
// marriages.
inline Ged Descendants(int generations, unsigned seed)
{
    Ged g;
    std::mt19937 rng(seed);
    const int a = g.AddPerson(0);
    const int b = g.AddPerson(1);
    std::vector<int> couples{g.AddFamily(a, b)};
    for (int gen = 1; gen < generations; ++gen) {
        std::vector<int> next;
        for (int f : couples) {
            const int n = int(rng() % 4);
            for (int k = 0; k < n; ++k) {
                const int sex = int(rng() % 2);
                const int c = g.AddPerson(sex);
                g.AddChild(f, c);
                if (gen + 1 >= generations || rng() % 5 == 0)
                    continue;
                const int marriages = rng() % 4 == 0 ? 2 : 1;
                for (int m = 0; m < marriages; ++m) {
                    const int sp = g.AddPerson(1 - sex);
                    next.push_back(sex ? g.AddFamily(sp, c) : g.AddFamily(c, sp));
                }
            }
        }
        couples = std::move(next);
    }
    return g;
}

// A population over `generations` generations with remarriages that give
// half-siblings, and cousins marrying so that lines meet.
inline Ged Population(int generations, int width, unsigned seed)
{
    Ged g;
    std::mt19937 rng(seed);
    std::vector<int> singles;
    for (int i = 0; i < width; ++i)
        singles.push_back(g.AddPerson(i % 2));
    for (int gen = 0; gen < generations; ++gen) {
        std::vector<int> men, women;
        for (int p : singles)
            (g.people[size_t(p)].sex ? women : men).push_back(p);
        std::shuffle(men.begin(), men.end(), rng);
        std::shuffle(women.begin(), women.end(), rng);
        std::vector<int> next;
        const size_t pairs = std::min(men.size(), women.size());
        for (size_t i = 0; i < pairs; ++i) {
            // Some marry twice: a newcomer as the second spouse.
            const int marriages = rng() % 4 == 0 ? 2 : 1;
            for (int m = 0; m < marriages; ++m) {
                const int w = m == 0 ? women[i] : g.AddPerson(1);
                const int f = g.AddFamily(men[i], w);
                const int kids = 1 + int(rng() % 3);
                for (int k = 0; k < kids; ++k) {
                    const int c = g.AddPerson(int(rng() % 2));
                    g.AddChild(f, c);
                    next.push_back(c);
                }
            }
        }
        // A few newcomers marry in.
        for (int i = 0; i < width / 4; ++i)
            next.push_back(g.AddPerson(i % 2));
        singles = std::move(next);
    }
    return g;
}

// The diagrams' icons folder for one scope: registered as the diagram settings
// sink while it lives, whatever was registered before put back after.
class ScopedIconsFolder final : public CDiagramSettingsSink
{
public:
    explicit ScopedIconsFolder(const QString &path) : folder(path), m_saved(&GetDiagramSettingsSink())
    {
        SetDiagramSettingsSink(this);
    }
    ~ScopedIconsFolder() override { SetDiagramSettingsSink(m_saved); }
    ScopedIconsFolder(const ScopedIconsFolder &) = delete;
    ScopedIconsFolder &operator=(const ScopedIconsFolder &) = delete;
    QString IconsFolder() override { return folder; }

    QString folder;

private:
    CDiagramSettingsSink *m_saved;   // not owned
};

class DiagramFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        m_options.SetDefaults(0);
        m_options.ScaleDimensions(300);
    }

    void Load(const Ged &g)
    {
        ASSERT_TRUE(m_reports.isValid());
        GedcomReadOptions options;
        options.reportFolder = m_reports.path();
        GedcomReadResult result;
        ReadGedcomBytes(g.Text(), QStringLiteral("test.ged"), options, &result);
        ASSERT_EQ(CDataNode::GetRecordCount(0), int(g.people.size()) - 1);
    }

    static CIndRec *Ind(int id) { return FindIndRecById(id); }

    std::unique_ptr<CRtTreeGroup> BuildPerson(int kind, int person, int anc, int desc)
    {
        m_options.SetKindAndGenerations(kind, anc, desc, false, 0);
        auto group = std::make_unique<CRtTreeGroup>(&m_options);
        EXPECT_EQ(group->BuildFromRootCouple(Ind(person), nullptr, anc, desc), 1);
        return group;
    }

    std::unique_ptr<CRtTreeGroup> BuildFamily(int kind, CFamRec *family, int anc, int desc)
    {
        m_options.SetKindAndGenerations(kind, anc, desc, false, 0);
        auto group = std::make_unique<CRtTreeGroup>(&m_options);
        EXPECT_EQ(group->BuildFromRoot(family, anc, desc), 1);
        return group;
    }

    CTreeOpts m_options;
    QTemporaryDir m_reports;
};

// All Relatives of person 1, whose father heads a sibling sub-tree (his
// brothers and sisters beside him): the group, its main tree, the father's
// box and his sub-tree.
class FatherSubTreeFixture : public DiagramFixture
{
protected:
    void BuildAround(const Ged &family)
    {
        Load(family);
        m_group = BuildPerson(kKindAllRelatives, 1, kAllGenerations, kAllGenerations);
        ASSERT_TRUE(m_group->Relayout());
        main = m_group->mainTree.get();
        father = main->parents.father.get();
        ASSERT_TRUE(father && father->siblingTree);
        sub = father->siblingTree.get();
    }

    const CRtNode *BoxOf(int person) const { return m_group->FindBox(Ind(person)); }

    std::unique_ptr<CRtTreeGroup> m_group;
    CRtTree *main = nullptr, *sub = nullptr;
    CRtNodeAnc *father = nullptr;
};

inline QString Describe(const CRtNode *n)
{
    const CRecordNode *r = n->GetRecord();
    return QStringLiteral("kind %1 gen %2 rec %3 [%4,%5 %6,%7]")
        .arg(n->GetBoxKind())
        .arg(n->AbsGeneration())
        .arg(r ? r->GetRecordId() : 0)
        .arg(n->rect.left)
        .arg(n->rect.top)
        .arg(n->rect.right)
        .arg(n->rect.bottom);
}

// With LINDOREL_DIAGRAM_DUMP set to a folder: a picture of the diagram there,
// for a person to look at.
inline void DumpPicture(const CRtTreeGroup &g, const QString &name)
{
    const QString dir = qEnvironmentVariable("LINDOREL_DIAGRAM_DUMP");
    if (dir.isEmpty())
        return;
    const QRect b = DiagramBounds(g).adjusted(-50, -50, 50, 50);
    const double scale = std::min(1.0, 4000.0 / std::max(b.width(), b.height()));
    QImage img(int(b.width() * scale) + 1, int(b.height() * scale) + 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(scale, scale);
    p.translate(-b.left(), -b.top());
    PaintDiagram(g, p, 300);
    p.end();
    img.save(dir + u'/' + name + QStringLiteral(".png"));
}

// The layout's promises: no two boxes overlap, each box sits in the band of
// its generation, children stand under their parents' family line, and every
// line joins the boxes it names.
inline void CheckInvariants(const CRtTreeGroup &group)
{
    const std::vector<const CRtNode *> boxes = group.VisibleBoxes();
    ASSERT_FALSE(boxes.empty());
    // Bands.
    for (const CRtNode *b : boxes) {
        const CRtBand *band = group.BandOf(*b);
        ASSERT_NE(band, nullptr) << Describe(b).toStdString();
        EXPECT_LE(b->rect.top, band->top) << Describe(b).toStdString();
        EXPECT_GE(b->rect.bottom, band->top - band->height) << Describe(b).toStdString();
        EXPECT_GT(b->rect.Width(), 0);
    }
    // No overlap: within each band, sorted by left edge.
    std::map<const CRtBand *, std::vector<const CRtNode *>> byGen;
    for (const CRtNode *b : boxes)
        byGen[group.BandOf(*b)].push_back(b);
    for (auto &[gen, list] : byGen) {
        std::sort(list.begin(), list.end(), [](auto *a, auto *b) { return a->rect.left < b->rect.left; });
        const CRtNode *widest = nullptr;
        for (const CRtNode *b : list) {
            if (widest && widest->rect.right > b->rect.left) {
                ADD_FAILURE() << "overlap: " << Describe(widest).toStdString() << " and " << Describe(b).toStdString();
                return;
            }
            if (!widest || b->rect.right > widest->rect.right)
                widest = b;
        }
    }
    // Lines.
    const std::vector<CRtLine> lines = group.CollectLines();
    std::map<const CRtNode *, std::vector<int>> childXs;   // family box -> child centres
    std::map<const CRtNode *, std::vector<const CRtLine *>> anchorPieces;
    for (const CRtLine &l : lines) {
        ASSERT_GE(l.points.size(), 2u);
        ASSERT_TRUE(l.from && l.to);
        EXPECT_TRUE(l.from->visible && l.to->visible);
        for (size_t i = 1; i < l.points.size(); ++i)
            EXPECT_TRUE(l.points[i].x() == l.points[i - 1].x() || l.points[i].y() == l.points[i - 1].y())
                << "slanted segment";
        const QPoint a = l.points.front();
        const QPoint z = l.points.back();
        if (l.kind == kLineCouple || l.kind == kLineDuplicate) {
            const CRtNode *left = l.from->rect.left < l.to->rect.left ? l.from : l.to;
            const CRtNode *right = left == l.from ? l.to : l.from;
            // Lines from another spouse's box (or an ancestor's other
            // marriage) start up to the spouse gap gap away from it.
            const int ssg = l.kind == kLineCouple ? std::max(0, group.Options().Dim(kDimSpouseGapGap)) : 0;
            EXPECT_GE(a.x(), left->rect.right) << Describe(left).toStdString();
            EXPECT_LE(a.x(), left->rect.right + (left->GetBoxKind() != kBoxFamily ? ssg : 0))
                << Describe(left).toStdString();
            EXPECT_LE(z.x(), right->rect.left) << Describe(right).toStdString();
            EXPECT_GE(z.x(), right->rect.left - (right->GetBoxKind() != kBoxFamily ? ssg : 0))
                << Describe(right).toStdString();
            EXPECT_LE(a.x(), z.x());
            for (const CRtNode *n : {left, right}) {
                EXPECT_LE(a.y(), n->rect.top);
                EXPECT_GE(a.y(), n->rect.bottom);
            }
            continue;
        }
        // A sibling sub-tree's anchor line comes in pieces (checked below).
        if (l.kind == kLineAnchor) {
            anchorPieces[l.from].push_back(&l);
            continue;
        }
        // Child and parents lines start at the top centre of the lower box.
        EXPECT_EQ(a, QPoint(l.from->rect.CentreX(), l.from->rect.top)) << Describe(l.from).toStdString();
        EXPECT_EQ(l.to->AbsGeneration(), l.from->AbsGeneration() + 1) << Describe(l.from).toStdString();
        if (l.to2) {
            // Ends on the couple line, in the gap between the partners.
            const CRtNode *left = l.to->rect.left < l.to2->rect.left ? l.to : l.to2;
            const CRtNode *right = left == l.to ? l.to2 : l.to;
            EXPECT_GE(z.x(), left->rect.right) << Describe(left).toStdString();
            EXPECT_LE(z.x(), right->rect.left) << Describe(right).toStdString();
            EXPECT_LE(z.y(), std::min(left->rect.top, right->rect.top));
            EXPECT_GE(z.y(), std::max(left->rect.bottom, right->rect.bottom));
        } else {
            // Ends at the lone parent's lower edge.
            EXPECT_EQ(z.y(), l.to->rect.bottom) << Describe(l.to).toStdString();
            EXPECT_GE(z.x(), l.to->rect.left);
            EXPECT_LE(z.x(), l.to->rect.right);
        }
        if (l.kind == kLineChild)
            childXs[l.to].push_back(a.x());
    }
    // An anchor's pieces: one of them starts or ends at the anchor's top
    // centre (its bottom centre, or a point of its side, when its sub-tree's
    // rows are lowered below it); each piece ends where another begins, or at
    // the line's far end.
    for (const auto &[anchor, pieces] : anchorPieces) {
        const RtRect &r = anchor->rect;
        const auto onAnchor = [&r](QPoint p) {
            return (p.x() == r.CentreX() && (p.y() == r.top || p.y() == r.bottom))
                   || ((p.x() == r.left || p.x() == r.right) && p.y() <= r.top && p.y() >= r.bottom);
        };
        bool atAnchor = false;
        for (const CRtLine *p : pieces)
            atAnchor |= onAnchor(p->points.front()) || onAnchor(p->points.back());
        EXPECT_TRUE(atAnchor) << Describe(anchor).toStdString();
    }
    // Children under their family line: the line point lies within the span of
    // the children's centres.
    for (const CRtLine &l : lines) {
        if (l.kind != kLineChild)
            continue;
        const auto &xs = childXs[l.to];
        const int mid = l.points.back().x();
        EXPECT_GE(mid, *std::min_element(xs.begin(), xs.end())) << Describe(l.to).toStdString();
        EXPECT_LE(mid, *std::max_element(xs.begin(), xs.end())) << Describe(l.to).toStdString();
    }
}

// The text that pdftotext (at the path given) reads from a PDF of the group
// drawn at 300 dots per inch with a 100-dot margin, written to pdf.
inline QString DrawnPdfText(CRtTreeGroup &group, const QString &pdf, const QString &pdftotext)
{
    {
        QPdfWriter w(pdf);
        w.setResolution(300);
        const RtRect b = group.GetRect();
        w.setPageSize(QPageSize(QSizeF((b.Width() + 200) / 300.0, (b.Height() + 200) / 300.0), QPageSize::Inch));
        w.setPageMargins(QMarginsF());
        QPainter p(&w);
        p.translate(-(b.left - 100), b.top + 100);
        EXPECT_TRUE(group.Draw(p, QRect()));
    }
    QProcess proc;
    proc.start(pdftotext, {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(proc.waitForFinished(30000));
    return QString::fromUtf8(proc.readAllStandardOutput());
}

} // namespace DiagramTest
