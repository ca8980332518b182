// Windows: the build order, implicit instances, lifetime across nested loops, default
// and cancel buttons, coordinates inside containers, locks, own visible/enabled flags,
// and windows and controls built from their descriptions.
#include "support/WindowTesting.h"

#include "framework/Application.h"
#include "framework/Controls.h"
#include "framework/Implicit.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace fw;

// The window and its controls write to one log, so their order is compared as a whole, across
// both.
TEST(Window, BuildsThenOpensControlsInOrderThenItselfThenShows) {
    std::vector<QString> log;
    // Starts as true so that the check also fails if the open handler does not run at all.
    bool shownAtOpen = true;
    auto w = OpenTestWindow([&](TestWindow& t) {
        t.log = &log;
        t.controls = [&](TestWindow& t) {
            for (QString n : {"A", "B"}) {
                auto* l = t.Add<Label>(n);
                l->SetText(n);
                // The name is copied because the loop variable is gone by the time the handler
                // runs; the log belongs to the test and outlives the window.
                l->Open = [&log, n] { log.push_back("open " + n); };
            }
        };
        t.onOpen = [&](TestWindow& t) { shownAtOpen = t.widget()->isVisible(); };
    });
    EXPECT_EQ(log, (std::vector<QString>{"layout", "controls", "menus", "open A", "open B", "window open"}));
    EXPECT_FALSE(shownAtOpen);
    EXPECT_TRUE(w->widget()->isVisible());
    w->Close();
}

TEST(Window, ControlsAreFoundByNameAndArraysByIndex) {
    std::vector<int> pressed;
    auto w = OpenTestWindow([&](TestWindow& t) {
        t.controls = [&](TestWindow& t) {
            for (int i = 0; i < 3; ++i) {
                auto* b = t.AddIndexed<PushButton>("Btn", i);
                b->Action = [&pressed, i] { pressed.push_back(i); };
            }
            t.Add<TextField>("ChNom");
        };
    });
    ASSERT_EQ(w->ControlArray("Btn").size(), 3u);
    w->control<PushButton>("Btn", 2)->Push();
    w->control<PushButton>("Btn", 0)->Push();
    // Each handler holds its own copy of i, so the log shows which button of the array was really
    // pushed, and in what order.
    EXPECT_EQ(pressed, (std::vector<int>{2, 0}));
    EXPECT_NE(w->control<TextField>("ChNom"), nullptr);
    // A lookup checks the type as well as the name: a text field asked for as a push button gives
    // null, not a pointer of the wrong type.
    EXPECT_EQ(w->control<PushButton>("ChNom"), nullptr);
    // Each button of an array counts by itself: three buttons and one field make 4.
    EXPECT_EQ(w->ControlCount(), 4);
    w->Close();
}

// Counts how often it is built and asks for the implicit instance from inside its own close event.
// If closing gave up the instance before raising that event, Instance() would build a second
// window there, and both the pointer comparison and the count would show it.
class Single : public Window, public Implicit<Single> {
public:
    static inline int made = 0;
    // Being static, this keeps the closed window alive until a test resets it.
    static inline std::shared_ptr<Single> seenInClose;
    Single() { ++made; }
    void Event_Close() override { seenInClose = Instance(); }
};

TEST(Window, ImplicitInstanceLivesUntilClosedThenIsMadeAnew) {
    // The counter is static and outlasts a single test, so it is set back before counting.
    Single::made = 0;
    auto a = Single::Instance();
    EXPECT_EQ(Single::Instance(), a);
    EXPECT_EQ(Single::made, 1);
    a->Close();
    EXPECT_EQ(Single::seenInClose, a) << "the accessor gives the window while its close event runs";
    // Drops the extra reference taken in the close event. The test's a still holds the closed
    // window, so the new one cannot reuse its address and the comparison of b with a means
    // something.
    Single::seenInClose.reset();
    auto b = Single::Instance();
    EXPECT_NE(b, a);
    EXPECT_EQ(Single::made, 2);
    EXPECT_TRUE(a->IsClosed());
    b->Close();
}

