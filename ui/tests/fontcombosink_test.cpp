// The font combo and the death of its sink: the sink is usually the combo's
// owner, whose sink part is destroyed before its QWidget part hides the combo,
// which closes an open list. The combo must make no call into a dead sink
// (the sanitizer run reports it as an invalid object type or a freed read).

#include "ui/fontcombo.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

int g_closes = 0;

struct CountingSink : CUFontComboSink
{
    void OnCloseUp(CUFontCombo *) override { ++g_closes; }
};

// A dialog-like owner: the combo is its child, it is the combo's sink, and
// the combo's list is open when it goes.
class ComboOwner : public QWidget, public CUFontComboSink
{
public:
    ComboOwner()
    {
        combo = new CUFontCombo(this);
        combo->Fill(this);
    }
    void OnCloseUp(CUFontCombo *) override { ++g_closes; }
    CUFontCombo *combo;
};

TEST(FontComboSink, OwnerDestroyedWithTheListOpen_NoCallIntoIt)
{
    g_closes = 0;
    auto owner = std::make_unique<ComboOwner>();
    owner->show();
    owner->combo->showPopup();
    owner.reset();
    QApplication::processEvents();
    EXPECT_EQ(g_closes, 0);
}

TEST(FontComboSink, SinkGoneBeforeTheListCloses_NoCallIntoIt)
{
    g_closes = 0;
    QWidget host;
    auto *combo = new CUFontCombo(&host);
    auto sink = std::make_unique<CountingSink>();
    combo->Fill(sink.get());
    host.show();
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(g_closes, 1);
    combo->showPopup();
    sink.reset();
    combo->hidePopup();
    EXPECT_EQ(g_closes, 1);
}

} // namespace
