/*
 * Works on remote paths, reply messages and display texts as plain strings. ParentDirectory,
 * NameFromPath and MatchDirectory first drop one final slash, so "/a/b/" and "/a/b" give the same
 * answers, while ChangeDirectories compares its two paths exactly as given.
 */
#include "ftp/FTPModule.h"

#include "ftp/FTPCommand.h"

#include <QLocale>

namespace FTPModule {

namespace {
const QLatin1Char kSlash('/');
const QLatin1Char kQuote('"');

// The root "/" becomes an empty string here, and just one slash goes: "/a//" keeps its other one.
QString withoutFinalSlash(const QString& path) {
    return path.endsWith(kSlash) ? path.chopped(1) : path;
}
} // namespace

QString GetBefore(const QString& text, const QString& separator) {
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.left(at);
}

QString GetAfter(const QString& text, const QString& separator) {
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + separator.size());
}

QString Quote(const QString& text) {
    return kQuote + text + kQuote;
}

bool MatchDirectory(const QString& first, const QString& second) {
    return withoutFinalSlash(first) == withoutFinalSlash(second);
}

QString FormatBytes(qint64 bytes) {
    constexpr qint64 kKilo = 1024, kMega = kKilo * 1024, kGiga = kMega * 1024;
    QLocale plain; // grouping only where the byte count asks for it
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    if (bytes < kKilo) {
        QLocale grouped;
        grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
        return grouped.toString(bytes) + QLatin1Char('B');
    }
    // Rounds to a whole number: 1536 bytes are 1.5 and give "2K", and 1048575 bytes, one below the
    // next unit, give "1024K", without a group separator.
    if (bytes < kMega) return plain.toString(qRound64(double(bytes) / kKilo)) + QLatin1Char('K');
    if (bytes < kGiga) return plain.toString(double(bytes) / kMega, 'f', 1) + QStringLiteral("MB");
    return plain.toString(double(bytes) / kGiga, 'f', 1) + QStringLiteral("GB");
}

// Counts the pieces between slashes. "/a" has two, the first empty, and gives "/"; "/" is trimmed
// to nothing, has one, and gives the current folder; "a/b" has two but no leading slash, so "a" is
// joined to the current folder.
QString ParentDirectory(const QString& path, const QString& current) {
    const QString trimmed = withoutFinalSlash(path);
    const qsizetype fields = trimmed.count(kSlash) + 1;
    if (fields == 2 && trimmed.startsWith(kSlash)) return QString(kSlash);
    if (fields < 2) return current;
    return RelativeToAbsolute(current, trimmed.left(trimmed.lastIndexOf(kSlash)));
}

QString NameFromPath(const QString& path) {
    const QString trimmed = withoutFinalSlash(path);
    return trimmed.mid(trimmed.lastIndexOf(kSlash) + 1);
}

QString RelativeToAbsolute(const QString& base, const QString& path) {
    if (path.startsWith(kSlash)) return path;
    return base.endsWith(kSlash) ? base + path : base + kSlash + path;
}

// A message such as "/a ""b""" created, quotes included, gives /a "b": each doubled quote adds one
// and skips its partner, and the first single quote ends the name.
QString DirectoryFromResponse(const QString& message) {
    const qsizetype open = message.indexOf(kQuote);
    if (open < 0) return message.section(QLatin1Char(' '), 0, 0);
    QString name;
    for (qsizetype i = open + 1; i < message.size(); ++i) {
        if (message.at(i) != kQuote) {
            name += message.at(i);
        } else if (i + 1 < message.size() && message.at(i + 1) == kQuote) {
            name += kQuote; // "" inside the quotes is one quote
            ++i;
        } else {
            return name;
        }
    }
    return QString(); // never closed
}

const QStringList& TextExtensions() {
    static const QStringList extensions =
        QStringLiteral("txt cgi htm html shtml xml xsl php php3 js css asp java c cp cpp m h pl py rb sh")
            .split(QLatin1Char(' '));
    return extensions;
}

bool IsTextFile(const QString& pathOrName) {
    const QString name = NameFromPath(pathOrName);
    if (name.isEmpty()) return false;
    // Without a dot lastIndexOf gives -1, so the cut starts at 0; a name that ends with a dot
    // leaves nothing and is not text.
    const QString extension = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    if (extension.isEmpty()) return false;
    return TextExtensions().contains(extension, Qt::CaseInsensitive);
}

// When the result is false, the command is left as the caller passed it, so it must not be sent
// without checking the result. "/a" and "/a/" count as different and give a CWD.
bool ChangeDirectories(const QString& target, const QString& current, FTPCommandPtr& command) {
    if (target.isEmpty() || target == current) return false;
    command = std::make_shared<FTPCommand>(QStringLiteral("CWD"), target);
    return true;
}

} // namespace FTPModule