TEST(Window, ImplicitInstanceByClassNameIsTheClassesOwn) {
    // Registering builds nothing: ExistingInstance just looks and finds null, while
    // ImplicitInstance builds the window when there is none. Both then answer with the same object
    // as the class's own accessor.
    RegisterImplicit<Single>("Single");
    EXPECT_EQ(ExistingInstance("Single"), nullptr);
    auto a = ImplicitInstance("Single");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, Single::Existing());
    EXPECT_EQ(ExistingInstance("Single"), a);
    a->Close();
    EXPECT_EQ(ExistingInstance("Single"), nullptr);
    // Class names are matched with their case, unlike the searches in the text helpers: single
    // does not find Single. An unknown name gives null from both calls.
    for (const char* unknown : {"Nothing", "single"}) {
        EXPECT_EQ(ImplicitInstance(unknown), nullptr) << unknown;
        EXPECT_EQ(ExistingInstance(unknown), nullptr) << unknown;
    }
}

// A closed window's widgets are deleted later and may still get events meanwhile (the
// window under a closing sheet activated again): its fields stay whole until then, keep
// their limit, and raise nothing to the window that is gone.
TEST(Window, TheWidgetsOfAClosedWindowStillGettingEventsReachNoFreedControl) {
    // The handler shares ownership of the counter, so a late call would still count into live
    // memory and show up in the check at the end.
    auto changes = std::make_shared<int>(0);
    auto w = OpenTestWindow([&](TestWindow& t) {
        t.controls = [changes](TestWindow& t) {
            auto* f = t.Add<TextField>("ChName");
            f->SetLimitText(3);
            f->TextChanged = [changes] { ++*changes; };
        };
    });
    // A QPointer turns null when its widget is destroyed, which lets the test tell a widget
    // awaiting deletion from one already gone.
    QPointer<QLineEdit> edit = qobject_cast<QLineEdit*>(w->control<TextField>("ChName")->widget());
    ASSERT_TRUE(edit);
    w->Close();
    // Close ends the open window's hold on itself and this drops the test's own, so from here on
    // just the Qt widget is left to receive events.
    w.reset();
    ASSERT_TRUE(edit) << "the widget goes once the event loop turns";
    // Six letters are typed into a field limited to three: the limit must still hold without the
    // control, leaving abc.
    QTest::keyClicks(edit, "abcdef");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
    EXPECT_EQ(edit->text(), "abc");
    EXPECT_EQ(*changes, 0);
    // Delivers the waiting deleteLater requests now, by their event type, rather than counting on
    // a return to the event loop to run them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(edit);
}

// The push runs the handler, which starts the timer and waits in a nested loop; the timer closes
// the window inside that loop. By then no caller holds a shared_ptr, so something must keep the
// window alive until the handler has returned, and let it go right after.
TEST(Window, ClosedWhileItsHandlerWaitsInANestedLoopLivesUntilTheHandlerReturns) {
    std::weak_ptr<Window> weak;
    bool handlerFinished = false;
    {
        auto w = OpenTestWindow([&](TestWindow& t) {
            t.controls = [&](TestWindow& t) {
                auto* b = t.Add<PushButton>("BtnWait");
                auto* timer = t.Add<TimerControl>("Timer1");
                timer->SetPeriod(10);
                // The handlers hold the window by plain reference, which keeps nothing alive. A
                // shared_ptr captured here would hide the very thing tested, and the window would
                // hold itself for good.
                timer->Action = [&t] { t.Close(); };
                b->Action = [&t, timer, &handlerFinished] {
                    // Set from inside the handler, so that the close comes while the handler is
                    // waiting and not before the push.
                    timer->SetMode(Timer::ModeSingle);
                    // A nested loop, as a blocking request runs one.
                    waitFor([&t] { return t.IsClosed(); });
                    // Runs what the close left in the queue: a window freed by one of those events
                    // would be gone before its title is set.
                    QCoreApplication::processEvents();
                    t.SetTitle("still here"); // the window must still exist
                    handlerFinished = true;
                };
            };
        });
        // Watches the window without prolonging its life; it must have expired once the push is
        // over.
        weak = w;
        // Looked up while w still holds the window; the raw pointer owns nothing.
        PushButton* b = w->control<PushButton>("BtnWait");
        w.reset(); // only the open-window list holds it now
        b->Push();
    }
    EXPECT_TRUE(handlerFinished);
    EXPECT_TRUE(weak.expired());
}

