// Translating a window and the menus from the dictionary.
#include "core/App.h"
#include "core/MenuImage.h"
#include "framework/Buttons.h"
#include "framework/Containers.h"
#include "framework/Label.h"
#include "framework/ListBox.h"
#include "framework/PopupMenu.h"
#include "framework/Sliders.h"
#include "framework/TextControls.h"
#include "framework/ToggleButtons.h"
#include "support/WindowTesting.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {
// Installs a new dictionary holding just these entries, so that a key left out by a test is really
// absent and nothing from an earlier test is found.
void dictionary(std::initializer_list<std::pair<const char*, const char*>> entries) {
    App().DicoLang = std::make_shared<fw::Dictionary>();
    for (auto& [k, v] : entries) App().DicoLang->SetValue(k, v);
}
} // namespace

// Builds one control of each kind with a French or neutral text, translates the window, then
// checks which property changed. The starting texts differ from the dictionary's, so an untouched
// control can be told from a translated one.
TEST(Translation, ChangesExactlyWhatEachKindTakes) {
    auto w = OpenTestWindow([](TestWindow& t) {
        t.controls = [](TestWindow& t) {
            auto* lib = t.Add<fw::Label>("Lib");
            lib->SetText("libellé");
            t.Add<fw::Label>("LibEmpty")->SetText("plein");
            t.Add<fw::GroupBox>("Grp")->SetCaption("groupe");
            auto* btn = t.Add<fw::PushButton>("BtnOK");
            btn->SetCaption("OK");
            btn->SetHelpTag("aide");
            auto* ch = t.Add<fw::TextField>("ChNom");
            ch->SetText("texte");
            t.Add<fw::ListBox>("LB")->SetInitialValue("Nom");
            t.Add<fw::CheckBox>("Check")->SetCaption("case");
            // The carriage return separates rows, so this menu starts with two.
            t.Add<fw::PopupMenu>("Pop")->SetInitialValue("a\rb");
            t.Add<fw::ComboBox>("Combo")->SetInitialValue("10");
            t.Add<fw::BevelButton>("Bt")->SetCaption("biseau");
            t.Add<fw::RadioButton>("Radio")->SetCaption("radio");
            t.Add<fw::TextArea>("Area")->SetText("zone");
            auto* tabs = t.Add<fw::TabPanel>("Tabs");
            tabs->Append("Infos");
            t.Add<fw::Slider>("SL")->SetHelpTag("curseur");
            // Two controls of the same name, told apart by index, to see that both take the single
            // entry KSet.
            for (int i = 0; i < 2; ++i) t.AddIndexed<fw::CheckBox>("Set", i)->SetCaption("s");
        };
    });
    // The entries reading NEVER belong to properties the translation must leave alone, such as the
    // text of a field or the help tag of a slider. If one were applied, it would show up in the
    // checks below.
    dictionary({{"KLib", "<b>x</b>"}, {"KLibEmpty", ""}, {"KGrp", "Group"}, {"KBtnOK", "Valider"},
                {"KHelpBtnOK", "Help OK"}, {"KChNom", "NEVER"}, {"KHelpChNom", "Help field"}, {"KLB", "Name"},
                {"KCheck", "Box"}, {"KPop", "x"}, {"KCombo", "99"}, {"KBt", "Bevel"}, {"KRadio", "Radio!"},
                {"KArea", "NEVER"}, {"KTabs", "NEVER"}, {"KHelpSL", "NEVER"}, {"KSet", "Both"}});
    App().ChangeLangage(*w);
    EXPECT_EQ(w->control<fw::Label>("Lib")->Text(), "<b>x</b>");
    // Qt's label guesses the format by default and would render the tags as bold text, so a
    // dictionary text could change its look.
    EXPECT_EQ(static_cast<QLabel*>(w->control<fw::Label>("Lib")->widget())->textFormat(), Qt::PlainText);
    // An empty text in the dictionary counts as a translation and replaces "plein"; only an absent
    // key keeps the old text.
    EXPECT_EQ(w->control<fw::Label>("LibEmpty")->Text(), "");
    EXPECT_EQ(w->control<fw::GroupBox>("Grp")->Caption(), "Group");
    EXPECT_EQ(w->control<fw::PushButton>("BtnOK")->Caption(), "Valider");
    EXPECT_EQ(w->control<fw::PushButton>("BtnOK")->HelpTag(), "Help OK");
    EXPECT_EQ(w->control<fw::TextField>("ChNom")->Text(), "texte");
    EXPECT_EQ(w->control<fw::TextField>("ChNom")->HelpTag(), "Help field");
    EXPECT_EQ(w->control<fw::ListBox>("LB")->InitialValue(), "Name");
    EXPECT_EQ(w->control<fw::CheckBox>("Check")->Caption(), "Box");
    EXPECT_EQ(w->control<fw::PopupMenu>("Pop")->InitialValue(), "x");
    // Setting the initial value rebuilds the rows: the two from "a\rb" give way to the single "x".
    EXPECT_EQ(w->control<fw::PopupMenu>("Pop")->ListCount(), 1);
    EXPECT_EQ(w->control<fw::ComboBox>("Combo")->InitialValue(), "99") << "a combo box is a pop-up menu";
    EXPECT_EQ(w->control<fw::BevelButton>("Bt")->Caption(), "Bevel");
    EXPECT_EQ(w->control<fw::RadioButton>("Radio")->Caption(), "Radio!");
    EXPECT_EQ(w->control<fw::TextArea>("Area")->Text(), "zone") << "a text area is not a text field";
    EXPECT_EQ(w->control<fw::TabPanel>("Tabs")->Caption(0), "Infos");
    EXPECT_EQ(w->control<fw::Slider>("SL")->HelpTag(), "curseur");
    EXPECT_EQ(w->control<fw::CheckBox>("Set", 0)->Caption(), "Both");
    EXPECT_EQ(w->control<fw::CheckBox>("Set", 1)->Caption(), "Both");
    w->Close();
}

