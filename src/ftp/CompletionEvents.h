#pragma once
// The completion events that belong to the transfer actions and to the end of a sequence,
// raised alike by the socket for what it runs alone and by a queue for its items.
#include "ftp/FTPEvents.h"

// FileComplete for a download or upload action that ended without failure. False when the
// action is neither.
bool RaiseFileComplete(const FTPEvents& events, const FTPActionPtr& action);

// A folder queue (by its name and class) that ended failed, with the reply that failed it.
bool FolderQueueFailed(const FTPSequencePtr& sequence, FTPResponsePtr& reply);

// The success event of a sequence that has ended: DeleteSuccess or DirectoryComplete for
// a folder queue, QueueCompleted for any other queue, nothing for other sequences.
// Failures (FolderQueueFailed) and OperationCompleted are the caller's to raise.
void RaiseSequenceSuccess(const FTPEvents& events, const FTPSequencePtr& sequence);
