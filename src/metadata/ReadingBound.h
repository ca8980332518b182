#pragma once
// What one reading of a file's metadata keeps and logs at the most. A real photo carries a
// few hundred entries of a few KB of text in all; a crafted one could make the log grow
// without end and hold a core for as long (millions of empty IPTC datasets in 30 MB, a
// thousand EXIF entries each naming the same 64 KB of text). Past either bound nothing
// more is read, and the log says where it stopped.
#include <QString>
#include <QtGlobal>

class ReadingBound {
public:
    static constexpr int kMaxEntries = 10000;
    static constexpr qint64 kMaxTextBytes = 1024 * 1024; // of the entries' values

    // Takes one entry whose value's text holds `characters`; false, and nothing taken,
    // once it would go beyond either bound. It stays reached.
    bool Take(qint64 characters) {
        if (reached_ || entries_ + 1 > kMaxEntries || text_ + characters > kMaxTextBytes) {
            reached_ = true;
            return false;
        }
        ++entries_;
        text_ += characters;
        return true;
    }
    bool Reached() const { return reached_; }

    // The log's last line where the reading stopped.
    static QString StopLine() {
        return QStringLiteral("Stopped: more than %1 entries or %2 bytes of values; the rest is not read")
            .arg(kMaxEntries)
            .arg(kMaxTextBytes);
    }

private:
    int entries_ = 0;
    qint64 text_ = 0;
    bool reached_ = false;
};
