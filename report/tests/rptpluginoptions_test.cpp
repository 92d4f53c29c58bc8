// The option grammar of plugin reports: definitions read field by field
// (escapes, trimming, the static type without a default), rows and places in
// dialog units, control kinds and their items, and check-box values.

#include "report/engine/rptplugin.h"

#include <gtest/gtest.h>

namespace {

struct PlaceCase
{
    const char *name;
    const char *text;
    // Expected per control: id, kind, row, label x, label width, control x, control width.
    std::vector<std::array<int, 7>> controls;
};

const PlaceCase kPlaceCases[] = {
    {"IntegerThenCheckBoxShareARow", "~depth|Depth:|integer|4|40:20(4)~flag|Show all|checkbox|true|80",
     {{8001, CRptPluginControl::kInteger, 0, 0, 40, 40, 20}, {8002, CRptPluginControl::kCheckBox, 0, 0, 0, 64, 80}}},
    {"LineFeedStartsTheNextRowAtTheLeft", "~depth|Depth:|integer|4|40:20(4)\n~flag|Show all|checkbox|true|80",
     {{8001, CRptPluginControl::kInteger, 0, 0, 40, 40, 20}, {8002, CRptPluginControl::kCheckBox, 1, 0, 0, 0, 80}}},
    {"LeadingBlanksOfTheLabelIndent", "\n\n~a|  Name:|edit|x|30:50",
     {{8001, CRptPluginControl::kEdit, 2, 8, 30, 38, 50}}},
    {"StaticUsesAnIdAndHasNoDefault", "~note|Pick one:|static|60\n~b|B:|edit||20:30",
     {{8001, CRptPluginControl::kStatic, 0, 0, 60, 60, 0}, {8002, CRptPluginControl::kEdit, 1, 0, 20, 20, 30}}},
    {"EmptyTypeOrLayoutIsSkipped", "~a|A:||x|20:20~b|B:|edit|x|~c|C:|edit|x|10:10",
     {{8001, CRptPluginControl::kEdit, 0, 0, 10, 10, 10}}},
    {"BlanksAfterColonAndParenthesis", "~a|A:|edit||25: 35( 5)~b|B:|edit||10:10",
     {{8001, CRptPluginControl::kEdit, 0, 0, 25, 25, 35}, {8002, CRptPluginControl::kEdit, 0, 65, 10, 75, 10}}},
    {"UnknownTypeGivesTheLabelOnly", "~a|A:|slider|3|20:30",
     {{8001, CRptPluginControl::kStatic, 0, 0, 20, 20, 0}}},
};

class PluginOptionPlaces : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(PluginOptionPlaces, ControlsArePlacedAsDefined)
{
    const PlaceCase &c = GetParam();
    const std::vector<CRptPluginControl> controls = ParsePluginOptions(QString::fromUtf8(c.text));
    ASSERT_EQ(controls.size(), c.controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
        const auto &want = c.controls[i];
        const CRptPluginControl &got = controls[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.id, want[0]);
        EXPECT_EQ(int(got.kind), want[1]);
        EXPECT_EQ(got.row, want[2]);
        if (got.kind != CRptPluginControl::kCheckBox) {
            EXPECT_TRUE(got.hasLabel);
            EXPECT_EQ(got.labelX, want[3]);
            EXPECT_EQ(got.labelWidth, want[4]);
        } else {
            EXPECT_FALSE(got.hasLabel);
        }
        EXPECT_EQ(got.controlX, want[5]);
        EXPECT_EQ(got.controlWidth, want[6]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginOptionPlaces, ::testing::ValuesIn(kPlaceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PluginOptionDefinition, FieldsEscapesAndWhereTheReadingStops)
{
    const QString text = QStringLiteral("~ key1 | Label \\| with bar |edit| a\\~b |20:30~next");
    int position = 0;
    CRptPluginOptionDef def;
    ASSERT_TRUE(ParsePluginOptionDefinition(text, position, def));
    EXPECT_EQ(def.key, QStringLiteral("key1"));
    EXPECT_EQ(def.label, QStringLiteral(" Label | with bar "));   // the label keeps its blanks
    EXPECT_EQ(def.type, QStringLiteral("edit"));
    EXPECT_EQ(def.defaultValue, QStringLiteral("a~b"));
    EXPECT_EQ(def.layout, QStringLiteral("20:30"));
    EXPECT_EQ(text[position], u'~');
    EXPECT_EQ(text.mid(position), QStringLiteral("~next"));

    // Not at a "~": nothing is read.
    int other = 1;
    EXPECT_FALSE(ParsePluginOptionDefinition(text, other, def));
    EXPECT_EQ(other, 1);

    // A line feed ends the definition and is left for the row count.
    const QString cut = QStringLiteral("~k|L|static|40\n~m");
    position = 0;
    ASSERT_TRUE(ParsePluginOptionDefinition(cut, position, def));
    EXPECT_EQ(def.layout, QStringLiteral("40"));
    EXPECT_TRUE(def.defaultValue.isEmpty());
    EXPECT_EQ(cut[position], u'\n');
}

TEST(PluginOptionDefinition, DropDownItems)
{
    const auto controls = ParsePluginOptions(QStringLiteral(
        "~order|Order:|dropdownlist(Ascending; Descending)|descending|30:60"
        "~gens|Gens:|DropDownEdit integer (1:9)(1;2;3)|3|20:20"
        "~plain|Style:|dropdownedit(Short;Long)|Long|20:40"));
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0].kind, CRptPluginControl::kDropList);
    EXPECT_EQ(controls[0].items, QStringList({QStringLiteral("Ascending"), QStringLiteral("Descending")}));
    EXPECT_EQ(controls[1].kind, CRptPluginControl::kDropEdit);
    EXPECT_EQ(controls[1].items, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(controls[2].kind, CRptPluginControl::kDropEdit);
    EXPECT_EQ(controls[2].items, QStringList({QStringLiteral("Short"), QStringLiteral("Long")}));
}

TEST(PluginOptionDefinition, CheckBoxValues)
{
    const struct { const char *value; bool checked; } cases[] = {
        {"FALSE", false}, {"false", false}, {"0", false}, {"no", true}, {"1", true}, {"", true}, {"true", true}};
    for (const auto &c : cases)
        EXPECT_EQ(PluginValueChecked(QString::fromLatin1(c.value)), c.checked) << c.value;
}

} // namespace
