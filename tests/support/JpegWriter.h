#pragma once
// libjpeg's compressor writing into memory, for fixtures that need a coder's exact output
// (samples as given, coefficients as given): set `info` up, write, then take `Finish()`.
// Link libjpeg.
#include <QByteArray>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

class JpegWriter {
public:
    JpegWriter() {
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &out, &size);
    }
    ~JpegWriter() {
        jpeg_destroy_compress(&info);
        std::free(out);
    }
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    // Ends the file and hands its bytes back.
    QByteArray Finish() {
        jpeg_finish_compress(&info);
        return QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    }

    jpeg_compress_struct info{};

private:
    jpeg_error_mgr errors{};
    unsigned char* out = nullptr;
    unsigned long size = 0;
};
