#include "ftp/FTPReplyReader.h"

#include "ftp/FTPResponse.h"

#include <algorithm>

void FTPReplyReader::Feed(const QByteArray& bytes) {
    if (myBroken) return;
    // Lines already read are dropped here, once per piece, rather than once per line.
    if (myStart > 0) {
        myBuffer.remove(0, myStart);
        mySearched -= myStart;
        myStart = 0;
    }
    myBuffer.append(bytes);
}

FTPResponsePtr FTPReplyReader::Next() {
    while (!myBroken) {
        // Only the bytes not searched yet are searched, one back for a CR that ended them.
        const qsizetype end = myBuffer.indexOf("\r\n", std::max(myStart, mySearched - 1));
        if (end < 0) {
            mySearched = myBuffer.size();
            if (mySearched - myStart > MaxLineLength + 1) Break();
            return nullptr;
        }
        if (end - myStart > MaxLineLength) {
            Break();
            return nullptr;
        }
        const QString line = fw::DefineEncoding(myBuffer.mid(myStart, end - myStart), myEncoding);
        myStart = end + 2;
        mySearched = myStart;

        // A line read inside an open reply is read against its opening code.
        if (myLines.isEmpty())
            myReply = FTPResponse(line);
        else
            myReply.Parse(line);
        if (myReply.Partial()) {
            if (myLines.size() >= MaxLines - 1) {
                Break();
                return nullptr;
            }
            myLines.append(myReply.Message());
            continue;
        }
        auto reply = std::make_shared<FTPResponse>(myReply);
        if (!myLines.isEmpty()) {
            myLines.append(reply->Message());
            reply->SetMessage(myLines.join(QLatin1Char('\r')));
            myLines.clear();
        }
        return reply;
    }
    return nullptr;
}

void FTPReplyReader::Break() {
    myBroken = true;
    myBuffer.clear();
    myLines.clear();
    myStart = mySearched = 0;
}

void FTPReplyReader::Reset() {
    myBuffer.clear();
    myLines.clear();
    myStart = mySearched = 0;
    myBroken = false;
}
