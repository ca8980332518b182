#pragma once
// The common base of actions and sequences: what the socket reports as finished and what
// a queue holds. Both are always held by shared pointers, so an object can hand itself
// to an event.
#include "ftp/FTPForward.h"

#include <QString>

#include <memory>

class FTPObject : public std::enable_shared_from_this<FTPObject> {
public:
    virtual ~FTPObject() = default;

    // The remote file or folder the operation works on, as it was given; empty for one
    // that works on none (a login, a listing of the current folder, a queue).
    virtual QString RemoteItem() const { return {}; }

protected:
    FTPObject() = default;
    FTPObject(const FTPObject&) = delete;
    FTPObject& operator=(const FTPObject&) = delete;
};
