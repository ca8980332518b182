/*
 * Checks that the picture accessors look in the resources folder, give nil while the file is
 * absent, and return the same object once it is loaded. The loaded pictures last for the whole
 * run, so the order of the two tests matters.
 */
#include "core/ResourcePictures.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(ResourcePictures, AMissingFileGivesNilUntilItIsBack) {
    TempRoot root;
    fw::SetResourcesFolderForTesting(root.path());
    // Runs first: once an accessor has loaded its picture, it keeps it for the run.
    EXPECT_FALSE(button_link());
    // A failed load is not remembered; the second nil shows this state is stable before the file
    // is copied in.
    EXPECT_FALSE(button_link());
    QFile::copy(VEMARIX_SOURCE_DIR "/resources/button_link.png", root.path() + "/button_link.png");
    EXPECT_TRUE(button_link());
    // The folder setting outlives the test, and the temporary root is about to disappear.
    fw::SetResourcesFolderForTesting(QString());
}

TEST(ResourcePictures, EveryAccessorLoadsItsFileOnce) {
    fw::SetResourcesFolderForTesting(VEMARIX_SOURCE_DIR "/resources");
    for (auto accessor :
         {krfb128x128, folder_imageplus, imageplus, imagemoins, pxCrystal_Clear_action_1downarrow, pxQuick_restart,
          tipreferencessystem128x128, pxCrystal_Clear_action_exit, Applications, Desktop, Documents, Pictures,
          System1, VemarixMac, imOuvDos, imgreseau, button_eject_rounded_selected, button_eject_rounded_unselected,
          button_eject_selected, button_eject_unselected, button_link, button_update_selected,
          button_update_unselected}) {
        auto first = accessor();
        ASSERT_TRUE(first);
        EXPECT_GT(first->Width(), 0);
        // Compares the objects themselves, so an equal picture loaded a second time would fail.
        EXPECT_EQ(accessor(), first); // the same picture object, not read again
    }
    fw::SetResourcesFolderForTesting(QString());
}
