#pragma once
// Reading a tree that JSON::parse made. A member that is not there, or a value of another
// kind than the reader needs, counts as malformed input: each raises
// fw::UnsupportedFormatException, so one catch covers a reply of the wrong shape.
#include "framework/base/Collection.h"
#include "framework/base/Dictionary.h"

#include <QString>
#include <QVariant>

namespace JSON {

QVariant member(const fw::DictionaryPtr& object, const QString& key);
fw::DictionaryPtr object(const QVariant& value);
fw::CollectionPtr array(const QVariant& value);
// A scalar as text: a number in decimal, a Boolean as "True" or "False", nil as the
// empty text.
QString text(const QVariant& value);
// A scalar's text read as a decimal number, then made an Int32 (held to its range); a text
// that holds no number gives 0.
int int32(const QVariant& value);

} // namespace JSON
