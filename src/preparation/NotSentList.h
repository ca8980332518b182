#pragma once
// The closing message of a batch that did not send every photo.
#include <QString>
#include <QStringList>

namespace ModulePrepPhoto {

// "Photos non transférées :" (translated) and the names, a long list cut after the first ones
// with the count of all.
QString NotSentMessage(const QStringList& names);

} // namespace ModulePrepPhoto
