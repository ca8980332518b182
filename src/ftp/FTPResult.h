#pragma once
// What an operation produced, for its completion event: nothing, a text (the path of a
// created folder), a number, a listing, or the reply that made a sequence fail.
#include "ftp/FTPForward.h"

#include <QString>
#include <variant>

using FTPResult = std::variant<std::monostate, QString, double, FTPListingPtr, FTPResponsePtr>;

inline bool HasValue(const FTPResult& result) {
    return !std::holds_alternative<std::monostate>(result);
}
