// The reader's lookups by code text: the code is read as hexadecimal digits (either case)
// of the width the reader writes, and found in the tables.
#include "metadata/HexDigits.h"
#include "metadata/IPTCpicture.h"
#include "metadata/TagTables.h"

QString IPTCpicture::LookupTag(const QString& tagCode) {
    const int code = hexCode(tagCode, 4);
    const char* name = code < 0 ? nullptr : tagtables::tagName(quint16(code));
    return QString::fromLatin1(name ? name : tagtables::kUnknownTag);
}

int IPTCpicture::LookUpType(const QString& typeCode) {
    const int code = hexCode(typeCode, 4);
    const auto& info = code < 0 ? tagtables::kUnknownType : tagtables::typeInfo(quint16(code));
    JType = QString::fromLatin1(info.name);
    return info.size;
}

QString IPTCpicture::LookupIPTCTag(const QString& datasetCode) {
    const int number = hexCode(datasetCode, 2);
    const char* name = number < 0 ? nullptr : tagtables::datasetName(quint8(number));
    return name ? QString::fromLatin1(name) : QString();
}