TEST(Window, ReturnPressesTheDefaultButtonOnlyAndEscapeTheCancelButtonOnly) {
    QStringList pressed;
    auto w = OpenTestWindow([&](TestWindow& t) {
        t.controls = [&](TestWindow& t) {
            auto* field = t.Add<TextField>("ChNom");
            field->SetBounds(10, 10, 100, 22);
            for (QString n : {"BtnOK", "BtnCancel", "BtnOther"}) {
                auto* b = t.Add<PushButton>(n);
                b->SetCaption(n);
                b->Action = [&pressed, n] { pressed << n; };
            }
            t.control<PushButton>("BtnOK")->SetDefault(true);
            t.control<PushButton>("BtnCancel")->SetCancel(true);
        };
    });
    // Qt gives a widget the keyboard focus once its window is active, so this comes before
    // SetFocus.
    w->Activate();
    auto* field = w->control<TextField>("ChNom");
    field->SetFocus();
    QTest::keyClick(field->widget(), Qt::Key_Return);
    QTest::keyClick(field->widget(), Qt::Key_Escape);
    // Focus on another push button: Return still goes to the default button.
    auto* other = w->control<PushButton>("BtnOther");
    other->widget()->setFocus();
    QTest::keyClick(other->widget(), Qt::Key_Return);
    // One entry for each of the three keys: Return and Escape in the field, then Return on
    // BtnOther. BtnOther is absent although it had the focus.
    EXPECT_EQ(pressed, (QStringList{"BtnOK", "BtnCancel", "BtnOK"}));
    w->Close();

    pressed.clear();
    auto plain = OpenTestWindow([&](TestWindow& t) {
        t.controls = [&](TestWindow& t) {
            // The single button has neither role: being the only one must not make it the default.
            auto* b = t.Add<PushButton>("BtnOnly");
            b->Action = [&pressed] { pressed << "BtnOnly"; };
            t.Add<TextField>("ChNom");
        };
    });
    auto* f = plain->control<TextField>("ChNom");
    f->SetFocus();
    QTest::keyClick(f->widget(), Qt::Key_Return);
    QTest::keyClick(f->widget(), Qt::Key_Escape);
    EXPECT_TRUE(pressed.isEmpty()) << "a window without default or cancel button ignores both keys";
    plain->Close();
}

