#pragma once
// How a file crosses the data connection: in binary (image) mode, in text (ASCII) mode
// with its line ends converted, or in the mode its name's extension calls for (text for
// the text extensions, binary for any other name).
#include "ftp/FTPModule.h"

#include <QString>

enum class TransferMode { Binary, Text, ByExtension };

// The caller chose the mode instead of leaving it to the extension.
inline bool IsCustomMode(TransferMode mode) {
    return mode != TransferMode::ByExtension;
}

// Whether a file of that name (or path) crosses in text mode; an empty name (bytes from
// memory) crosses in binary mode unless the caller chose text.
inline bool IsTextTransfer(TransferMode mode, const QString& name) {
    if (mode == TransferMode::ByExtension) return FTPModule::IsTextFile(name);
    return mode == TransferMode::Text;
}
