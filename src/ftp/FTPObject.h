#pragma once
// The common base of actions and sequences: what the socket reports as finished and what
// a queue holds.
#include "ftp/FTPForward.h"

class FTPObject {
public:
    virtual ~FTPObject() = default;

protected:
    FTPObject() = default;
    FTPObject(const FTPObject&) = delete;
    FTPObject& operator=(const FTPObject&) = delete;
};