TEST(Window, ControlsInsideContainersUseWindowCoordinatesAndFollowTheirLocks) {
    auto w = OpenTestWindow([&](TestWindow& t) {
        t.layout = [](TestWindow& t) { t.SetSize(400, 300); };
        t.controls = [](TestWindow& t) {
            auto* group = t.Add<GroupBox>("Grp");
            group->SetBounds(20, 30, 200, 150);
            // The four flags stand for left, top, right and bottom, in that order. Locked on all
            // sides, the group grows with the window.
            group->SetLocks(true, true, true, true);
            auto* inside = t.Add<Label>("Inside", group);
            inside->SetBounds(40, 60, 50, 20);
            auto* right = t.Add<PushButton>("Right", group);
            right->SetBounds(150, 150, 60, 20);
            right->SetLocks(false, false, true, true);
            auto* tabs = t.Add<TabPanel>("Tabs");
            tabs->Append("Un");
            tabs->Append("Deux");
            tabs->SetBounds(230, 10, 160, 200);
            // The last argument is the page, counted from 0, so this label belongs to the second
            // tab, Deux, which is not the one shown at first.
            auto* onPage1 = t.Add<Label>("OnPage1", tabs, 1);
            onPage1->SetBounds(240, 50, 60, 20);
        };
    });
    auto* inside = w->control<Label>("Inside");
    auto* right = w->control<PushButton>("Right");
    EXPECT_EQ(inside->Left(), 40);
    EXPECT_EQ(inside->Top(), 60);
    // QWidget::geometry counts from the Qt parent. If the label were a Qt child of the group at
    // (20, 30), it would read (40 - 20, 60 - 30) here. It is not, so Qt does not move, hide or
    // disable it along with the group; the framework has to, as the steps below check.
    EXPECT_EQ(inside->widget()->geometry(), QRect(40, 60, 50, 20));

    // Resizing the window stretches the locked group; its child locked right and bottom
    // keeps its distances to the group's edges.
    w->SetSize(500, 400);
    QCoreApplication::processEvents();
    auto* group = w->control<GroupBox>("Grp");
    // The window grew by 100 both ways. The group goes from 200 by 150 to 300 by 250, and the
    // button from (150, 150) to (250, 250). The label, which has no locks set, stays at 40.
    EXPECT_EQ(group->Width(), 300);
    EXPECT_EQ(group->Height(), 250);
    EXPECT_EQ(right->Left(), 250);
    EXPECT_EQ(right->Top(), 250);
    EXPECT_EQ(inside->Left(), 40);

    // Moving the group moves its children with it.
    group->SetLeft(30);
    // The group went from 20 to 30, so the label follows by the same 10, from 40 to 50.
    EXPECT_EQ(inside->Left(), 50);

    // A tab page's control shows only on its page; its own flag stays as set.
    auto* onPage1 = w->control<Label>("OnPage1");
    EXPECT_FALSE(onPage1->widget()->isVisible());
    EXPECT_TRUE(onPage1->Visible());
    w->control<TabPanel>("Tabs")->SetValue(1);
    EXPECT_TRUE(onPage1->widget()->isVisible());

    // Hiding or disabling the group hides or disables its children, not their own flags.
    group->SetVisible(false);
    EXPECT_FALSE(inside->widget()->isVisible());
    EXPECT_TRUE(inside->Visible());
    // Shown again first, so that the check on disabling does not run on a group that is still
    // hidden.
    group->SetVisible(true);
    group->SetEnabled(false);
    EXPECT_FALSE(inside->widget()->isEnabled());
    EXPECT_TRUE(inside->Enabled());
    w->Close();
}

TEST(Window, QuittingClosesEveryWindowWithItsCloseEvent) {
    QStringList closed;
    auto a = OpenTestWindow([&](TestWindow& t) { t.onClose = [&](TestWindow&) { closed << "a"; }; });
    auto b = OpenTestWindow([&](TestWindow& t) { t.onClose = [&](TestWindow&) { closed << "b"; }; });
    // The window opened last is in front; quitting then closes from the front backwards, b before
    // a.
    EXPECT_EQ(FrontWindow(), b);
    Quit();
    EXPECT_EQ(closed, (QStringList{"b", "a"}));
    EXPECT_EQ(WindowCount(), 0);
    // The test still holds a, so its state can be asked after it has left the list of open
    // windows.
    EXPECT_TRUE(a->IsClosed());
}

