#pragma once
// Files named as photos whose bytes are something else, which a library guessing formats
// from content would hand to an outside program; and a folder of fake outside programs
// put first on PATH that record their calls.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <utility>
#include <vector>

inline const std::vector<std::pair<const char*, QByteArray>>& hostileFiles() {
    static const std::vector<std::pair<const char*, QByteArray>> files = {
        {"page.jpg",
         "%!PS-Adobe-3.0\n/Times-Roman findfont 12 scalefont setfont 72 72 moveto (x) show showpage\n"},
        {"figure.tif", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n"},
        {"scan.png", "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"},
        {"dessin.bmp",
         "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
         "<image href=\"ps:/etc/hostname\" width=\"10\" height=\"10\"/></svg>"},
        {"trace.gif", "push graphic-context\nviewbox 0 0 10 10\nimage over 0,0 10,10 'ps:/etc/hostname'\npop "
                      "graphic-context\n"},
        {"old.pict", QByteArray("%!PS-Adobe-3.0\nshowpage\n").leftJustified(600, ' ')},
    };
    return files;
}

// A sound PICT of 10 x 10 whose 512 first bytes, which the format leaves to its creator,
// hold PostScript: a picture, read as a PICT.
inline QByteArray pictBehindPostScript() {
    return QByteArray("%!PS-Adobe-3.0\nshowpage\n").leftJustified(512, ' ') +
           QByteArray("\x00\x00\x00\x00\x00\x00\x00\x0A\x00\x0A\x00\x11\x02\xFF\x00\xFF", 16);
}

// Fake outside programs first on PATH while it lives; each appends its name to Log().
class FakePrograms {
public:
    explicit FakePrograms(const QString& folder) : folder_(folder), oldPath_(qgetenv("PATH")) {
        QDir().mkpath(folder_);
        for (const char* name :
             {"gs", "gsx", "gsc", "rsvg-convert", "inkscape", "dcraw", "ufraw-batch", "curl", "wget",
              "html2ps", "mpeg2decode", "ffmpeg", "hp2xx", "xdg-open"}) {
            QFile script(folder_ + "/" + name);
            script.open(QIODevice::WriteOnly);
            script.write(("#!/bin/sh\necho \"" + QByteArray(name) + " $*\" >> '" + Log().toUtf8() + "'\n"));
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", folder_.toUtf8() + ":" + oldPath_);
    }
    ~FakePrograms() { qputenv("PATH", oldPath_); }
    QString Log() const { return folder_ + "/calls.log"; }
    bool AnyRun() const { return QFile::exists(Log()); }

private:
    QString folder_;
    QByteArray oldPath_;
};
