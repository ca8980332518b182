// Question boxes, the error window and the debug window.
#include "core/App.h"
#include "core/ErrorWin.h"
#include "core/win_debug.h"
#include "framework/Buttons.h"
#include "framework/Label.h"
#include "framework/Modal.h"
#include "framework/TextControls.h"
#include "support/WindowTesting.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

// Drives the message boxes, the error window and the debug window with scripted button presses and
// key events, then checks what they show and return. A box or a modal showing blocks its caller,
// so a ModalScript must exist before the call and answers from inside it. The error sheet opened
// with Set and the debug window do not block, and are inspected directly. Windows are closed at
// the end of their tests because Instance() would otherwise hand the same one to later code.
TEST(QuestionBoxes, YesAndCancelAndTheirKeys) {
    // An empty dictionary makes the boxes fall back on their built-in French texts, which the
    // checks below compare with.
    App().DicoLang = std::make_shared<fw::Dictionary>();
    struct Case {
        std::function<void(fw::testing::ModalInfo&)> answer;
        bool expected;
    };
    std::vector<Case> cases = {
        {[](fw::testing::ModalInfo& i) { i.Press("Oui"); }, true},
        {[](fw::testing::ModalInfo& i) { i.Press("Annuler"); }, false},
        {[](fw::testing::ModalInfo& i) { QTest::keyClick(i.Widget, Qt::Key_Return); }, true},
        {[](fw::testing::ModalInfo& i) { QTest::keyClick(i.Widget, Qt::Key_Escape); }, false},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        fw::testing::ModalInfo seen;
        ModalScript script([&](fw::testing::ModalInfo& i) {
            // Copied before the answer ends the box, since the texts are checked after
            // MsgQuitAppli has returned.
            seen = i;
            cases[n].answer(i);
        });
        EXPECT_EQ(App().MsgQuitAppli(), cases[n].expected) << "case " << n;
        EXPECT_EQ(seen.Message, "Voulez vous vraiment quitter l'application ?");
        EXPECT_EQ(seen.Buttons, (QStringList{"Oui", "Annuler"}));
        EXPECT_EQ(seen.DefaultButton, "Oui");
        EXPECT_TRUE(seen.Title.isEmpty());
    }
    App().DicoLang->SetValue("KYes", "");
    ModalScript script([&](fw::testing::ModalInfo& i) {
        EXPECT_EQ(i.Buttons, (QStringList{"", "Annuler"})) << "an empty text is a text, not a missing key";
        i.Press("Annuler");
    });
    EXPECT_FALSE(App().MyMessageBox("?"));
}

