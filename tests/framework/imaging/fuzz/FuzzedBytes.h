#pragma once
// What the readers' fuzz targets share: the bytes as a device, read from its start, and the
// readers' words about damaged files sent nowhere.
#include <QBuffer>
#include <cstddef>
#include <cstdint>

inline void unsaidFuzzed(QtMsgType, const QMessageLogContext&, const QString&) {}

// What the readers say goes nowhere from the first call on.
inline void quietReaders() {
    static const QtMessageHandler quiet = qInstallMessageHandler(unsaidFuzzed);
    (void)quiet;
}

// `device` opened on `bytes`, without copying them; what is said goes nowhere.
inline void openFuzzedBytes(QBuffer& device, const char* bytes, std::size_t size) {
    quietReaders();
    device.setData(QByteArray::fromRawData(bytes, qsizetype(size)));
    device.open(QIODevice::ReadOnly);
}

inline void openFuzzedBytes(QBuffer& device, const std::uint8_t* data, std::size_t size) {
    openFuzzedBytes(device, reinterpret_cast<const char*>(data), size);
}