TEST(Window, FramesGiveTheirKindsOfQtWindows) {
    auto parent = OpenTestWindow([](TestWindow&) {});
    auto floating =
        OpenTestWindow([](TestWindow& t) { t.layout = [](TestWindow& t) { t.SetFrame(Window::Floating); }; });
    EXPECT_EQ(floating->widget()->windowType(), Qt::Tool);
    EXPECT_TRUE(floating->widget()->isVisible());

    // A sheet: window-modal on its parent, returning at once or when it closes.
    auto sheet = std::make_shared<TestWindow>();
    sheet->layout = [](TestWindow& t) { t.SetFrame(Window::Sheet); };
    // Returns with the sheet still open, so its modality and parent can be checked straight away,
    // unlike ShowModal below.
    sheet->ShowWithin(*parent);
    EXPECT_EQ(sheet->widget()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->widget()->parentWidget(), parent->widget());
    parent->Close();
    EXPECT_TRUE(sheet->IsClosed()) << "a sheet goes with its parent";

    auto modal = std::make_shared<TestWindow>();
    modal->layout = [](TestWindow& t) { t.SetFrame(Window::ModalDialog); };
    QString kind;
    {
        // ShowModal does not return before the window closes, so what holds during it has to be
        // checked in this handler. The kind is carried out to be compared afterwards.
        ModalScript script([&](fw::testing::ModalInfo& info) {
            kind = info.Kind;
            EXPECT_EQ(info.Widget->windowModality(), Qt::ApplicationModal);
        });
        modal->ShowModal(); // left open by the handler: closed for the test
    }
    EXPECT_EQ(kind, "window");
    EXPECT_TRUE(modal->IsClosed());
    floating->Close();
}

TEST(Window, ADocumentWindowAlreadyShownBecomesModalWhenShownModally) {
    auto behind = OpenTestWindow([](TestWindow&) {});
    auto w = OpenTestWindow([](TestWindow&) {});
    ASSERT_TRUE(w->widget()->isVisible());
    bool modal = false;
    {
        ModalScript script([&](fw::testing::ModalInfo& info) {
            // Qt ignores a change of modality on a window that is visible until it is hidden and
            // shown again. Reading windowModality could therefore mislead; this asks Qt which
            // window is really modal now.
            modal = QGuiApplication::modalWindow() == info.Widget->windowHandle();
        });
        w->ShowModal();
    }
    EXPECT_TRUE(modal) << "the window behind takes no input meanwhile";
    EXPECT_TRUE(w->IsClosed());
    behind->Close();
}

TEST(Window, ResizingRaisesResizedAfterTheLocksApplied) {
    int width = 0;
    // Passes the resize event on to a function the test sets. The test for an empty function
    // matters because calling an empty std::function throws, and a resize may come before one is
    // set.
    struct Sized : TestWindow {
        std::function<void()> resized;
        void Event_Resized() override {
            if (resized) resized();
        }
    };
    auto w = std::make_shared<Sized>();
    w->controls = [](TestWindow& t) {
        auto* l = t.Add<Label>("L");
        l->SetBounds(0, 0, 100, 20);
        l->SetLocks(true, true, true, false);
    };
    // Captures w by reference: a copy of the shared_ptr stored in the window itself would keep it
    // alive for good.
    w->resized = [&] { width = w->control<Label>("L")->Width(); };
    w->Show();
    w->SetSize(400, 300);
    // The window is 300 wide before the resize, and the label is locked left and right, so it
    // takes the whole difference: 100 + 400 - 300 = 200. An event raised before the locks applied
    // would read 100.
    EXPECT_EQ(width, 100 + 400 - 300);
    w->Close();
}

