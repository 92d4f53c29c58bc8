// The controls of the pedigree chart and fan chart dialogs as a user meets
// them: every widget in the order of the dialog's layouts, with its class,
// object name, text and list entries, and the rows of the forms with their
// labels. Both dialogs build their common controls through one builder; this
// pins what each dialog shows.

#include "diagram/ui/pedigreechartdlg.h"
#include "diagram/ui/picktreedlg.h"

#include "testing/diagramfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStringList>

#include <vector>

namespace {

QString Describe(QWidget *w)
{
    QString s = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    if (auto *label = qobject_cast<QLabel *>(w))
        s += QStringLiteral(" \"") + label->text() + QLatin1Char('"');
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        s += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    else if (auto *box = qobject_cast<QGroupBox *>(w))
        s += QStringLiteral(" \"") + box->title() + QLatin1Char('"');
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // The root list's entries carry their records; the other lists' data
        // is part of what they show.
        const bool records = qobject_cast<CQkComboRec *>(combo) != nullptr;
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            const QVariant data = combo->itemData(i);
            items << combo->itemText(i) + (!records && data.isValid() ? QLatin1Char('=') + data.toString() : QString());
        }
        s += QStringLiteral(" [") + items.join(QLatin1Char('|')) + QLatin1Char(']');
        if (combo->isEditable())
            s += QStringLiteral(" editable");
    }
    return s;
}

void Walk(QLayout *layout, int depth, QStringList &out);

void WalkItem(QLayoutItem *item, int depth, QStringList &out)
{
    if (!item)
        return;
    const QString indent(depth * 2, QLatin1Char(' '));
    if (QWidget *w = item->widget()) {
        out << indent + Describe(w);
        if (w->layout())
            Walk(w->layout(), depth + 1, out);
    } else if (QLayout *l = item->layout()) {
        out << indent + QString::fromLatin1(l->metaObject()->className());
        Walk(l, depth + 1, out);
    } else if (item->spacerItem()) {
        out << indent + QStringLiteral("stretch");
    }
}

void Walk(QLayout *layout, int depth, QStringList &out)
{
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        // Row by row: the label, then the field.
        for (int row = 0; row < form->rowCount(); ++row) {
            WalkItem(form->itemAt(row, QFormLayout::LabelRole), depth, out);
            WalkItem(form->itemAt(row, QFormLayout::FieldRole), depth, out);
            WalkItem(form->itemAt(row, QFormLayout::SpanningRole), depth, out);
        }
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        WalkItem(layout->itemAt(i), depth, out);
}

QStringList Controls(QDialog &dlg)
{
    QStringList out;
    out << dlg.windowTitle() + QLatin1Char(' ') + dlg.objectName();
    Walk(dlg.layout(), 0, out);
    return out;
}

class ChartDlgControlsTest : public DiagramTest::DiagramFixture
{
};

} // namespace

TEST_F(ChartDlgControlsTest, DialogsShowTheirControlsInOrder)
{
    Load(DiagramTest::Pedigree(2));
    CPedigreeChartDlg pedigree;
    CPickTreeDlg fan;
    const struct
    {
        QDialog *dlg;
        std::vector<const char *> expected;
    } cases[] = {
        {&pedigree,
            {
             "Pedigree Chart 1021",
             "QFormLayout",
             "  QLabel  \"Root Person:\"",
             "  CQkComboRec 2002 [Person N1 ( - ) [1]|Browse...]",
             "  QLabel  \"Chart Shape:\"",
             "  QComboBox 3043 [Narrow=0|Wide=1]",
             "  QLabel  \"Generations per Chart:\"",
             "  QComboBox 1999 [3|4|5|6|7|8|9|10] editable",
             "  QLabel  \"Continuation Charts:\"",
             "  QComboBox 2001 [None|1 level max|2 levels max|3 levels max|4 levels max|5 levels max|6 levels max|7 levels max|8 levels max|9 levels max]",
             "  QLabel 3024 \"Max Generations: 17\"",
             "  QLabel  \"Contents:\"",
             "  QHBoxLayout",
             "    QComboBox 2000 [Name Only|Name & Dates|Birth & Death Dates|Birth & Death Dates/Places|Birth, Marr. & Death Dates|Birth, Marr. & Death Dates/Places|Blank|Custom]",
             "    QPushButton 1702 \"Edit...\"",
             "QGridLayout",
             "  QCheckBox 1762 \"Ahnentafel Numbers\"",
             "  QCheckBox 2497 \"Record Ids\"",
             "  QCheckBox 1765 \"Continuation Arrows\"",
             "  QCheckBox 1766 \"Chart Titles\"",
             "  QCheckBox 1767 \"Always Label\"",
             "  QCheckBox 1763 \"Fit Chart on page\"",
             "QHBoxLayout",
             "  QGroupBox  \"Chart Dimensions\"",
             "    QLabel  \"Box Width:\"",
             "    QLineEdit 3044",
             "    QLabel  \"First Line Indent:\"",
             "    QLineEdit 2578",
             "    QLabel  \"Normal Line Indent:\"",
             "    QLineEdit 2580",
             "    QLabel  \"Horizontal Line Length:\"",
             "    QLineEdit 2582",
             "    QLabel  \"Vertical Gap:\"",
             "    QLineEdit 2584",
             "  QGroupBox  \"Chart Margins\"",
             "    QLabel  \"Left:\"",
             "    QLineEdit 1250",
             "    QLabel  \"Top:\"",
             "    QLineEdit 2240",
             "    QLabel  \"Right:\"",
             "    QLineEdit 1253",
             "    QLabel  \"Bottom:\"",
             "    QLineEdit 1252",
             "QHBoxLayout",
             "  QPushButton 2395 \"Fonts...\"",
             "  QPushButton 3036 \"More options...\"",
             "  stretch",
             "QDialogButtonBox ",
             "  QPushButton 3 \"Restore Defaults\"",
             "  stretch",
             "  QPushButton  \"OK\"",
             "  QPushButton  \"Cancel\"",
             "  QPushButton 57670 \"Help\"",
            }},
        {&fan,
            {
             "Fan Chart 702",
             "QFormLayout",
             "  QLabel  \"Root Person:\"",
             "  CQkComboRec 2002 [Person N1 ( - ) [1]|Browse...]",
             "  QLabel  \"Chart Type:\"",
             "  QComboBox 1998 [Half=0|Quarter=1|Full=2]",
             "  QLabel  \"Generations:\"",
             "  QComboBox 1999 [2|3|4|5|6|7|8|9|10] editable",
             "  QLabel 2573 \"Colour:\"",
             "  QHBoxLayout",
             "    QComboBox 2001 [White|1 Colour|3 Colours|7 Colours]",
             "    QPushButton 1703 \"Colours...\"",
             "  QLabel  \"Contents:\"",
             "  QHBoxLayout",
             "    QComboBox 2000 [Name Only|Dates|Ahnentafel Numbers|Ahnentafel & Dates|Blank|Custom]",
             "    QPushButton 1702 \"Edit...\"",
             "  QLabel  \"Gen Depth:\"",
             "  QLineEdit 2576",
             "QLabel  \"The Format command can be used to configure the font and other aspects of a Fan Chart, once it has been created.\"",
             "QDialogButtonBox ",
             "  QPushButton 3 \"Restore Defaults\"",
             "  stretch",
             "  QPushButton  \"OK\"",
             "  QPushButton  \"Cancel\"",
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dlg->windowTitle().toStdString());
        QStringList expected;
        for (const char *line : c.expected)
            expected << QString::fromUtf8(line);
        EXPECT_EQ(Controls(*c.dlg).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }
}
