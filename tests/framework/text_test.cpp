/*
 * Holds the fw text helpers to fixed inputs and results: searching, slicing, splitting into
 * fields, replacing, and turning numbers into text and back. Positions and field numbers count
 * from 1, so a search that finds nothing can answer 0. The longer lists of inputs are tables
 * walked by one loop, which adds the input to the failure message to show which row broke.
 */
#include "framework/base/Text.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(Text, PositionsCountFromOneAndSearchIgnoresCase) {
    EXPECT_EQ(InStr("Hello World", "world"), 7);
    EXPECT_EQ(InStr("Hello", "x"), 0);
    // The search starts at position 3, past the first a, yet the result still counts from the
    // start of the string.
    EXPECT_EQ(InStr(3, "abcabc", "A"), 4);
    EXPECT_EQ(InStr(10, "abc", "a"), 0);
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abcdef", 4), "def");
    EXPECT_EQ(Mid("abc", 5), "");
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Right("abcdef", 2), "ef");
}

TEST(Text, FieldsAreCountedFromOneWithCaseInsensitiveSeparators) {
    struct Case { const char* source; const char* sep; int n; const char* field; };
    // A field number below 1 or past the last field gives an empty string, just as an empty field
    // does, so the result alone cannot tell them apart.
    const Case cases[] = {
        {"a;b;c", ";", 1, "a"}, {"a;b;c", ";", 3, "c"}, {"a;b;c", ";", 4, ""},
        {"a;;c", ";", 2, ""},   {"", ";", 1, ""},       {"aXbxc", "x", 3, "c"},
        {"a;b", ";", 0, ""},    {"key-] v-] w", "-] ", 2, "v"},
    };
    for (const auto& c : cases) EXPECT_EQ(NthField(c.source, c.sep, c.n), c.field) << c.source << " " << c.n;
    EXPECT_EQ(CountFields("a;b;c", ";"), 3);
    EXPECT_EQ(CountFields("abc", ";"), 1);
    EXPECT_EQ(CountFields("aXbxc", "x"), 3);
}

TEST(Text, ReplaceAllIgnoresCase) {
    EXPECT_EQ(ReplaceAll("a<SAUTDELIGNE />b<SautDeLigne />", "<SautDeLigne />", "\r"), "a\rb\r");
    // An empty search string matches nowhere, and the text comes back unchanged.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(Trim("  a b \t"), "a b");
}

TEST(Text, ValReadsTheLeadingNumber) {
    struct Case { const char* text; double value; };
    // The longest start that reads as a number counts: 1e has no exponent digits and gives 1.
    const Case cases[] = {{"2.4abc", 2.4}, {"x", 0},   {"", 0},       {" -3", -3}, {"12", 12},
                          {"1e3x", 1000},  {"1e", 1},  {"&hFF", 255}, {".5", 0.5}, {"-", 0},
                          {"128 pixels", 128}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(Text, WholeNumberCutsTheFractionAndStaysWithin32Bits) {
    struct Case {
        const char* text;
        int value;
    };
    // The cut goes toward zero, so -7.9 gives -7 and not -8.
    const Case cases[] = {{"20 px", 20},
                          {"-7.9", -7},
                          {"", 0},
                          {"0.99", 0},
                          {"1e20", 2147483647},
                          {"-1e20", -2147483647 - 1},
                          {"2147483647", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(WholeNumber(c.text), c.value) << c.text;
}

TEST(Text, NumbersAsText) {
    EXPECT_EQ(Str(qint64(-1)), "-1");
    EXPECT_EQ(Str(2.5), "2.5");
    EXPECT_EQ(Str(3.0), "3");
    EXPECT_EQ(Hex(255), "FF");
    EXPECT_TRUE(Equals("KBtnOK", "kbtnok"));
}
