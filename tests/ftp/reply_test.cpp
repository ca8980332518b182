/*
 * Checks how server replies are read, first by line and then by stream. FTPResponse splits one
 * line into code, openness and message; FTPReplyReader cuts the bytes it is fed into lines at CR
 * LF and joins the lines of one reply. Callers feed bytes and then call Next until it returns
 * null, which means that more bytes are needed or that the stream is broken. Broken lasts until
 * Reset.
 */
#include "ftp/FTPReplyReader.h"
#include "ftp/FTPResponse.h"

#include <gtest/gtest.h>

TEST(FTPResponse, ALineReadsAsCodeContinuationAndMessage) {
    struct Case {
        const char* line;
        int code;
        bool partial;
        const char* message;
    };
    // The first three characters are the code, the fourth decides whether the reply is final, and
    // the message starts at the fifth. A line that does not begin with a code has code 0, stays
    // open and is kept whole, leading blanks included.
    const Case cases[] = {
        {"220 Service ready", 220, false, "Service ready"},
        {"150-Opening data connection", 150, true, "Opening data connection"},
        {"   Welcome to the server", 0, true, "   Welcome to the server"},
        {"226", 226, true, ""},          // a bare code is not final
        {"213:4096", 213, true, "4096"}, // any fourth character but a blank leaves it open
        {"257 \"/a b\" is current", 257, false, "\"/a b\" is current"},
        {"", 0, true, ""},
    };
    for (const auto& c : cases) {
        FTPResponse reply(QString::fromUtf8(c.line));
        EXPECT_EQ(reply.Code(), c.code) << c.line;
        EXPECT_EQ(reply.Partial(), c.partial) << c.line;
        EXPECT_EQ(reply.Message(), QString::fromUtf8(c.message)) << c.line;
    }
}

TEST(FTPResponse, TheTextFormGivesTheLineBack) {
    for (const char* line : {"220 Service ready", "150-Opening", "Middle line"})
        EXPECT_EQ(FTPResponse(QString::fromUtf8(line)).Text(), QString::fromUtf8(line));
    // Code 0 stands for no code and is left out of the text.
    EXPECT_EQ(FTPResponse(0, "Local").Text(), "Local");
}

TEST(FTPResponse, AContinuationLineKeepsTheCodeAlreadyRead) {
    FTPResponse reply("230-first");
    reply.Parse("second");
    EXPECT_EQ(reply.Code(), 230);
    EXPECT_TRUE(reply.Partial());
    reply.Parse("350 another code is text");
    EXPECT_TRUE(reply.Partial());
    // The code stays in the message because it is not the one that opened the reply. Parse
    // replaces the message with the latest line; joining the lines is left to FTPReplyReader.
    EXPECT_EQ(reply.Message(), "350 another code is text");
    reply.Parse("230 end");
    EXPECT_FALSE(reply.Partial());
    EXPECT_EQ(reply.Code(), 230);
}

namespace {
// Takes out the finished replies. An unfinished one stays in the reader, so this can be called
// again after more bytes are fed.
std::vector<FTPResponsePtr> drain(FTPReplyReader& reader) {
    std::vector<FTPResponsePtr> replies;
    while (auto reply = reader.Next())
        replies.push_back(reply);
    return replies;
}
} // namespace

TEST(FTPReplyReader, AMultiLineReplyArrivesOnceWithItsLinesJoined) {
    FTPReplyReader reader;
    for (const char* line : {"230-Line one\r\n", "Line two\r\n"}) {
        reader.Feed(line);
        EXPECT_EQ(reader.Next(), nullptr);
    }
    reader.Feed("230 End\r\n");
    const auto replies = drain(reader);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]->Code(), 230);
    EXPECT_FALSE(replies[0]->Partial());
    // The lines are joined by a lone CR, and the opening code is cut from the first and last of
    // them. Text puts it back once, at the front.
    EXPECT_EQ(replies[0]->Message(), "Line one\rLine two\rEnd");
    EXPECT_EQ(replies[0]->Text(), "230 Line one\rLine two\rEnd");
}

TEST(FTPReplyReader, RepliesSplitAcrossReadsAreJoinedAndABareCodeIsNotFinal) {
    FTPReplyReader reader;
    const QByteArray stream = "220-Welcome\r\n226\r\n220 Ready\r\n331 Password required\r\n";
    // Byte by byte: a line is complete only at its CR LF.
    std::vector<FTPResponsePtr> replies;
    for (char byte : stream) {
        reader.Feed(QByteArray(1, byte));
        for (auto& r : drain(reader))
            replies.push_back(r);
    }
    // Four lines make two replies: "226" arrives while the 220 reply is open, so it becomes part
    // of that message.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0]->Code(), 220);
    EXPECT_EQ(replies[0]->Message(), "Welcome\r226\rReady");
    EXPECT_EQ(replies[1]->Code(), 331);
    EXPECT_EQ(replies[1]->Message(), "Password required");
}