TEST(Window, DescriptionsGiveTheWindowItsSettingsAndEachControlItsPlaceLocksAndText) {
    auto w = OpenTestWindow([](TestWindow& t) {
        t.layout = [](TestWindow& t) {
            t.Describe(
                {.frame = Window::Floating, .size = {400, 300}, .minimum = {200, 100}, .title = "Réglages"});
        };
        t.controls = [](TestWindow& t) {
            // Lock letters may be capital or small, with or without spaces between them: compare
            // rb on the button below. The pointer returned serves as parent for the controls that
            // follow, so the group has to be added first.
            auto* group = t.Add<GroupBox>({.name = "Grp", .at = {20, 30, 200, 150}, .locks = "L T R B"});
            t.Add<Label>({.name = "Inside", .parent = group, .at = {40, 60, 50, 20}, .text = "Nom"});
            t.Add<PushButton>({.name = "Right", .parent = group, .at = {150, 150, 60, 20}, .locks = "rb"});
            t.Add<CheckBox>({.name = "Off",
                             .at = {230, 10, 80, 20},
                             .text = "Gras",
                             .help = "Texte en gras",
                             .visible = false,
                             .enabled = false,
                             .size = 9,
                             .bold = true});
            // A carriage return separates the rows, so this text makes two.
            t.Add<PopupMenu>({.name = "Pop", .text = "Un\rDeux"});
            t.Add<TextField>({.name = "Field", .text = "21"});
            t.Add<BevelButton>({.name = "Bevel", .text = "+"});
        };
    });
    EXPECT_EQ(w->FrameKind(), Window::Floating);
    EXPECT_EQ(w->Title(), "Réglages");
    EXPECT_EQ(w->Width(), 400);
    EXPECT_EQ(w->MinHeight(), 100);
    EXPECT_TRUE(w->Resizeable()) << "what the description leaves out keeps its default";

    // Places are window coordinates, also inside a group box.
    auto* inside = w->control<Label>("Inside");
    EXPECT_EQ(inside->widget()->geometry(), QRect(40, 60, 50, 20));
    // The parent is the group in the framework's own terms, although the widget's geometry counts
    // from the window.
    EXPECT_EQ(inside->Parent(), w->FindControl("Grp"));
    auto* off = w->control<CheckBox>("Off");
    EXPECT_FALSE(off->Visible());
    EXPECT_FALSE(off->Enabled());
    EXPECT_EQ(off->HelpTag(), "Texte en gras");
    EXPECT_EQ(off->TextSize(), 9);
    EXPECT_TRUE(off->Bold());

    // Each kind shows the text as its caption, its text or its rows.
    EXPECT_EQ(inside->Text(), "Nom");
    EXPECT_EQ(off->Caption(), "Gras");
    EXPECT_EQ(w->control<PopupMenu>("Pop")->ListCount(), 2);
    EXPECT_EQ(w->control<TextField>("Field")->Text(), "21");
    EXPECT_EQ(w->control<BevelButton>("Bevel")->Caption(), "+");

    // The lock letters: the group follows all four edges, the button the right and the
    // bottom of the group.
    w->SetSize(500, 400);
    auto* group = w->control<GroupBox>("Grp");
    auto* right = w->control<PushButton>("Right");
    EXPECT_EQ(group->Width(), 300);
    EXPECT_EQ(group->Height(), 250);
    EXPECT_EQ(right->Left(), 250);
    EXPECT_EQ(right->Top(), 250);
    // Letters given replace the default locks and do not add to them: rb leaves the left edge
    // free, without which the button could not move right.
    EXPECT_FALSE(right->LockLeft);
    EXPECT_EQ(inside->Left(), 40) << "locked left and top by default";
    w->Close();
}

TEST(Window, ADockedToolbarStandsAboveTheContentAreaWhichKeepsItsSizeAndCoordinates) {
    auto w = OpenTestWindow([](TestWindow& t) {
        t.layout = [](TestWindow& t) { t.Describe({.size = {400, 300}}); };
        t.controls = [](TestWindow& t) {
            auto* bar = t.Add<Toolbar>({.name = "Toolbar11", .at = {0, 17, 400, 60}, .locks = ""});
            auto item = std::make_shared<ToolItem>("ToolItem1");
            item->Icon = std::make_shared<Picture>(32, 32);
            bar->Append(item);
            // Docking takes the bar out of the content area, so the button below can sit at (10,
            // 10) without being covered.
            t.DockToolbar(*bar);
            t.Add<PushButton>({.name = "BtnOK", .at = {10, 10, 80, 24}, .locks = "RB"});
        };
    });
    QWidget* top = w->widget();
    QWidget* bar = w->control<Toolbar>("Toolbar11")->widget();
    // The size described is that of the content area, and the bar comes on top of it: the whole
    // window is taller than 300.
    EXPECT_EQ(w->contentWidget()->size(), QSize(400, 300));
    // Both edges are mapped to the top-level widget, since each counts from a different parent.
    // The content must begin at or below the bottom of the bar.
    EXPECT_GE(w->contentWidget()->mapTo(top, QPoint(0, 0)).y(),
              bar->mapTo(top, QPoint(0, bar->height())).y());
    EXPECT_EQ(w->control<PushButton>("BtnOK")->widget()->geometry(), QRect(10, 10, 80, 24));
    EXPECT_EQ(w->control<Toolbar>("Toolbar11")->Top(), 17) << "its description stays";
    w->SetSize(500, 350);
    EXPECT_EQ(w->contentWidget()->size(), QSize(500, 350));
    // The content grew by 100 across and 50 down, and the button is locked right and bottom, so it
    // goes from (10, 10) to (110, 60) at the same size.
    EXPECT_EQ(w->control<PushButton>("BtnOK")->widget()->geometry(), QRect(110, 60, 80, 24));
    w->Close();
}

