#pragma once
// Turns a site password into the scrambled text the sites file stores, and back.
// It keeps passwords from being legible in the file; it is not encryption.
#include "framework/base/Time.h"

#include <QString>
#include <memory>
#include <optional>

namespace PassCodage {

// The generator of the digit step, replaced at every encoding.
extern std::unique_ptr<fw::Random> PRd;

// The scrambled form, or nothing (with the reason in *error) for a password that the
// stored form cannot hold: a character outside MacRoman, or more than 999 characters.
std::optional<QString> MEncodePassword(const QString& password, QString* error = nullptr);
QString MDecodePassword(const QString& stored);
QString MEncodCar(const QString& digit);
QString MDecodCar(const QString& group);
int MDesHex(const QString& pair);

} // namespace PassCodage
