#pragma once
// The four sets of file types the dialogs and drop targets name, registered once at
// start-up before any window exists.
#include "framework/base/FileType.h"

void RegisterFileTypeSets();

// The photo types: the open dialog's filter and what the main window takes when dropped.
// Every extension the main window accepts as a picture is one of them.
namespace TypeIMAGE {
extern fw::FileTypePtr Jpeg, Png, Gif, Tiff, Bmp, PDF, PICT, PSD;
QString All(); // "jpeg;png;gif;tiff;bmp;PDF;PICT;PSD;"
} // namespace TypeIMAGE

namespace TypeAutre {
extern fw::FileTypePtr Tous, Text, XuIF;
} // namespace TypeAutre

namespace FileTypes {
extern fw::FileTypePtr Text;
} // namespace FileTypes

namespace Tous {
extern fw::FileTypePtr Tous, Tous2;
QString All(); // "Tous;Tous2;"
} // namespace Tous
