// libFuzzer target: any bytes from a server, cut into pieces of any sizes, must come out
// of the reply reader as replies within its bounds, or as a broken stream; never a crash,
// and never more work than the bytes warrant.
#include "ftp/FTPReplyReader.h"
#include "ftp/FTPResponse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    FTPReplyReader reader(input.ConsumeBool() ? fw::Encoding::UTF8 : fw::Encoding::ISOLatin1);
    while (input.remaining_bytes() > 0) {
        const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 64);
        const std::string bytes = input.ConsumeBytesAsString(piece);
        reader.Feed(QByteArray(bytes.data(), qsizetype(bytes.size())));
        while (const FTPResponsePtr reply = reader.Next()) {
            const qsizetype bound =
                FTPReplyReader::MaxLineLength * FTPReplyReader::MaxLines + FTPReplyReader::MaxLines;
            if (reply->Message().size() > bound || reply->Partial()) std::abort();
            (void)reply->Text();
        }
        if (reader.Broken() && reader.Next()) std::abort();
    }
    reader.Reset();
    reader.Feed("200 OK\r\n");
    if (!reader.Next()) std::abort();
    return 0;
}
