/*
 * Checks the key-value settings of the status object: reading an absent key stores the default
 * that was passed in, key lookup ignores letter case, and the typed getters and setters work on
 * the same entries as Retrieve and Set.
 */
#include "ftp/FTPStatus.h"

#include <gtest/gtest.h>

TEST(FTPStatus, ReadingASettingStoresItsDefault) {
    FTPStatus status;
    EXPECT_FALSE(status.HasKey("LoggedIn"));
    EXPECT_EQ(status.Retrieve("LoggedIn", false), QVariant(false));
    EXPECT_TRUE(status.HasKey("LoggedIn"));
    EXPECT_EQ(status.Retrieve("LoggedIn", true), QVariant(false)); // the stored value wins
    EXPECT_EQ(status.TransferOffset(), 0);
    EXPECT_EQ(status.TransferMax(), 0);
    EXPECT_EQ(status.CurrentDirectory(), "");
}

TEST(FTPStatus, KeysIgnoreLetterCaseAndTypedSettingsRoundTrip) {
    FTPStatus status;
    status.Set("currentdirectory", "/pub");
    EXPECT_EQ(status.CurrentDirectory(), "/pub");
    status.SetLoggedIn(true);
    EXPECT_TRUE(status.Retrieve("LOGGEDIN", false).toBool());
    status.SetTransferMax(qint64(5) << 30); // byte counts past 4 GiB
    // 5 << 30 is 5368709120, more than 32 bits hold, so a narrower integer anywhere on the way
    // would cut it.
    EXPECT_EQ(status.TransferMax(), qint64(5368709120));
    status.SetTransferOffset(12);
    EXPECT_EQ(status.TransferOffset(), 12);
    status.Set("Custom", 3);
    EXPECT_EQ(status.Retrieve("custom", 0).toInt(), 3);
}
