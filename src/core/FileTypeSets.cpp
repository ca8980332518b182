#include "core/FileTypeSets.h"

namespace TypeIMAGE {
fw::FileTypePtr Jpeg, Png, Gif, PDF, PICT, PSD;
QString All() { return QStringLiteral("jpeg;png;gif;PDF;PICT;PSD;"); }
} // namespace TypeIMAGE

namespace TypeAutre {
fw::FileTypePtr Tous, Text, XuIF;
}

namespace FileTypes {
fw::FileTypePtr Text;
}

namespace Tous {
fw::FileTypePtr Tous, Tous2;
QString All() { return QStringLiteral("Tous;Tous2;"); }
} // namespace Tous

void RegisterFileTypeSets() {
    using fw::FileTypes::Register;
    TypeIMAGE::Jpeg = Register("jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "????");
    TypeIMAGE::Png = Register("png", ".png", "PNGf", "????");
    TypeIMAGE::Gif = Register("gif", ".gif", "GIFf", "????");
    TypeIMAGE::PDF = Register("PDF", ".pdf", "PDF", "????");
    TypeIMAGE::PICT = Register("PICT", "", "PICT", "????");
    TypeIMAGE::PSD = Register("PSD", ".psd", "8BPS", "????");

    TypeAutre::Tous = Register("Tous", "", "????", "????");
    TypeAutre::Text = Register("Text", ".txt;.text;html;css", "TEXT", "????");
    TypeAutre::XuIF = Register("XuIF", ".XuIF", "XuIF", QString::fromUtf8("°^62"));

    FileTypes::Text = Register("text", "", "TEXT", "R*ch");

    Tous::Tous = Register("Tous", ".*", "????", "????");
    Tous::Tous2 = Register("Tous2", "", "", "");
}
