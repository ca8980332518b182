/*
 * Turns a finished action into the event that reports its success. RaiseFileComplete gets the
 * first chance; after that the action's name in upper case picks the event, and the action's
 * concrete class, its result or the current directory supplies the arguments. The return value
 * tells whether the action was recognised, so it is true even when no handler is set for the
 * event.
 */
#include "ftp/FTPEvents.h"

#include "ftp/CompletionEvents.h"
#include "ftp/DeleteAction.h"
#include "ftp/FTPResponse.h"
#include "ftp/ListAction.h"
#include "ftp/PermissionsAction.h"
#include "ftp/RenameAction.h"

namespace {

template <class T> std::shared_ptr<T> as(const FTPActionPtr& action) { return std::dynamic_pointer_cast<T>(action); }

// A result that holds no text gives an empty string, so MAKE still raises its event, with an empty
// folder.
QString resultText(const FTPResult& result) {
    if (const auto* text = std::get_if<QString>(&result)) return *text;
    return {};
}

} // namespace

bool RaiseActionSuccess(const FTPEvents& events, const FTPActionPtr& action, const QString& currentDirectory) {
    if (RaiseFileComplete(events, action)) return true;
    const QString name = action->Name().toUpper();
    if (name == QLatin1String("LIST")) {
        auto list = as<ListAction>(action);
        const auto* listing = std::get_if<FTPListingPtr>(&action->Result());
        // The name alone is not enough: an action of another class, or a result without a listing,
        // returns false before an event is raised.
        if (!list || !listing) return false;
        if (events.ListReceived) events.ListReceived(*listing, list->AllFiles());
        return true;
    }
    if (name == QLatin1String("DIRECTORY") || name == QLatin1String("PARENT")) {
        // Both moves share one event; its flag is true for PARENT only.
        if (events.ChangedDirectory) events.ChangedDirectory(currentDirectory, name == QLatin1String("PARENT"));
        return true;
    }
    if (name == QLatin1String("PATH")) {
        if (events.GotDirectory) events.GotDirectory(currentDirectory);
        return true;
    }
    if (name == QLatin1String("MAKE")) {
        if (events.DirectoryCreated) events.DirectoryCreated(resultText(action->Result()));
        return true;
    }
    if (name == QLatin1String("RENAME")) {
        auto rename = as<RenameAction>(action);
        if (!rename) return false;
        if (events.RenameSuccess) events.RenameSuccess(rename->RenameFrom(), rename->RenameTo());
        return true;
    }
    if (name == QLatin1String("RAW")) {
        if (events.CustomSuccess) events.CustomSuccess(action->LastCommand(), action->LastResponse());
        return true;
    }
    if (name == QLatin1String("DELETE")) {
        auto remove = as<DeleteAction>(action);
        if (!remove) return false;
        if (events.DeleteSuccess) events.DeleteSuccess(remove->RemotePath(), remove->IsDirectory());
        return true;
    }
    if (name == QLatin1String("CHMOD")) {
        auto chmod = as<PermissionsAction>(action);
        if (!chmod) return false;
        if (events.PermissionsChanged) events.PermissionsChanged(chmod->RemotePath(), chmod->NewPermissions());
        return true;
    }
    return false;
}
