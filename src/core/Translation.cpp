// Interface translation: a window's fixed texts and the menus, by name, from the
// loaded dictionary. A key the dictionary lacks leaves the text as it is.
#include "core/App.h"
#include "core/MenuImage.h"
#include "framework/Buttons.h"
#include "framework/Containers.h"
#include "framework/Label.h"
#include "framework/ListBox.h"
#include "framework/PopupMenu.h"
#include "framework/TextControls.h"
#include "framework/ToggleButtons.h"
#include "framework/Window.h"
#include "framework/base/EventLoop.h"

void VemarixApp::ChangeLangage(fw::Window& window) {
    for (int i = 0; i < window.ControlCount(); ++i) {
        fw::Control* c = window.ControlAt(i);
        const QString k = "K" + c->Name();
        const QString help = "KHelp" + c->Name();
        // The first kind in this order that the control is of decides; others stay.
        if (auto* label = dynamic_cast<fw::Label*>(c)) {
            label->SetText(Dico(k, label->Text()));
        } else if (auto* group = dynamic_cast<fw::GroupBox*>(c)) {
            group->SetCaption(Dico(k, group->Caption()));
        } else if (auto* push = dynamic_cast<fw::PushButton*>(c)) {
            const QString caption = Dico(k, push->Caption());
            const QString tag = Dico(help, push->HelpTag());
            push->SetCaption(caption);
            push->SetHelpTag(tag);
        } else if (auto* field = dynamic_cast<fw::TextField*>(c)) {
            field->SetHelpTag(Dico(help, field->HelpTag()));
        } else if (auto* list = dynamic_cast<fw::ListBox*>(c)) {
            list->SetInitialValue(Dico(k, list->InitialValue()));
        } else if (auto* check = dynamic_cast<fw::CheckBox*>(c)) {
            check->SetCaption(Dico(k, check->Caption()));
        } else if (auto* popup = dynamic_cast<fw::PopupMenu*>(c)) {
            popup->SetInitialValue(Dico(k, popup->InitialValue()));
        } else if (auto* bevel = dynamic_cast<fw::BevelButton*>(c)) {
            bevel->SetCaption(Dico(k, bevel->Caption()));
        } else if (auto* radio = dynamic_cast<fw::RadioButton*>(c)) {
            radio->SetCaption(Dico(k, radio->Caption()));
        }
        fw::backgroundTask();
    }
}

void VemarixApp::ChangeMenuItemLang(const QString& menuName) {
    fw::MenuItemPtr menu = MenuImage::Instance()->Menu(menuName);
    if (!menu) return; // callers name menus of the bar only
    menu->SetText(Dico("K" + menu->Name(), menu->Text())); // no "&" rule for titles
    for (int i = 0; i < menu->Count(); ++i) {
        fw::MenuItem& item = *menu->Item(i);
        const QString t = Dico("K" + item.Name(), item.Text());
        const int amp = t.indexOf('&');
        if (amp < 0) {
            item.SetText(t);
        } else {
            // The first "&" goes; the character after it becomes the shortcut.
            item.SetText(t.left(amp) + t.mid(amp + 1));
            item.SetKeyboardShortcut(t.mid(amp + 1, 1));
        }
        fw::backgroundTask();
    }
}
