#pragma once
// Text helpers with the framework's semantics: positions count from 1, searches
// and comparisons ignore letter case.
#include <QByteArray>
#include <QString>

namespace fw {

// Position (1-based) of `find` in `source` from `start`, ignoring case; 0 when absent.
int InStr(const QString& source, const QString& find);
int InStr(int start, const QString& source, const QString& find);
// Exact (case-sensitive) variant, for the few places that need it.
int InStrB(int start, const QString& source, const QString& find);

QString Mid(const QString& s, int start); // from 1-based start to the end
QString Mid(const QString& s, int start, int length);
QString Left(const QString& s, int count);
QString Right(const QString& s, int count);

// Fields separated by `separator` (matched ignoring case), counted from 1.
// An empty source has one empty field; a field past the last is empty.
QString NthField(const QString& source, const QString& separator, int n);
int CountFields(const QString& source, const QString& separator);

QString ReplaceAll(const QString& source, const QString& oldText, const QString& newText);
QString Replace(const QString& source, const QString& oldText, const QString& newText); // first only
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);

// Equality and ordering ignoring letter case.
bool Equals(const QString& a, const QString& b);
int StrComp(const QString& a, const QString& b); // <0, 0, >0, ignoring case

// The leading number of a text: "2.4abc" gives 2.4, "x" gives 0, " -3e2" gives -300,
// "&hFF" gives 255.
double Val(const QString& s);
// The leading number of a text made a whole number: the fraction cut off, held within
// the 32-bit range ("20 px" gives 20, "-7.9" gives -7, "" gives 0).
int WholeNumber(const QString& s);
// Decimal text of an integer ("-1") and of a real (shortest form, "." as point).
QString Str(qint64 v);
QString Str(double v);
// Hexadecimal text in upper case, no leading zeros.
QString Hex(quint64 v);

QString Chr(uint code);
uint Asc(const QString& s); // code of the first character, 0 for an empty text

// True for "/", ":" and "\", the characters that split a path on one system or another:
// the name fields that make a file, folder or category name refuse them as typed.
bool IsPathSeparator(const QString& s);

} // namespace fw
