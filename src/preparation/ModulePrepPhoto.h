#pragma once
// The photo preparation module: the work folder and the frame colour, and the reading
// of stored yes/no texts.
#include "framework/base/FolderItem.h"

#include <QColor>
#include <QString>
#include <filesystem>

namespace ModulePrepPhoto {

// The work folder "VemarixPicts" in the application-data folder; nil until start-up
// made it ready.
extern fw::FolderItemPtr PChildRep;
// The frame colour, white at start; set when the main window's colour choice changes. Each
// thread has its own: a photo prepared on a worker thread is framed in the colour taken
// from the main window when its batch started.
extern thread_local QColor PCouleurCadre;

// Makes the work folder ready (creates it when missing); reports when it cannot. True
// when this call made it.
bool Do_InitPChildRep();
// "Oui" is true, "Non" false (ignoring case); any other text gives the fallback.
bool MText2Bool(const QString& text, bool fallback);

// Deletes every item of the work folder in one pass, skipping what cannot be deleted,
// so it always ends; the event loop runs between two deletions. The folders of batches
// still running stay: they go with their batch.
void EmptyWorkFolder();
// Removes the work folder with everything left in it, never following a symbolic link.
void RemoveWorkFolder();
// Deletes an entry with what it holds, going on past what cannot be deleted (which stays,
// with the folders above it). A link goes, never what it points to.
void RemoveTree(const std::filesystem::path& path);

} // namespace ModulePrepPhoto
