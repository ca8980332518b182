/*
 * Keeps the settings as two parallel lists, loaded from and saved to a text file with one record
 * per line. A line reads "[-key-] value", and line breaks inside a value are swapped for a marker
 * on the way in and back on the way out. Changes stay in memory until PrefEcriture runs.
 */
#include "core/FichierPreference.h"

#include "framework/base/EventLoop.h"
#include "framework/base/Streams.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "framework/base/Version.h"

#include <cstdlib>

namespace FichierPreference {

// An index names the same record in both lists, so they must grow together.
QStringList PrefClef;
QStringList PrefValeur;

namespace {

const QString kLineBreak = QStringLiteral("<SautDeLigne />");
const QString kSeparator = QStringLiteral("-] ");

fw::FolderItemPtr prefFile() {
    auto folder = GetRepDico();
    return folder ? folder->Child("VEmarixMac.Pref") : nullptr;
}

// Every line break of a value (CR, LF or CR LF) is stored as the marker, so a value
// can never start a new record.
QString storedForm(const QString& value) {
    QString s = value;
    // The pair goes first: replaced singly, its CR and LF would leave two markers for one break.
    s.replace("\r\n", kLineBreak);
    s.replace('\r', kLineBreak);
    s.replace('\n', kLineBreak);
    return s;
}

} // namespace

fw::FolderItemPtr GetRepDico() {
    auto docs = fw::SpecialFolder::SharedDocuments();
    auto folder = docs ? docs->Child("DossierVemarixMacCNT") : nullptr;
    if (!folder) {
        fw::MsgBox("ERREUR REPERTOIRE DICTIONNAIRE...");
        // The process ends here, so callers get a folder that is not null.
        std::exit(1);
    }
    // Without an installer nothing else would make it, and every setting would be lost.
    if (!folder->Exists()) folder->CreateAsFolder(true);
    return folder;
}

// Appends without clearing the lists, so a second call would double the records.
void PrefLecture() {
    auto file = prefFile();
    if (!file || !file->Exists() || !file->IsWriteable()) return;
    auto in = fw::TextInputStream::Open(*file);
    if (!in) return;
    while (!in->EndOfFile()) {
        const QString line = in->ReadLine();
        fw::backgroundTask();
        // For "[-PPRedTail-] 128" p is 12: the key is the 9 characters from position 3, the value
        // starts at 15. The first separator counts, so a value may contain another.
        int p = fw::InStr(line, kSeparator);
        if (p == 0) continue;
        PrefClef << fw::Mid(line, 3, p - 3);
        PrefValeur << fw::Mid(line, p + 3);
    }
}

bool PrefEcriture() {
    auto file = prefFile();
    if (!file) return false;
    auto out = fw::TextOutputStream::Create(*file, true);
    if (!out) return false;
    for (int i = 0; i < PrefClef.size(); ++i) {
        fw::backgroundTask();
        if (PrefClef[i].isEmpty()) continue;
        out->WriteLine("[-" + PrefClef[i] + kSeparator + PrefValeur[i]);
    }
    return out->Close();
}

QString PrefItemLecture(const QString& key, const QString& defaultValue) {
    for (int i = 0; i < PrefClef.size(); ++i) {
        fw::backgroundTask();
        // The first match wins. Breaks come back as CR, whichever kind was stored.
        if (fw::Equals(PrefClef[i], key)) return fw::ReplaceAll(PrefValeur[i], kLineBreak, "\r");
    }
    return defaultValue;
}

void PrefItemEcriture(const QString& key, const QString& value) {
    const QString stored = storedForm(value);
    bool found = false;
    // The loop runs on after a match, so records with a duplicate key all take the new value.
    for (int i = 0; i < PrefClef.size(); ++i) {
        fw::backgroundTask();
        if (fw::Equals(PrefClef[i], key)) {
            PrefValeur[i] = stored;
            found = true;
        }
    }
    if (!found) {
        PrefClef << key;
        PrefValeur << stored;
    }
}

QString MBool2Text(bool value) { return value ? QStringLiteral("Oui") : QStringLiteral("Non"); }

QString MInteger2Text(int value) { return QString::number(value); }

QString AppliComposeTitre() {
    return "Mac" + fw::ShortVersion() + " - " + QString::number(fw::MajorVersion()) + "." +
           QString::number(fw::MinorVersion());
}

} // namespace FichierPreference
