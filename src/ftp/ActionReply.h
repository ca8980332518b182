#pragma once
// What most single-reply actions do with their reply: the action ends, failed unless the
// reply's code is one of those that mean success.
#include "ftp/FTPResponse.h"
#include "ftp/FTPStep.h"

#include <algorithm>
#include <initializer_list>

inline FTPStep EndOnReply(const FTPResponsePtr& reply, std::initializer_list<int> successCodes) {
    const int code = reply ? reply->Code() : 0;
    if (std::find(successCodes.begin(), successCodes.end(), code) == successCodes.end())
        return FTPStep::Failed();
    return FTPStep::Done();
}