TEST(ErrorWindow, SetReturnsAtOnceWithASheetShown) {
    auto parent = OpenTestWindow([](TestWindow&) {});
    auto e = fw::Window::Create<ErrorWin>();
    // The tags in the message show that it is kept as plain text: the field must give them back
    // character for character.
    e->Set(*parent, "Module HTTP", "<b>failed</b>");
    EXPECT_TRUE(e->widget()->isVisible());
    EXPECT_EQ(e->widget()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(e->widget()->parentWidget(), parent->widget());
    EXPECT_EQ(e->Title(), "Error");
    EXPECT_EQ(e->control<fw::TextArea>("MessageField")->Text(), "<b>failed</b>");
    // Return and Escape both press OK.
    QTest::keyClick(e->widget(), Qt::Key_Escape);
    EXPECT_TRUE(e->IsClosed());
    parent->Close();
}

// The sheet keeps its own size for a short message, grows to a longer one, and past a
// bound of the screen lets it scroll, whichever way the message was given.
TEST(ErrorWindow, TheSheetGrowsToItsMessageUpToABoundOfTheScreenThenScrolls) {
    auto parent = OpenTestWindow([](TestWindow&) {});
    auto e = fw::Window::Create<ErrorWin>();
    e->Set(*parent, "Titre", "Court");
    EXPECT_EQ(e->contentWidget()->size(), QSize(303, 105));
    // The cast is unchecked and relies on the text area being built on a QPlainTextEdit; with
    // another widget behind it the scroll bar reads below would be undefined behaviour.
    auto* edit = static_cast<QPlainTextEdit*>(e->MessageField->widget());
    QStringList lines;
    for (int i = 0; i < 8; ++i)
        lines << QString("/albums/pwg_high/ORG_photo_%1.jpg : 550 Not enough privileges.").arg(i);
    // The text goes straight to the field, not through Set, so the sheet has to follow the field's
    // content and not just the opening call.
    e->MessageField->SetText(lines.join('\n'));
    // Pending events are run first so that the sizes and the scroll range are read after the
    // layout has caught up with the new text.
    QCoreApplication::processEvents();
    EXPECT_GT(e->contentWidget()->width(), 303);
    EXPECT_GT(e->contentWidget()->height(), 105);
    EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0) << "eight lines show whole";
    // These lines join the eight already there, 508 in all, enough to pass the height of the
    // screen.
    for (int i = 0; i < 500; ++i)
        lines << QString("ligne %1").arg(i);
    e->MessageField->SetText(lines.join('\n'));
    QCoreApplication::processEvents();
    const QSize screen = fw::AvailableScreenSize();
    EXPECT_LE(e->widget()->height(), screen.height());
    EXPECT_LE(e->widget()->width(), screen.width());
    EXPECT_GT(edit->verticalScrollBar()->maximum(), 0) << "the rest scrolls";
    e->Close();
    parent->Close();
}

TEST(ErrorWindow, TheImplicitInstanceShownModallyReturnsWhenOKIsPressed) {
    auto e = ErrorWin::Instance();
    e->control<fw::Label>("TitleField")->SetText("Titre");
    e->control<fw::TextArea>("MessageField")->SetText("Message");
    // Counts the modal showings: 0 would mean that the script never ran, 2 that the window came up
    // again after Return.
    int handled = 0;
    {
        ModalScript script([&](fw::testing::ModalInfo& i) {
            ++handled;
            EXPECT_EQ(i.Kind, "window");
            QTest::keyClick(i.Widget, Qt::Key_Return);
        });
        // Instance() gives back the open window held in e, which is why e is the one found closed
        // afterwards.
        ErrorWin::Instance()->ShowModal();
    }
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(e->IsClosed());
    // Since e still owns the closed window, its address cannot be reused, and the comparison
    // really tells two windows apart.
    auto fresh = ErrorWin::Instance();
    EXPECT_NE(fresh, e);
    EXPECT_EQ(fresh->control<fw::Label>("TitleField")->Text(), "");
    fresh->Close();
}

TEST(DebugWindow, MessagesAddLinesAndTheEndStaysInView) {
    auto d = win_debug::Instance();
    EXPECT_TRUE(d->widget()->isVisible());
    EXPECT_EQ(d->FrameKind(), fw::Window::Floating);
    d->AddMessage("un");
    // An empty message still adds its line end: "un" and a line end, then a line end alone, give
    // "un\n\n".
    d->AddMessage("");
    EXPECT_EQ(d->control<fw::TextArea>("ef")->Text(), "un\n\n");
    for (int i = 0; i < 500; ++i)
        d->AddMessage(QString("ligne %1").arg(i));
    QCoreApplication::processEvents();
    auto* edit = static_cast<QPlainTextEdit*>(d->control<fw::TextArea>("ef")->widget());
    EXPECT_EQ(edit->verticalScrollBar()->value(), edit->verticalScrollBar()->maximum());
    // Without this the check above could pass as 0 == 0, with a text short enough not to scroll.
    EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
    d->Close();
    // The closed window is not reused: this call makes an empty one, which the next line closes
    // again.
    EXPECT_EQ(win_debug::Instance()->control<fw::TextArea>("ef")->Text(), "");
    win_debug::Instance()->Close();
}
