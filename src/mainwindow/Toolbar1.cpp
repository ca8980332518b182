/*
 * Makes the toolbar's items while the members are initialised, then appends them in one pass. Push
 * items carry an icon, separators only a caption; ToolItem5 and ToolItem8 are the separators and
 * part the buttons into groups of four, two and two.
 */
#include "mainwindow/Toolbar1.h"

#include "core/ResourcePictures.h"

namespace {
fw::ToolItemPtr pushItem(const char* name, fw::PicturePtr icon) {
    auto item = std::make_shared<fw::ToolItem>(name, fw::ToolItem::PushItem);
    item->Icon = std::move(icon);
    return item;
}
fw::ToolItemPtr separator(const char* name) {
    auto item = std::make_shared<fw::ToolItem>(name, fw::ToolItem::SeparatorItem);
    item->Caption = "Sans_titre";
    return item;
}
} // namespace

Toolbar1::Toolbar1()
    : ToolItem1(pushItem("ToolItem1", krfb128x128())), ToolItem2(pushItem("ToolItem2", folder_imageplus())),
      ToolItem3(pushItem("ToolItem3", imageplus())), ToolItem4(pushItem("ToolItem4", imagemoins())),
      ToolItem5(separator("ToolItem5")),
      ToolItem6(pushItem("ToolItem6", pxCrystal_Clear_action_1downarrow())),
      ToolItem7(pushItem("ToolItem7", pxQuick_restart())), ToolItem8(separator("ToolItem8")),
      ToolItem9(pushItem("ToolItem9", tipreferencessystem128x128())),
      ToolItem10(pushItem("ToolItem10", pxCrystal_Clear_action_exit())) {
    // The order of this list is the order of appending. It holds shared pointers, so Append
    // receives the same items as the members hold.
    for (const auto& item : {ToolItem1, ToolItem2, ToolItem3, ToolItem4, ToolItem5, ToolItem6, ToolItem7,
                             ToolItem8, ToolItem9, ToolItem10})
        Append(item);
}
