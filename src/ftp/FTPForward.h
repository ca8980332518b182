#pragma once
// The FTP classes are shared by reference: a command handed to the socket, a reply kept
// by an action and an entry held by two listings are one object each.
#include <memory>

class FTPObject;
class FTPAction;
class FTPSequence;
class FTPCommand;
class FTPTransfer;
class FTPResponse;
class FTPStatus;
class FTPListing;
class FTPListItem;
struct FTPEvents;

using FTPObjectPtr = std::shared_ptr<FTPObject>;
using FTPActionPtr = std::shared_ptr<FTPAction>;
using FTPSequencePtr = std::shared_ptr<FTPSequence>;
using FTPCommandPtr = std::shared_ptr<FTPCommand>;
using FTPTransferPtr = std::shared_ptr<FTPTransfer>;
using FTPResponsePtr = std::shared_ptr<FTPResponse>;
using FTPStatusPtr = std::shared_ptr<FTPStatus>;
using FTPListingPtr = std::shared_ptr<FTPListing>;
using FTPListItemPtr = std::shared_ptr<FTPListItem>;
