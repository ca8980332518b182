/*
 * Checks the shape of a parsed reply while it is read: member fetches a value, object and array
 * unwrap a nested level, and text and int32 end the chain at a scalar. Calls can therefore be
 * nested without testing each step.
 */
#include "gallery/JSON_Access.h"

#include "framework/base/Text.h"
#include "framework/base/UnsupportedFormatException.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace JSON {

QVariant member(const fw::DictionaryPtr& object, const QString& key) {
    if (!object || !object->HasKey(key)) throw fw::UnsupportedFormatException();
    return object->Value(key);
}

// The type must be exactly the pointer type parseValue stored; nil fails too, instead of coming
// back as a null pointer.
fw::DictionaryPtr object(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<fw::DictionaryPtr>()) throw fw::UnsupportedFormatException();
    return value.value<fw::DictionaryPtr>();
}

fw::CollectionPtr array(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<fw::CollectionPtr>()) throw fw::UnsupportedFormatException();
    return value.value<fw::CollectionPtr>();
}

QString text(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return fw::Str(value.toLongLong());
    case QMetaType::Double:
        return fw::Str(value.toDouble());
    case QMetaType::QString:
        return value.toString();
    default:
        throw fw::UnsupportedFormatException(); // an object or an array
    }
}

int int32(const QVariant& value) {
    // Going through text lets a quoted number count like a bare one; a Boolean gives 0.
    const double number = fw::Val(text(value));
    if (std::isnan(number)) return 0;
    // Clamped while still a double, since converting an out-of-range double to int is undefined:
    // 3000000000 gives 2147483647. NaN would pass through the clamp, hence the test before it.
    return int(std::clamp(number, double(std::numeric_limits<qint32>::min()),
                          double(std::numeric_limits<qint32>::max())));
}

} // namespace JSON
