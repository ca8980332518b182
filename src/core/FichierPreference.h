#pragma once
// The preferences: items by key in memory, read once from the preferences file in the
// data folder and rewritten whole on demand.
#include "framework/base/FolderItem.h"

#include <QString>
#include <QStringList>

namespace FichierPreference {

// Records: keys and values in stored form, side by side, numbered from 1.
extern QStringList PrefClef;
extern QStringList PrefValeur;

// The data folder "DossierVemarixMacCNT"; made (owner-only) when it is missing.
fw::FolderItemPtr GetRepDico();
void PrefLecture();
// Rewrites the file atomically; false (old file intact) when it cannot be written.
bool PrefEcriture();
QString PrefItemLecture(const QString& key, const QString& defaultValue);
void PrefItemEcriture(const QString& key, const QString& value);
QString MBool2Text(bool value);
QString MInteger2Text(int value);
QString AppliComposeTitre();

} // namespace FichierPreference