TEST(FTPReplyReader, OnlyTheOpeningCodeAndABlankEndAMultiLineReply) {
    // Lines that begin with another code, or with the opening code and no blank, are text.
    FTPReplyReader reader;
    // The lines starting with 350 and 226 keep their codes as text. "250-still open" loses its
    // prefix but ends nothing; "250 Done." does, and so the next 350 opens a reply of its own.
    reader.Feed("250-Renamed\r\n350 this line is text\r\n226 and so is this\r\n250-still open\r\n"
                "250 Done.\r\n350 Next\r\n");
    const auto replies = drain(reader);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0]->Code(), 250);
    EXPECT_EQ(replies[0]->Message(), "Renamed\r350 this line is text\r226 and so is this\rstill open\rDone.");
    EXPECT_EQ(replies[1]->Code(), 350);
    EXPECT_EQ(replies[1]->Message(), "Next");
}

TEST(FTPReplyReader, ALoneLineFeedDoesNotEndALine) {
    FTPReplyReader reader;
    reader.Feed("200 a\nb");
    EXPECT_EQ(reader.Next(), nullptr);
    reader.Feed("\r\n");
    auto reply = reader.Next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Message(), "a\nb");
}

TEST(FTPReplyReader, LinesAreReadInTheSessionEncoding) {
    FTPReplyReader reader(fw::Encoding::UTF8);
    reader.Feed("257 \"/caf\xc3\xa9\"\r\n");
    EXPECT_EQ(reader.Next()->Message(), QString::fromUtf8("\"/caf\xc3\xa9\""));
    // The single byte E9 is "é" in Latin-1 but not valid UTF-8, so the second reply reads
    // correctly only if the change applies to lines fed after it.
    reader.SetEncoding(fw::Encoding::ISOLatin1);
    reader.Feed("257 \"/caf\xe9\"\r\n");
    EXPECT_EQ(reader.Next()->Message(), QString::fromUtf8("\"/caf\xc3\xa9\""));
}

TEST(FTPReplyReader, ResetDropsTheLinesOfAnUnfinishedReply) {
    FTPReplyReader reader;
    // Leaves two kinds of remains: a finished line of an open reply, and bytes without a line end.
    // If Reset kept either, "220 New" would be glued to "partial li" or joined to the old
    // greeting.
    reader.Feed("220-old session\r\npartial li");
    EXPECT_EQ(reader.Next(), nullptr);
    reader.Reset();
    reader.Feed("220 New\r\n");
    EXPECT_EQ(reader.Next()->Message(), "New");
}

TEST(FTPReplyReader, AnOverlongLineBreaksTheStreamHoweverItArrives) {
    // A line at the bound still reads, also when it comes one byte at a time.
    FTPReplyReader reader;
    // "200 " takes four characters, so the line is exactly MaxLineLength long; CR LF does not
    // count towards the bound.
    const QByteArray longest = "200 " + QByteArray(FTPReplyReader::MaxLineLength - 4, 'x') + "\r\n";
    for (char byte : longest)
        reader.Feed(QByteArray(1, byte));
    auto replies = drain(reader);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]->Message().size(), FTPReplyReader::MaxLineLength - 4);

    // 256 KB without a line end, one byte at a time: broken once past the bound.
    for (int i = 0; i < 256 * 1024 && !reader.Broken(); ++i) {
        reader.Feed("y");
        EXPECT_EQ(reader.Next(), nullptr);
    }
    EXPECT_TRUE(reader.Broken());
    // Even a well-formed reply is ignored once the stream is broken, since nothing tells where a
    // line really starts.
    reader.Feed("\r\n200 after\r\n");
    EXPECT_EQ(reader.Next(), nullptr);
    reader.Reset();
    reader.Feed("200 new session\r\n");
    EXPECT_EQ(reader.Next()->Message(), "new session");
}

TEST(FTPReplyReader, TheLinesOfOneReplyAreBounded) {
    for (const int lines : {FTPReplyReader::MaxLines, FTPReplyReader::MaxLines + 1}) {
        SCOPED_TRACE(lines);
        FTPReplyReader reader;
        QByteArray stream;
        // Starts at 1 because the closing line counts too: lines - 1 open ones and the end make up
        // the total.
        for (int i = 1; i < lines; ++i)
            stream += "211-line\r\n";
        reader.Feed(stream + "211 end\r\n");
        const auto replies = drain(reader);
        // A reply over the bound is not handed out cut short; it yields nothing and breaks the
        // stream.
        EXPECT_EQ(replies.size(), lines <= FTPReplyReader::MaxLines ? 1u : 0u);
        EXPECT_EQ(reader.Broken(), lines > FTPReplyReader::MaxLines);
    }
}
