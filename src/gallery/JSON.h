#pragma once
// The program's JSON reader: the body of a gallery reply (an object) into the framework's
// dictionaries (keys ignoring letter case), collections and scalar values: nil (an
// invalid QVariant), Boolean, Int32, Int64, Double and text. A recursive descent over one
// shared position, counted from 1. Malformed text raises fw::UnsupportedFormatException
// at the first fault; nothing of the tree is returned then.
#include "framework/base/Collection.h"
#include "framework/base/Dictionary.h"

#include <QString>
#include <QVariant>

namespace JSON {

// Skips white space, reads one object and returns it; text after it is not examined.
fw::DictionaryPtr parse(const QString& text);

// The character at the position (empty past the end), then the position moves on.
QString getChar(const QString& text, int& position);
// Moves over spaces, tabs, line feeds and carriage returns.
void skipWhiteSpace(const QString& text, int& position);
QVariant parseValue(const QString& text, int& position);
fw::DictionaryPtr parseObject(const QString& text, int& position);
fw::CollectionPtr parseArray(const QString& text, int& position);
QString parseString(const QString& text, int& position);
QVariant parseNumber(const QString& text, int& position);

} // namespace JSON
