#pragma once
// The framework's pictures read what Qt has no reader for (PICT above all) through the
// image library: the file's bytes, with the format its extension names, never its name.
#include <QByteArray>
#include <QImage>
#include <QString>

// The library's format for a photo file's extension (lower case); empty for one it is not
// given, such as "psd", which the library here does not read.
QByteArray GMFormatOfExtension(const QString& extension);

// The picture in those bytes, turned upright by its orientation tag; null when the
// extension names no format or the bytes are not a picture of it.
QImage GMDecodePicture(const QByteArray& bytes, const QString& extension);

// Makes GMDecodePicture the framework pictures' reader for what Qt cannot read.
void InstallGMPictureReader();
