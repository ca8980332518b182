#include "ftp/FTPReplyReader.h"

#include "ftp/FTPResponse.h"

FTPResponsePtr FTPReplyReader::Next() {
    for (;;) {
        const qsizetype end = myBuffer.indexOf("\r\n");
        if (end < 0) return nullptr;
        const QString line = fw::DefineEncoding(myBuffer.left(end), myEncoding);
        myBuffer.remove(0, end + 2);

        auto reply = std::make_shared<FTPResponse>(line);
        if (reply->Partial()) {
            myLines.append(reply->Message());
            continue;
        }
        if (!myLines.isEmpty()) {
            myLines.append(reply->Message());
            reply->SetMessage(myLines.join(QLatin1Char('\r')));
            myLines.clear();
        }
        return reply;
    }
}

void FTPReplyReader::Reset() {
    myBuffer.clear();
    myLines.clear();
}
