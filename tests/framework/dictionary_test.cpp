/*
 * Checks that the dictionary finds entries by key whatever the case, and numbers them from 0 in
 * the order they were first added.
 */
#include "framework/base/Dictionary.h"

#include <gtest/gtest.h>

TEST(Dictionary, KeysIgnoreCaseAndKeepInsertionOrder) {
    fw::Dictionary d;
    d.SetValue("Make", "Canon");
    d.SetValue("Model", "EOS");
    d.SetValue("make", "Nikon"); // replaces, keeps its place and first spelling
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Key(0), "Make");
    EXPECT_EQ(d.ValueAt(0).toString(), "Nikon");
    EXPECT_EQ(d.Value("MODEL").toString(), "EOS");
    EXPECT_TRUE(d.HasKey("model"));
    EXPECT_FALSE(d.Value("absent").isValid());
    EXPECT_EQ(d.Lookup("absent", 7).toInt(), 7);
}

TEST(Dictionary, RemovingKeepsTheOtherEntriesReachable) {
    fw::Dictionary d;
    for (const char* k : {"a", "b", "c"}) d.SetValue(k, k);
    // Takes out the middle entry, so c moves from position 2 to 1; b, set again, comes last.
    d.Remove("B");
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Key(1), "c");
    EXPECT_EQ(d.Value("C").toString(), "c");
    d.SetValue("b", "again");
    EXPECT_EQ(d.Key(2), "b");
}
