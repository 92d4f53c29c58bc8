// "Show field helper buttons when mouse over" (Preferences > Property Box):
// with it on, a field's ellipsis button is hidden until the mouse is over the
// field or its edit has the focus, and the edit takes the room meanwhile;
// with it off the button always shows. In-cell editors keep showing their
// button with the focus only, and a read-only field is left as it is.

#include "propbox/datactlatom.h"
#include "propbox/datactldate.h"
#include "propbox/datactledit.h"

#include "core/geometry.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct HbHotButtonsPref
{
    explicit HbHotButtonsPref(bool on) : before(Prefs::pdHotButtons) { Prefs::pdHotButtons = on; }
    ~HbHotButtonsPref() { Prefs::pdHotButtons = before; }
    bool before;
};

void HbMouseEnters(QWidget *w)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &enter);
}

void HbMouseLeaves(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

// One kind of field: made in the frame, its button and its edit.
struct HbField
{
    const char *name;
    std::function<CDataCtl *(QWidget *frame, int style)> make;
    std::function<QWidget *(CDataCtl *)> button;
    std::function<QWidget *(CDataCtl *)> edit;
};

const HbField kHbFields[] = {
    {"age",
     [](QWidget *frame, int style) -> CDataCtl * {
         auto *c = new CDataCtlAge;
         return c->Create(true, Rect{40, 20, 240, 44}, frame, nullptr, 1, nullptr, nullptr, nullptr, style) ? c : nullptr;
     },
     [](CDataCtl *c) -> QWidget * { return static_cast<CDataCtlAge *>(c)->Button(); },
     [](CDataCtl *c) -> QWidget * { return c->GetEditWnd(); }},
    {"place",
     [](QWidget *frame, int style) -> CDataCtl * {
         auto *c = new CDataCtlAtom;
         return c->Create(true, Rect{40, 20, 240, 44}, frame, nullptr, 1, nullptr, nullptr, nullptr, style) ? c : nullptr;
     },
     [](CDataCtl *c) -> QWidget * { return static_cast<CDataCtlAtom *>(c)->Button(); },
     [](CDataCtl *c) -> QWidget * { return c->GetEditWnd(); }},
    {"text",
     [](QWidget *frame, int style) -> CDataCtl * {
         auto *c = new CDataCtlEditMulti;
         return c->Create(true, Rect{40, 20, 240, 44}, frame, nullptr, 1, nullptr, nullptr, nullptr, style) ? c : nullptr;
     },
     [](CDataCtl *c) -> QWidget * { return static_cast<CDataCtlEditMulti *>(c)->Button(); },
     [](CDataCtl *c) -> QWidget * { return c->GetEditWnd(); }},
};

}   // namespace

// The mouse and the focus, step by step, for each kind of field.
TEST(HoverButtons, ShownWhileTheMouseIsOverOrTheEditHasTheFocus)
{
    HbHotButtonsPref pref(true);
    for (const HbField &f : kHbFields) {
        SCOPED_TRACE(f.name);
        QWidget frame;
        frame.resize(300, 100);
        auto *other = new QLineEdit(&frame);
        other->setGeometry(0, 60, 100, 24);
        CDataCtl *ctl = f.make(&frame, CDataCtl::StyleNormal);
        ASSERT_NE(ctl, nullptr);
        frame.show();
        QApplication::setActiveWindow(&frame);
        other->setFocus();   // the field starts without the focus
        QApplication::processEvents();
        QWidget *button = f.button(ctl);
        QWidget *edit = f.edit(ctl);
        ASSERT_TRUE(button && edit);
        EXPECT_TRUE(ctl->HasHoverOnlyButtons());
        const int wide = edit->width();

        const struct
        {
            const char *step;
            std::function<void()> act;
            bool shown;
        } steps[] = {
            {"at rest", [] {}, false},
            {"mouse over", [&] { HbMouseEnters(ctl); }, true},
            {"mouse on the button (no leaving)", [&] { HbMouseEnters(button); }, true},
            {"mouse away", [&] { HbMouseLeaves(ctl); }, false},
            {"edit takes the focus", [&] { edit->setFocus(); }, true},
            {"mouse over and away, focus kept", [&] { HbMouseEnters(ctl); HbMouseLeaves(ctl); }, true},
            {"focus elsewhere", [&] { other->setFocus(); }, false},
        };
        for (const auto &s : steps) {
            s.act();
            QApplication::processEvents();
            EXPECT_EQ(!button->isHidden(), s.shown) << s.step;
            // The edit has the room while the button is away.
            if (!s.shown)
                EXPECT_EQ(edit->width(), wide) << s.step;
            else
                EXPECT_LT(edit->width(), wide) << s.step;
        }
        delete ctl;
    }
}

// Preference off, read-only fields and in-cell editors: the mouse changes nothing.
TEST(HoverButtons, OffReadOnlyAndInCellIgnoreTheMouse)
{
    const struct
    {
        const char *what;
        bool pref;
        bool readOnly;
        int style;
        bool shownAtRest;
    } cases[] = {
        {"preference off", false, false, CDataCtl::StyleNormal, true},
        {"read-only", true, true, CDataCtl::StyleNormal, false},
        {"in-cell", true, false, CDataCtl::StyleInCell, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HbHotButtonsPref pref(c.pref);
        QWidget frame;
        frame.resize(300, 100);
        auto *age = new CDataCtlAge;
        ASSERT_TRUE(age->Create(true, Rect{40, 20, 240, 44}, &frame, nullptr, 1, nullptr, nullptr, nullptr, c.style));
        age->SetReadOnly(c.readOnly);
        auto *other = new QLineEdit(&frame);
        other->setGeometry(0, 60, 100, 24);
        frame.show();
        QApplication::setActiveWindow(&frame);
        other->setFocus();   // the field without the focus
        QApplication::processEvents();
        EXPECT_EQ(!age->Button()->isHidden(), c.shownAtRest);
        HbMouseEnters(age);
        EXPECT_EQ(!age->Button()->isHidden(), c.shownAtRest) << "mouse over";
        HbMouseLeaves(age);
        EXPECT_EQ(!age->Button()->isHidden(), c.shownAtRest) << "mouse away";
    }
}
