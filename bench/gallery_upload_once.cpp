// One upload of one prepared photo, as the upload window makes it: log in, send the
// photo with its high-resolution copy into one category, log out. The gallery benchmark
// starts a fresh process of it for every run; it prints the milliseconds from the login
// to the end of the logout, the time a user of the running program waits.
//   gallery_upload_once <site address> <high-resolution copy> <web photo> <thumbnail>
#include "core/App.h"
#include "framework/base/FolderItem.h"
#include "gallery/CURL.h"
#include "gallery/UploadChoices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

struct HighResolutionIntoOneCategory : UploadChoices {
    bool CheckHighResol() override { return true; }
    QString BatchCategories() override { return QStringLiteral("1"); }
    int CategoryListCount() override { return 1; }
    bool CategorySelected(int) override { return true; }
    QString CategoryTag(int) override { return QStringLiteral("1"); }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: gallery_upload_once <site> <high> <web> <thumbnail>\n");
        return 2;
    }
    QApplication app(argc, argv); // the error window is a real window
    App().PPbase_BaseUrl = QString::fromLocal8Bit(argv[1]);
    CURL client;
    client.PChoices = std::make_shared<HighResolutionIntoOneCategory>();
    QElapsedTimer clock;
    clock.start();
    client.Login(QStringLiteral("admin"), QStringLiteral("secret"));
    if (!client.HttpLog()) return 1;
    client.SendImage(fw::FolderItem::FromPath(QString::fromLocal8Bit(argv[2])),
                     fw::FolderItem::FromPath(QString::fromLocal8Bit(argv[3])),
                     fw::FolderItem::FromPath(QString::fromLocal8Bit(argv[4])), QStringLiteral("Photo"), {},
                     {}, {}, {});
    client.Logout();
    std::printf("%.1f\n", clock.nsecsElapsed() / 1e6);
    return 0;
}
