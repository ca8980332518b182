/*
 * The last call of SetFile or SetData decides the mode, until SetIsText fixes it for good.
 */
#include "ftp/FTPTransfer.h"

void FTPTransfer::SetFile(fw::FolderItemPtr file) {
    myFile = std::move(file);
    if (!myModeSet) myBinary = true;
}

void FTPTransfer::SetData(const QByteArray& data) {
    myData = data;
    if (!myModeSet) myBinary = false;
}

void FTPTransfer::SetIsText(bool text) {
    myBinary = !text;
    myModeSet = true;
}
