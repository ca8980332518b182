/*
 * Checks the stored form of passwords: a marker of 12 characters, then groups of four characters
 * for a length field, filler and the password itself. Encoding varies from call to call, so the
 * tests compare decoded results and sizes, not stored text. Decoding also takes an older form,
 * built here by oldForm, and hands back text without a marker unchanged.
 */
#include "core/PassCodage.h"
#include "framework/base/Encoding.h"
#include "framework/base/Time.h"

#include <gtest/gtest.h>

namespace PC = PassCodage;

namespace {
// The older stored form: the marker, then one group per character of the password alone.
QString oldForm(const QString& password) {
    QString out = "<EncodTavun>";
    // Encode with the current form and drop the length field and filler groups.
    const QString current = *PC::MEncodePassword(password);
    // "hello" is stored as 19 groups, so 14 are skipped and the last 5 kept. From 16 characters on
    // there is no filler, and only the 3 length groups go.
    const int skip = password.size() < 16 ? 19 - password.size() : 3;
    return out + current.mid(12 + 4 * skip);
}
} // namespace

TEST(PassCodage, RandomPasswordsRoundTrip) {
    fw::Random r;
    const QString alphabet = QString::fromUtf8("abcXYZ019 ;-_éàü€\x01\t");
    // 15, 16 and 17 lie around the point where filler stops; 999 is the longest length tried, and
    // 1000 is refused further down.
    for (int len : {0, 1, 5, 15, 16, 17, 40, 999}) {
        QString p;
        for (int i = 0; i < len; ++i) p += alphabet[r.InRange(0, alphabet.size() - 1)];
        auto stored = PC::MEncodePassword(p);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->size(), 12 + 4 * (len <= 16 ? 19 : 3 + len)) << len;
        EXPECT_FALSE(stored->contains(';'));
        EXPECT_EQ(PC::MDecodePassword(*stored), p) << len;
    }
}

TEST(PassCodage, TwoEncodingsDifferAndBothDecode) {
    auto a = PC::MEncodePassword("secret"), b = PC::MEncodePassword("secret");
    EXPECT_NE(*a, *b);
    EXPECT_EQ(PC::MDecodePassword(*a), "secret");
    EXPECT_EQ(PC::MDecodePassword(*b), "secret");
}

TEST(PassCodage, OldFormAndClearTextDecodeAndMarkersIgnoreCase) {
    EXPECT_EQ(PC::MDecodePassword(oldForm("hello")), "hello");
    QString mixed = oldForm("pw");
    // Both markers are 12 characters long, so swapping the case leaves the groups where they were.
    mixed.replace(0, 12, "<eNcOdTaVuN>");
    EXPECT_EQ(PC::MDecodePassword(mixed), "pw");
    QString current = *PC::MEncodePassword("pw");
    current.replace(0, 12, "-ENCODTAVUN-");
    EXPECT_EQ(PC::MDecodePassword(current), "pw");
    for (const char* clear : {"", "short", "plain password", "-EncodTavu"}) EXPECT_EQ(PC::MDecodePassword(clear), clear);
}

TEST(PassCodage, ALengthFieldOf16OrMoreGivesEverythingAfterIt) {
    const QString stored = *PC::MEncodePassword("abcdefghijklmnopq"); // 17 characters
    EXPECT_EQ(PC::MDecodePassword(stored), "abcdefghijklmnopq");
}

TEST(PassCodage, UnrepresentablePasswordsAreRefused) {
    QString error;
    EXPECT_FALSE(PC::MEncodePassword(QString::fromUtf8("日本"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(PC::MEncodePassword(QString(1000, 'a'), &error));
}

TEST(PassCodage, PairValues) {
    EXPECT_EQ(PC::MDesHex("FF"), 255);
    EXPECT_EQ(PC::MDesHex("a0"), 160);
    // A character that is no hex digit counts as zero, so only the 9 remains.
    EXPECT_EQ(PC::MDesHex("z9"), 9);
    // A single character serves as both digits: 7 * 16 + 7 = 119.
    EXPECT_EQ(PC::MDesHex("7"), 0x77);
    EXPECT_EQ(PC::MDesHex(""), 0);
}