TEST(Window, AControlOutOfTheTabOrderStillTakesTheFocusOnAClick) {
    auto w = OpenTestWindow([](TestWindow& t) {
        t.controls = [](TestWindow& t) {
            t.Add<TextField>({.name = "ChNom", .at = {10, 10, 100, 22}});
            t.Add<PushButton>({.name = "BtnCal", .at = {10, 40, 100, 24}})->SetTabStop(false);
        };
    });
    // The policy is a set of flags. Leaving the tab order must clear the Tab bit and keep the
    // click bit, so each is tested by itself.
    const Qt::FocusPolicy policy = w->control<PushButton>("BtnCal")->widget()->focusPolicy();
    EXPECT_FALSE(policy & Qt::TabFocus);
    EXPECT_TRUE(policy & Qt::ClickFocus);
    EXPECT_FALSE(w->control<PushButton>("BtnCal")->TabStop());
}

namespace {
// A window that claims presses on its background when asked to, and logs them.
class BackgroundWindow : public TestWindow {
public:
    bool claim = false;
    QStringList events;
    // The answer decides what follows: true claims the press, and its release then comes to
    // Event_MouseUp; after false, no release is passed on.
    bool Event_MouseDown(int x, int y) override {
        events << QString("down %1,%2").arg(x).arg(y);
        return claim;
    }
    void Event_MouseUp(int x, int y) override { events << QString("up %1,%2").arg(x).arg(y); }
};
} // namespace

