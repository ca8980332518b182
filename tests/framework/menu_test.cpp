// The shared menu model: names ignoring case, shortcuts, commands to the front window.
#include "support/WindowTesting.h"

#include "framework/Application.h"
#include "framework/Menu.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace fw;

namespace {
// Builds a fresh model on each call, so the texts and shortcuts one test changes never reach the
// next. The bar holds one menu, and that menu holds a command, a separator and the quit item.
MenuBarPtr makeBar() {
    auto bar = std::make_shared<MenuBar>();
    auto file = std::make_shared<MenuItem>("MnFile", "Fichier");
    bar->Append(file);
    auto open = std::make_shared<MenuItem>("MnAjoute", "Ajouter Fichier...");
    // Shortcuts come in two forms here, "Cmd+O" and the bare key "Q" below; the first test expects
    // Ctrl with the key from both.
    open->SetKeyboardShortcut("Cmd+O");
    file->Append(open);
    file->Append(std::make_shared<MenuItem>("UntitledSeparator", "-"));
    auto quit = std::make_shared<MenuItem>("MnQuit", "Quitter", MenuItem::QuitItem);
    quit->SetKeyboardShortcut("Q");
    file->Append(quit);
    return bar;
}
} // namespace

TEST(Menu, ItemsAreFoundByNameIgnoringCaseAndShortcutsMeanCtrl) {
    auto bar = makeBar();
    ASSERT_NE(bar->Menu("mnfile"), nullptr);
    // The item was appended to the menu, not to the bar, so Child has to search below the bar's
    // own entries.
    auto item = bar->Child("MNAJOUTE");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->action()->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(bar->Child("mnquit")->action()->shortcut(), QKeySequence("Ctrl+Q"));
    item->SetKeyboardShortcut("&");
    EXPECT_EQ(item->action()->shortcut(), QKeySequence("Ctrl+&"));
    // Qt takes a single & in an action's text as the mark of a mnemonic. The action therefore gets
    // it doubled, while Text() still returns what was set.
    item->SetText("A&B");
    EXPECT_EQ(item->Text(), "A&B");
    EXPECT_EQ(item->action()->text(), "A&&B") << "an item's text shows its & as it stands";
    EXPECT_TRUE(bar->Child("UntitledSeparator")->action()->isSeparator());
    EXPECT_EQ(bar->Child("UntitledSeparator")->action()->text(), "") << "a line: a separator's text would show";
    EXPECT_EQ(bar->Child("UntitledSeparator")->Text(), "-");
}

// Two windows are given the same bar object, and each records its own name when the command
// reaches it. The order of the names shows which window was in front at each trigger.
TEST(Menu, EveryWindowShowsTheSharedModelAndCommandsGoToTheFrontWindow) {
    auto bar = makeBar();
    QStringList handled;
    // The inner lambdas are stored in the window, so they hold their own copies of bar and who;
    // only handled is shared by reference, to collect the names of both windows.
    auto make = [&](const QString& who) {
        return OpenTestWindow([&, who](TestWindow& t) {
            t.layout = [bar](TestWindow& t) { t.SetMenuBar(bar); };
            t.menus = [&handled, who](TestWindow& t) {
                // Registered in lower case on purpose of the match: the item is called MnAjoute,
                // and the handler must still be found.
                t.AddMenuHandler("mnajoute", [&handled, who] {
                    handled << who;
                    return true;
                });
            };
        });
    };
    auto a = make("a");
    auto b = make("b");
    auto* barA = qobject_cast<QMenuBar*>(a->widget()->findChild<QMenuBar*>());
    auto* barB = qobject_cast<QMenuBar*>(b->widget()->findChild<QMenuBar*>());
    ASSERT_TRUE(barA && barB);
    EXPECT_NE(barA, barB);
    // Changed once in the model, the title must show in both menu bars, though each window has a
    // widget of its own.
    bar->Menu("MnFile")->SetText("File");
    EXPECT_EQ(barA->actions().at(0)->text(), "File");
    EXPECT_EQ(barB->actions().at(0)->text(), "File");

    // The same action is triggered twice and only the front window changes in between, so the list
    // must read b, then a, with no name twice.
    b->Activate();
    bar->Child("MnAjoute")->action()->trigger();
    a->Activate();
    bar->Child("MnAjoute")->action()->trigger();
    EXPECT_EQ(handled, (QStringList{"b", "a"}));

    // Items the front window handles are enabled when the menus are brought up to date.
    auto other = OpenTestWindow([&](TestWindow& t) { t.layout = [bar](TestWindow& t) { t.SetMenuBar(bar); }; });
    // This window shows the bar but handles nothing, so the command goes grey, while the quit item
    // stays enabled without a window's handler.
    other->Activate();
    UpdateMenus(*bar);
    EXPECT_FALSE(bar->Child("MnAjoute")->Enabled());
    EXPECT_TRUE(bar->Child("MnQuit")->Enabled());
    a->Activate();
    UpdateMenus(*bar);
    EXPECT_TRUE(bar->Child("MnAjoute")->Enabled());

    // The quit item quits: every window closes.
    bar->Child("MnQuit")->action()->trigger();
    EXPECT_TRUE(a->IsClosed());
    EXPECT_TRUE(b->IsClosed());
    EXPECT_TRUE(other->IsClosed());
}

// UpdateMenus is never called here: the enabled state has to follow activating, hiding and closing
// windows by itself, because Qt ignores the shortcut of a disabled action.
TEST(Menu, ItemsFollowTheFrontWindowAtOnceSoItsShortcutsWorkBeforeAnyMenuOpens) {
    auto bar = makeBar();
    int added = 0;
    auto adds = OpenTestWindow([&](TestWindow& t) {
        t.layout = [bar](TestWindow& t) { t.SetMenuBar(bar); };
        // Counts the calls and returns true each time, as the count is above 0 from the first one
        // on.
        t.menus = [&added](TestWindow& t) { t.AddMenuHandler("MnAjoute", [&added] { return ++added > 0; }); };
    });
    auto other = OpenTestWindow([&](TestWindow& t) { t.layout = [bar](TestWindow& t) { t.SetMenuBar(bar); }; });
    EXPECT_FALSE(bar->Child("MnAjoute")->Enabled()) << "the window in front adds nothing";

    adds->Activate();
    // A window system may activate a window some time after it is asked to, and Qt matches a
    // window's shortcuts only while that window is active. Without this wait the key press could
    // come too early.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == adds->widget(); }));
    EXPECT_TRUE(bar->Child("MnAjoute")->Enabled());
    QTest::keyClick(adds->widget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(added, 1);

    // A window opened hidden does not take the menus from the one in front.
    auto hidden = OpenTestWindow([&](TestWindow& t) {
        // The hidden window has no handler for the command, so if it took the menus the item would
        // be disabled and the second key press would leave added at 1.
        t.layout = [bar](TestWindow& t) {
            t.SetMenuBar(bar);
            t.SetVisible(false);
        };
    });
    EXPECT_TRUE(bar->Child("MnAjoute")->Enabled());
    QTest::keyClick(adds->widget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(added, 2);

    other->Activate();
    EXPECT_FALSE(bar->Child("MnAjoute")->Enabled());
    // Two windows remain, and only adds handles the command: the item being enabled shows that the
    // menus went to it and not to the hidden one.
    other->Close();
    EXPECT_TRUE(bar->Child("MnAjoute")->Enabled()) << "closing the front window gives the menus to the next";
    hidden->Close();
    adds->Close();
}