TEST(Translation, MenuItemsTakeTheFirstAmpersandAsTheirShortcut) {
    // The menu bar is a shared instance, so the texts and shortcuts set here stay changed after
    // this test.
    auto bar = MenuImage::Instance();
    dictionary({{"KMnFile", "Fi&le"}, {"KMnAjoute", "Ouvrir &Fichier"}, {"KMnOuvreDossier", "Dossier"},
                {"KMnGestionnaire", "Sites&"}, {"KMnAPropos", "A&&B"}});
    // One call with the name of the menu translates its title and the items checked below.
    App().ChangeMenuItemLang("MnFile");
    EXPECT_EQ(bar->Menu("MnFile")->Text(), "Fi&le") << "no & rule for titles";
    // In "Ouvrir &Fichier" the ampersand is removed and the character after it, F, becomes the
    // shortcut.
    EXPECT_EQ(bar->Child("MnAjoute")->Text(), "Ouvrir Fichier");
    EXPECT_EQ(bar->Child("MnAjoute")->KeyboardShortcut(), "F");
    EXPECT_EQ(bar->Child("MnOuvreDossier")->Text(), "Dossier");
    // Without an ampersand in the text, the shortcut is not derived from it.
    EXPECT_EQ(bar->Child("MnOuvreDossier")->KeyboardShortcut(), "Cmd+D");
    EXPECT_EQ(bar->Child("MnGestionnaire")->Text(), "Sites");
    // The ampersand ends the text, so no character follows it and the shortcut becomes empty.
    EXPECT_EQ(bar->Child("MnGestionnaire")->KeyboardShortcut(), "");
    // Only the first ampersand is removed. The second is the character after it, so it stays in
    // the text and also becomes the shortcut; doubling is no escape here.
    EXPECT_EQ(bar->Child("MnAPropos")->Text(), "A&B");
    EXPECT_EQ(bar->Child("MnAPropos")->KeyboardShortcut(), "&");
    // The dictionary has no KMnPreference, so the item keeps its own text.
    EXPECT_EQ(bar->Child("MnPreference")->Text(), "Préférences");
}