TEST(Window, ABackgroundPressClaimedGetsItsReleaseAndControlsKeepTheirOwn) {
    auto w = std::make_shared<BackgroundWindow>();
    w->controls = [](TestWindow& t) {
        t.Add<fw::Label>({.name = "Lib", .at = {10, 10, 80, 20}, .text = "texte"});
        t.Add<fw::GroupBox>({.name = "Grp", .at = {10, 100, 100, 60}, .text = "Cadre"});
    };
    w->Show();
    // Made while claim is still false, so this click leaves a down in the log and no up.
    QTest::mouseClick(w->contentWidget(), Qt::LeftButton, {}, QPoint(200, 200));
    w->claim = true;
    QTest::mouseClick(w->contentWidget(), Qt::LeftButton, {}, QPoint(201, 202));
    QTest::mouseClick(w->control<fw::Label>("Lib")->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The point counts from the group's own corner at (10, 100), while the event reports window
    // coordinates: (10 + 50, 100 + 40) is (60, 140).
    QTest::mouseClick(w->control<fw::GroupBox>("Grp")->widget(), Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(w->events,
              (QStringList{"down 200,200", "down 201,202", "up 201,202", "down 60,140", "up 60,140"}))
        << "a label takes its press; an empty part of a group box is background";
    w->Close();
}

TEST(Window, AWindowShownOverAnotherIsItsNonModalChildAndClosesWithIt) {
    auto owner = OpenTestWindow([](TestWindow&) {});
    auto child = std::make_shared<TestWindow>();
    child->ShowOver(*owner);
    EXPECT_TRUE(child->widget()->isVisible());
    EXPECT_EQ(child->widget()->parentWidget(), owner->widget());
    EXPECT_EQ(child->widget()->windowModality(), Qt::NonModal);
    // The test still holds the child, so it is closed by its owner's closing and not by being
    // destroyed.
    owner->Close();
    EXPECT_TRUE(child->IsClosed());
}

TEST(Window, TheWaitCursorShowsOverTheWindowAndItsControlsUntilTheStandardPointerIsBack) {
    // Set while the window is being built and owned by that window, so it is good for use until
    // the close.
    PushButton* button = nullptr;
    auto w = OpenTestWindow(
        [&](TestWindow& t) { t.controls = [&](TestWindow& t) { button = t.Add<PushButton>("B"); }; });
    EXPECT_EQ(w->MouseCursor(), Window::StandardPointer);
    w->SetMouseCursor(Window::WaitCursor);
    EXPECT_EQ(w->MouseCursor(), Window::WaitCursor);
    // Asked of the button and not of the window, because the pointer has to change over the
    // controls too.
    EXPECT_EQ(button->widget()->cursor().shape(), Qt::WaitCursor);
    w->SetMouseCursor(Window::StandardPointer);
    EXPECT_EQ(w->MouseCursor(), Window::StandardPointer);
    EXPECT_EQ(button->widget()->cursor().shape(), Qt::ArrowCursor);
    w->Close();
}

TEST(Window, EachPlacementPutsTheWindowWhereItsSettingsSay) {
    // Halving odd sizes rounds, so centres up to 2 pixels apart, across and down added together,
    // count as the same.
    auto centredOver = [](const std::shared_ptr<TestWindow>& w, const QRect& area) {
        return (w->widget()->frameGeometry().center() - area.center()).manhattanLength() <= 2;
    };
    auto make = [](Window::Placement placement, Window::Frame frame = Window::Document) {
        auto w = std::make_shared<TestWindow>();
        // Both settings are copied: the layout runs when the window is shown, after make has
        // returned and its parameters are gone.
        w->layout = [placement, frame](TestWindow& t) {
            t.Describe({.frame = frame, .size = {240, 120}, .placement = placement});
        };
        return w;
    };
    auto front = OpenTestWindow([](TestWindow& t) { t.layout = [](TestWindow& t) { t.Describe({.size = {500, 400}}); }; });
    // Put near the top left so that, on a screen clearly larger than this window, its centre is
    // not the screen's, and the two placements can be told apart.
    front->SetLeft(30);
    front->SetTop(40);
    front->Activate();

    auto onScreen = make(Window::PlacementMainScreen);
    onScreen->Show();
    // The available area leaves out panels and docks, so its centre can differ from that of the
    // full screen.
    EXPECT_TRUE(centredOver(onScreen, QGuiApplication::primaryScreen()->availableGeometry()))
        << "centred on the main screen";
    onScreen->widget()->move(12, 14); // where the user put it
    onScreen->Hide();
    onScreen->Show();
    EXPECT_EQ(onScreen->widget()->pos(), QPoint(12, 14)) << "shown again, it stays there";

    // The window just shown may have come to the front; this one must be in front again, as the
    // next is centred over whichever is.
    front->Activate();
    auto overFront = make(Window::PlacementParent);
    overFront->Show();
    EXPECT_TRUE(centredOver(overFront, front->widget()->frameGeometry())) << "centred over the front window";

    // Keeps the default placement: being a sheet is enough to centre it over its parent.
    auto sheet = make(Window::PlacementDefault, Window::Sheet);
    sheet->ShowWithin(*front);
    EXPECT_TRUE(centredOver(sheet, front->widget()->frameGeometry())) << "a sheet over its parent";
    // The sheet is closed before its parent, which would otherwise take it along.
    for (auto& w : {sheet, overFront, onScreen, front}) w->Close();
}
