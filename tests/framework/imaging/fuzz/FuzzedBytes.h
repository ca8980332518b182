#pragma once
// What the TIFF fuzz targets share: the bytes as a device, read from its start, and the
// readers' words about damaged files sent nowhere.
#include <QBuffer>
#include <cstddef>
#include <cstdint>

inline void unsaidTIFF(QtMsgType, const QMessageLogContext&, const QString&) {}

// `device` opened on the fuzzer's bytes, without copying them; what is said goes nowhere.
inline void openFuzzedBytes(QBuffer& device, const std::uint8_t* data, std::size_t size) {
    static const QtMessageHandler quiet = qInstallMessageHandler(unsaidTIFF);
    (void)quiet;
    device.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    device.open(QIODevice::ReadOnly);
}
