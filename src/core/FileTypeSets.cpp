/*
 * Defines the shared file type variables and fills them in one pass. Each Register call takes a
 * name, a list of extensions and two codes, and its result is kept in a namespace variable. Code
 * using these variables must run after RegisterFileTypeSets, which RunVemarix calls first.
 */
#include "core/FileTypeSets.h"

namespace TypeIMAGE {
// These hold no registered type until RegisterFileTypeSets assigns them.
fw::FileTypePtr Jpeg, Png, Gif, Tiff, Bmp, PDF, PICT, PSD;
QString All() {
    // Spells the names given to Register below, letter case included; a type added there must be
    // added here too.
    return QStringLiteral("jpeg;png;gif;tiff;bmp;PDF;PICT;PSD;");
}
} // namespace TypeIMAGE

namespace TypeAutre {
fw::FileTypePtr Tous, Text, XuIF;
}

namespace FileTypes {
fw::FileTypePtr Text;
}

namespace Tous {
fw::FileTypePtr Tous, Tous2;
QString All() {
    return QStringLiteral("Tous;Tous2;");
}
} // namespace Tous

void RegisterFileTypeSets() {
    using fw::FileTypes::Register;
    TypeIMAGE::Jpeg = Register("jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "????");
    TypeIMAGE::Png = Register("png", ".png", "PNGf", "????");
    TypeIMAGE::Gif = Register("gif", ".gif;.giff", "GIFf", "????");
    TypeIMAGE::Tiff = Register("tiff", ".tif;.tiff", "TIFF", "????");
    TypeIMAGE::Bmp = Register("bmp", ".bmp", "BMPf", "????");
    TypeIMAGE::PDF = Register("PDF", ".pdf", "PDF", "????");
    // Files here have no type codes: a PICT is known by its extensions.
    TypeIMAGE::PICT = Register("PICT", ".pict;.pct;.pic", "PICT", "????");
    TypeIMAGE::PSD = Register("PSD", ".psd", "8BPS", "????");

    TypeAutre::Tous = Register("Tous", "", "????", "????");
    TypeAutre::Text = Register("Text", ".txt;.text;html;css", "TEXT", "????");
    TypeAutre::XuIF = Register("XuIF", ".XuIF", "XuIF", QString::fromUtf8("°^62"));

    FileTypes::Text = Register("text", "", "TEXT", "R*ch");

    Tous::Tous = Register("Tous", ".*", "????", "????");
    Tous::Tous2 = Register("Tous2", "", "", "");
}
