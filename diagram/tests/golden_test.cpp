// Golden layouts: the box positions of three small fixture trees, kept as
// numbers in tests/data, so that a change to the layout shows as a diff.
// Set LINDOREL_UPDATE_GOLDEN=1 to write the files anew after a deliberate
// change.

#include "testing/diagramfixture.h"
#include "testing/golden.h"

#include <QFile>
#include <QTextStream>

using namespace DiagramTest;

namespace {

// One line per box of every tree in tree-list order: tree index, box kind,
// generation in the diagram, record id, shown, left, top, right, bottom.
QString LayoutText(const CRtTreeGroup &g)
{
    QString out;
    QTextStream s(&out);
    for (size_t i = 0; i < g.treeList.size(); ++i) {
        g.treeList[i]->ForEachBox([&](CRtNode *n) {
            const CRecordNode *r = n->GetRecord();
            s << i << ' ' << n->GetBoxKind() << ' ' << n->AbsGeneration() << ' ' << (r ? r->GetRecordId() : 0) << ' '
              << int(n->visible) << ' ' << n->rect.left << ' ' << n->rect.top << ' ' << n->rect.right << ' '
              << n->rect.bottom << '\n';
        });
    }
    for (const CRtBand &b : g.Bands()) {
        s << "band " << b.generation << ' ';
        if (b.subKey)
            s << '/' << b.subKey << ' ';
        s << b.top << ' ' << b.height << '\n';
    }
    return out;
}

void Compare(const CRtTreeGroup &g, const QString &name)
{
    const QString path = LindorelTest::dataDir() + QStringLiteral("/golden/") + name + QStringLiteral(".txt");
    const QString actual = LayoutText(g);
    DumpPicture(g, name);
    LindorelTest::CompareWithGoldenFile(actual, path, name, true);
}

} // namespace

// A person with siblings, parents and grandparents, married twice with
// children in both marriages (spouses in their own boxes).
TEST_F(DiagramFixture, Golden_BothKinds_RootMarriedTwice)
{
    Ged g;
    const int gf = g.AddPerson(0), gm = g.AddPerson(1);          // 1, 2
    const int f = g.AddPerson(0), m = g.AddPerson(1);            // 3, 4
    g.AddChild(g.AddFamily(gf, gm), f);
    const int pf = g.AddFamily(f, m);
    const int sis = g.AddPerson(1), root = g.AddPerson(0), bro = g.AddPerson(0);   // 5, 6, 7
    for (int c : {sis, root, bro})
        g.AddChild(pf, c);
    const int w1 = g.AddPerson(1), w2 = g.AddPerson(1);          // 8, 9
    const int m1 = g.AddFamily(root, w1), m2 = g.AddFamily(root, w2);
    g.AddChild(m1, g.AddPerson(0));
    g.AddChild(m1, g.AddPerson(1));
    g.AddChild(m2, g.AddPerson(1));
    Load(g);
    auto group = BuildPerson(kKindBoth, root, 3, 3);
    CheckInvariants(*group);
    Compare(*group, QStringLiteral("both_root_married_twice"));
}

// A couple's descendants with one box per marriage: a child married twice is
// shown twice.
TEST_F(DiagramFixture, Golden_Descendants_OneBoxPerMarriage)
{
    Ged g;
    const int fam = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    const int a = g.AddPerson(0), b = g.AddPerson(1);
    g.AddChild(fam, a);
    g.AddChild(fam, b);
    const int a1 = g.AddFamily(a, g.AddPerson(1)), a2 = g.AddFamily(a, g.AddPerson(1));
    g.AddChild(a1, g.AddPerson(0));
    g.AddChild(a2, g.AddPerson(0));
    g.AddChild(a2, g.AddPerson(1));
    const int b1 = g.AddFamily(g.AddPerson(0), b);
    for (int i = 0; i < 3; ++i)
        g.AddChild(b1, g.AddPerson(i % 2));
    Load(g);
    m_options.spouseOption = 1;
    auto group = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 4);
    CheckInvariants(*group);
    Compare(*group, QStringLiteral("descendants_one_box_per_marriage"));
}

// All relatives: the father's father married twice (half-uncles), the mother
// has a sister with children.
TEST_F(DiagramFixture, Golden_AllRelatives_HalfUnclesAndCousins)
{
    Ged g;
    const int gf = g.AddPerson(0), gm1 = g.AddPerson(1), gm2 = g.AddPerson(1);   // 1, 2, 3
    const int gfam1 = g.AddFamily(gf, gm1), gfam2 = g.AddFamily(gf, gm2);
    const int father = g.AddPerson(0);                                          // 4
    g.AddChild(gfam1, father);
    g.AddChild(gfam2, g.AddPerson(0));                                          // 5 half-uncle
    g.AddChild(gfam2, g.AddPerson(1));                                          // 6 half-aunt
    const int mgf = g.AddPerson(0), mgm = g.AddPerson(1);                       // 7, 8
    const int mfam = g.AddFamily(mgf, mgm);
    const int aunt = g.AddPerson(1), mother = g.AddPerson(1);                   // 9, 10
    g.AddChild(mfam, aunt);
    g.AddChild(mfam, mother);
    const int af = g.AddFamily(g.AddPerson(0), aunt);                           // 11
    g.AddChild(af, g.AddPerson(0));                                             // 12, 13 cousins
    g.AddChild(af, g.AddPerson(1));
    const int pf = g.AddFamily(father, mother);
    const int root = g.AddPerson(0);                                            // 14
    g.AddChild(pf, root);
    g.AddChild(pf, g.AddPerson(1));                                             // 15
    Load(g);
    auto group = BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations);
    CheckInvariants(*group);
    EXPECT_GE(group->treeList.size(), 4u);
    Compare(*group, QStringLiteral("allrelatives_half_uncles_and_cousins"));
}
