/*
 * Checks the conversions between text and bytes: single-byte encodings both ways, Base64, and MD5
 * shown as capital hex digits.
 */
#include "framework/base/Encoding.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(Encoding, MacRomanRoundTripsEveryByte) {
    QByteArray all;
    for (int i = 0; i < 256; ++i) all += char(i);
    QString text = DefineEncoding(all, Encoding::MacRoman);
    bool ok = false;
    EXPECT_EQ(ConvertEncoding(text, Encoding::MacRoman, &ok), all);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DefineEncoding(QByteArray("\x8E"), Encoding::MacRoman), QString::fromUtf8("é"));
    EXPECT_EQ(ConvertEncoding(QString::fromUtf8("€"), Encoding::MacRoman), QByteArray("\xDB"));
}

TEST(Encoding, UnrepresentableCharactersAreReported) {
    // Starts as true, so that only the conversion can have made it false.
    bool ok = true;
    ConvertEncoding(QString::fromUtf8("日本"), Encoding::MacRoman, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(CanEncode(QString::fromUtf8("ő"), Encoding::ISOLatin1));
    EXPECT_TRUE(CanEncode(QString::fromUtf8("é"), Encoding::ISOLatin1));
}

TEST(Encoding, Base64DecodingSkipsCharactersOutsideTheAlphabet) {
    EXPECT_EQ(DecodeBase64("S0J0\r\nbk9L\n"), QByteArray("KBtnOK"));
    EXPECT_EQ(DecodeBase64("S0J0 bk9L!"), QByteArray("KBtnOK"));
    EXPECT_EQ(EncodeBase64("KBtnOK"), QByteArray("S0J0bk9L"));
    // Six bytes give eight characters; at four to a line, CR LF stands between the two lines and
    // none follows the last.
    EXPECT_EQ(EncodeBase64(QByteArray(6, 'a'), 4), QByteArray("YWFh\r\nYWFh"));
}

TEST(Encoding, Md5OfKnownText) {
    EXPECT_EQ(EncodeHex(MD5("abc")), "900150983CD24FB0D6963F7D28E17F72");
}
