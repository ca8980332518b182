/*
 * Gives each picture an accessor function that loads it on first use and afterwards hands out the
 * same shared picture. The macro below writes these functions, and each holds its own static
 * ResourcePicture, which keeps the file name and the cache. Nothing is read from disk before an
 * accessor is called.
 */
#include "core/ResourcePictures.h"

namespace {

// One picture of the resources folder and its cache.
class ResourcePicture {
public:
    explicit ResourcePicture(const char* fileName) : fileName_(fileName) {}
    fw::PicturePtr get() {
        // An empty cache means not loaded yet or failed before: a failure is not remembered, so
        // the next call tries again.
        if (cache_) return cache_;
        auto folder = fw::ResourcesFolder();
        if (!folder) return nullptr;
        cache_ = fw::Picture::Open(*folder->Child(QString::fromLatin1(fileName_)));
        return cache_;
    }

private:
    // The pointer is kept, not the characters, so the name must outlive the object; the string
    // literals passed below do.
    const char* fileName_;
    fw::PicturePtr cache_;
};

} // namespace

// The static is made when the accessor is first called, one for each accessor.
#define RESOURCE_PICTURE(accessor, file)                                                            \
    fw::PicturePtr accessor() {                                                                     \
        static ResourcePicture picture(file);                                                       \
        return picture.get();                                                                       \
    }

// Accessor and file name are given separately because names such as "48px-Quick_restart.png" are
// no C++ identifiers. A misspelt file name still compiles and shows up as a nil picture at run
// time.
RESOURCE_PICTURE(krfb128x128, "krfb-128x128.png")
RESOURCE_PICTURE(folder_imageplus, "folder_image-plus.png")
RESOURCE_PICTURE(imageplus, "image-plus.png")
RESOURCE_PICTURE(imagemoins, "image-moins.png")
RESOURCE_PICTURE(pxCrystal_Clear_action_1downarrow, "48px-Crystal_Clear_action_1downarrow.png")
RESOURCE_PICTURE(pxQuick_restart, "48px-Quick_restart.png")
RESOURCE_PICTURE(tipreferencessystem128x128, "ti-preferences-system-128x128.png")
RESOURCE_PICTURE(pxCrystal_Clear_action_exit, "48px-Crystal_Clear_action_exit.png")
RESOURCE_PICTURE(Applications, "Applications.png")
RESOURCE_PICTURE(Desktop, "Desktop.png")
RESOURCE_PICTURE(Documents, "Documents.png")
RESOURCE_PICTURE(Pictures, "Pictures.png")
RESOURCE_PICTURE(System1, "System.png")
RESOURCE_PICTURE(VemarixMac, "VemarixMac.png")
RESOURCE_PICTURE(imOuvDos, "imOuvDos.jpg")
RESOURCE_PICTURE(imgreseau, "imgreseau.png")
RESOURCE_PICTURE(button_eject_rounded_selected, "button_eject_rounded_selected.png")
RESOURCE_PICTURE(button_eject_rounded_unselected, "button_eject_rounded_unselected.png")
RESOURCE_PICTURE(button_eject_selected, "button_eject_selected.png")
RESOURCE_PICTURE(button_eject_unselected, "button_eject_unselected.png")
RESOURCE_PICTURE(button_link, "button_link.png")
RESOURCE_PICTURE(button_update_selected, "button_update_selected.png")
RESOURCE_PICTURE(button_update_unselected, "button_update_unselected.png")
