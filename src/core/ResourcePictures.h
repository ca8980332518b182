#pragma once
// The pictures of the resources folder, each loaded by its file name the first time it
// is asked for and kept for the rest of the run. Nil while the file cannot be loaded.
#include "framework/imaging/Picture.h"

fw::PicturePtr krfb128x128();
fw::PicturePtr folder_imageplus();
fw::PicturePtr imageplus();
fw::PicturePtr imagemoins();
fw::PicturePtr pxCrystal_Clear_action_1downarrow();
fw::PicturePtr pxQuick_restart();
fw::PicturePtr tipreferencessystem128x128();
fw::PicturePtr pxCrystal_Clear_action_exit();
fw::PicturePtr Applications();
fw::PicturePtr Desktop();
fw::PicturePtr Documents();
fw::PicturePtr Pictures();
fw::PicturePtr System1();
fw::PicturePtr VemarixMac();
fw::PicturePtr imOuvDos();
fw::PicturePtr imgreseau();
fw::PicturePtr button_eject_rounded_selected();
fw::PicturePtr button_eject_rounded_unselected();
fw::PicturePtr button_eject_selected();
fw::PicturePtr button_eject_unselected();
fw::PicturePtr button_link();
fw::PicturePtr button_update_selected();
fw::PicturePtr button_update_unselected();
