#pragma once
// The photo metadata reader: reads the EXIF directories and the IPTC datasets of a JPEG
// file into a dictionary from tag or dataset name to display text. Made anew for each
// photo; it only ever reads the file.
#include "framework/base/Dictionary.h"
#include "framework/base/FolderItem.h"
#include "metadata/ReadingBound.h"

#include <QByteArray>
#include <QString>

class SegmentBytes;

class IPTCpicture {
public:
    // Display text of one directory entry's value (see ValueFormatting.cpp). `valueData` is
    // the value field as eight hexadecimal digits when `inValueField`, else the value's bytes.
    QString FormatData(QString& typeName, const QString& tagCode, bool intel, QByteArray& valueData,
                       bool inValueField);
    // The same, telling the two forms of `valueData` apart by its shape.
    QString FormatData(QString& typeName, const QString& tagCode, bool intel, QByteArray& valueData);
    static QString Hex2(qint32 value);
    static QString intel2Moto(const QString& text);
    static QString LookupTag(const QString& tagCode);
    int LookUpType(const QString& typeCode); // sets JType
    // Reads the file (nil: nothing) and sets imgEXIF, EXIFOverview, JFIFData and JfifSize.
    // What it keeps and logs is bounded (ReadingBound.h): past the bound it reads nothing
    // more, keeps what it read and ends the log with the line that says so.
    void ProcessHeader(const fw::FolderItemPtr& file);
    static QString LookupIPTCTag(const QString& datasetCode);

    QString JFIFData;
    QString JFIFID;
    QString JfifSize;
    QString EXifVersion;
    fw::DictionaryPtr imgEXIF; // nil: no metadata
    QString EXIFOverview;      // the log of the last call

protected:
    QString IFDOEXIFOFFSET;
    QString JType;

private:
    static constexpr char kEndOfLine[] = "\n"; // the log's line end
    enum class DirectoryRead { Read, Skipped, TooLarge, Stopped };

    bool readExifSegment(const QByteArray& tiff, fw::Dictionary& result, QString& log);
    DirectoryRead readDirectory(const SegmentBytes& tiff, qint64 position, fw::Dictionary& result,
                                QString& log, quint32* interoperabilityOffset = nullptr);
    void readIptcSegment(const QByteArray& payload, fw::Dictionary& result, QString& log);
    // One entry into the result and its line into the log (no type for an IPTC dataset);
    // false, and nothing recorded, once the reading's bound is reached.
    bool record(fw::Dictionary& result, QString& log, const QString& name, const QString* typeName,
                const QString& value);

    QList<qint64> visitedDirectories_;
    ReadingBound bound_; // of the call under way
};
