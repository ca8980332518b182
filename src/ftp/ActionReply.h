#pragma once
// What most single-reply actions do with their reply: the action ends, failed unless the
// reply's code is one of those that mean success.
#include "ftp/FTPAction.h"
#include "ftp/FTPResponse.h"

#include <algorithm>
#include <initializer_list>

inline bool EndOnReply(FTPAction& action, const FTPResponsePtr& reply, std::initializer_list<int> successCodes) {
    const int code = reply ? reply->Code() : 0;
    action.SetFailed(std::find(successCodes.begin(), successCodes.end(), code) == successCodes.end());
    return false;
}
