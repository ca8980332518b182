/*
 * Checks how a command turns into text and then into the bytes sent, and which commands are held
 * back. Text joins verb and parameter, Parse splits a typed line again, and WireLine encodes the
 * text and adds the line end, or gives nothing when the command cannot be sent. The last test
 * covers how a transfer picks text or binary mode.
 */
#include "ftp/FTPCommand.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPTransfer.h"

#include <gtest/gtest.h>

TEST(FTPCommand, TheTextIsTheVerbAndTheParameterIfAny) {
    EXPECT_EQ(FTPCommand("CWD", "/my photos").Text(), "CWD /my photos");
    EXPECT_EQ(FTPCommand("SITE CHMOD", "644 /a.jpg").Text(), "SITE CHMOD 644 /a.jpg");
    EXPECT_EQ(FTPCommand("LIST", "").Text(), "LIST"); // no trailing blank
    EXPECT_EQ(FTPCommand("PWD", false).Text(), "PWD");
    EXPECT_EQ(FTPCommand().Text(), "");
}

TEST(FTPCommand, ConstructorsSetTheInternalFlag) {
    EXPECT_FALSE(FTPCommand("CWD", "/x").Internal());
    EXPECT_TRUE(FTPCommand("PASV", true).Internal());
    EXPECT_TRUE(FTPCommand("TYPE", "I", true).Internal());
    FTPCommand pwd("PWD", false);
    pwd.SetInternal(true);
    EXPECT_TRUE(pwd.Internal());
    pwd.Create("XPWD", "");
    EXPECT_TRUE(pwd.Internal()); // Create keeps the flag
}

TEST(FTPCommand, ANumericParameterIsWrittenInDecimal) {
    // A plain 0 must be taken as a number, while false in the same position, as in the PWD case
    // above, sets the internal flag and adds no parameter.
    EXPECT_EQ(FTPCommand("REST", 0).Text(), "REST 0");
    EXPECT_EQ(FTPCommand("PBSZ", 0, false).Text(), "PBSZ 0");
    // This offset is 5 times 2^30, beyond what 32 bits can hold, so it shows that the value is not
    // cut on the way to text.
    EXPECT_EQ(FTPCommand("REST", qint64(5368709120)).Text(), "REST 5368709120");
    EXPECT_TRUE(FTPCommand("REST", 7, true).Internal());
}

// Only the first blank is consumed. In " NOOP" it stands at the very start, so the verb is empty
// and NOOP becomes the parameter.
TEST(FTPCommand, ParseCutsAtTheFirstBlankWithoutTrimming) {
    struct Case {
        const char* line;
        const char* verb;
        const char* parameter;
    };
    const Case cases[] = {
        {"NOOP", "NOOP", ""},
        {"SITE CHMOD 644 a", "SITE", "CHMOD 644 a"},
        {"CWD  two blanks", "CWD", " two blanks"},
        {" NOOP", "", "NOOP"},
    };
    for (const auto& c : cases) {
        FTPCommand command;
        command.Parse(c.line);
        EXPECT_EQ(command.Command(), c.verb) << c.line;
        EXPECT_EQ(command.Parameter(), c.parameter) << c.line;
        EXPECT_EQ(command.HasParameter(), *c.parameter != 0) << c.line;
    }
}

TEST(FTPCommand, TheWireLineEndsWithCRLFInTheSessionEncoding) {
    // The accented letter takes two bytes, c3 a9, in UTF-8 and the single byte e9 in ISO Latin 1.
    EXPECT_EQ(FTPCommand("RETR", QString::fromUtf8("caf\xc3\xa9.txt")).WireLine(fw::Encoding::UTF8),
              QByteArray("RETR caf\xc3\xa9.txt\r\n"));
    EXPECT_EQ(FTPCommand("RETR", QString::fromUtf8("caf\xc3\xa9.txt")).WireLine(fw::Encoding::ISOLatin1),
              QByteArray("RETR caf\xe9.txt\r\n"));
}

TEST(FTPCommand, ACommandThatWouldInjectALineOrNameAnotherFileIsRefused) {
    // The verb is checked like the parameter, as "NO\rOP" shows. The zero character is appended as
    // a QChar because a C string would end at it.
    const FTPCommand refused[] = {
        FTPCommand("DELE", "a.jpg\r\nRMD /"),
        FTPCommand("CWD", "a\nb"),
        FTPCommand("CWD", QString("a") + QChar(0)),
        FTPCommand("NO\rOP", false),
        FTPCommand("STOR", QString::fromUtf8("\xe5\x86\x99\xe7\x9c\x9f.jpg")), // not in ISO Latin 1
    };
    for (const auto& command : refused) {
        EXPECT_FALSE(command.IsSendable(fw::Encoding::ISOLatin1)) << command.Text().toStdString();
        QByteArray written;
        if (auto line = command.WireLine(fw::Encoding::ISOLatin1)) written += *line;
        EXPECT_TRUE(written.isEmpty());
    }
    auto reply = FTPCommand::RefusedReply();
    EXPECT_EQ(reply->Code(), 501);
    EXPECT_EQ(reply->Message(), "Invalid character in command");
}

// Without a chosen mode, a transfer is binary once it has a file and no data, and text otherwise.
// SetIsText fixes the mode, so later calls to SetFile or SetData no longer change it.
TEST(FTPTransfer, ModeFollowsFileAndDataUnlessChosen) {
    FTPTransfer list("LIST", "-a");
    EXPECT_TRUE(list.IsText());
    EXPECT_FALSE(list.UsingFile());
    EXPECT_FALSE(list.Upload());
    EXPECT_EQ(list.Offset(), 0);

    FTPTransfer retr("RETR", "a.jpg");
    retr.SetFile(fw::FolderItem::FromPath("/tmp/a.jpg"));
    EXPECT_TRUE(retr.UsingFile());
    EXPECT_FALSE(retr.IsText());
    retr.SetData("x");
    EXPECT_TRUE(retr.IsText());

    FTPTransfer stor("STOR", "a.txt");
    stor.SetIsText(true);
    stor.SetUpload(true);
    stor.SetFile(fw::FolderItem::FromPath("/tmp/a.txt"));
    EXPECT_TRUE(stor.IsText());
    stor.SetIsText(false);
    stor.SetData("y");
    EXPECT_FALSE(stor.IsText());
    // The cast comes before the shift so that it is done in 64 bits: 3 times 2147483648 is
    // 6442450944.
    stor.SetOffset(qint64(3) << 31);
    EXPECT_EQ(stor.Offset(), qint64(6442450944));
}
