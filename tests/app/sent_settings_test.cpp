// What the user sets in the main window is what a batch sends: "Copyright" alone marks the
// web photos with the watermark window's defaults, and the preview shows it; with "Actif sur
// HD" the high-resolution copy is the upright full-size photo, marked in proportion; the
// thumbnail takes the size and the side of the thumbnail settings. The whole program, from
// the site manager on, against an FTP server and the gallery peer on 127.0.0.1.
#include "BatchWindowFixture.h"

#include "mainwindow/AddingPhotos.h"
#include "mainwindow/PreviewWait.h"
#include "metadata/JpegFixtures.h"
#include "preparation/ModulePrepPhoto_FileNames.h"
#include "preparation/WatermarkSettings.h"
#include "prepwindows/WReduction.h"
#include "support/ColourProfiles.h"
#include "support/TextPrinting.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace {

// The photos are light, pink above and green below: the watermark's default caption, black,
// is all that is dark on them.
const QColor kTop(250, 210, 210), kBottom(210, 250, 210);

QImage lightPhoto(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(kTop);
    for (int y = height / 2; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, kBottom.rgb());
    return picture;
}

// Where a picture is darker than its photo: the caption's pixels, its smoothed edges
// included. A picture that is not there has no such place.
QRect darkArea(const QImage& image) {
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 170) found |= QRect(x, y, 1, 1);
    return found;
}

// A photo with four blue marks, 48 pixels wide, at 35 % and 25 % of its sides from its middle.
constexpr int kMarkSide = 48;

QImage markedPhoto(int width, int height) {
    QImage picture = lightPhoto(width, height);
    QPainter painter(&picture);
    for (const int across : {-1, 1})
        for (const int down : {-1, 1})
            painter.fillRect(QRect(0, 0, kMarkSide, kMarkSide)
                                 .translated(width / 2 + across * width * 35 / 100 - kMarkSide / 2,
                                             height / 2 + down * height * 25 / 100 - kMarkSide / 2),
                             Qt::blue);
    return picture;
}

// The blue pixels of each quarter of a picture: a mark cut by its edge has fewer.
QList<int> marksByQuarter(const QImage& image) {
    QList<int> counts(4, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) < 110)
                ++counts[(y >= image.height() / 2) * 2 + (x >= image.width() / 2)];
        }
    return counts;
}

// How far two pictures of the same size are apart, on average, in each colour.
double meanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 255;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += colourDistance(a.pixel(x, y), b.pixel(x, y));
    return double(sum) / (3.0 * a.width() * a.height());
}

// Whether the picture shows its pink half above and its green half below.
bool upright(const QImage& image) {
    const int x = image.width() / 2;
    return colourDistance(image.pixel(x, image.height() / 8), kTop.rgb()) < 40 &&
           colourDistance(image.pixel(x, image.height() * 7 / 8), kBottom.rgb()) < 40;
}

// Photos of a light blue on which the watermark's caption is black: the photo area of a
// picture, framed in white or turned onto white corners, and the caption's ink, each
// measured on the picture's own pixels by their lightness, which a JPEG keeps sharp where
// it blurs colours.
const QColor kPhotoBlue(170, 200, 230); // grey 194

QImage bluePhoto(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(kPhotoBlue);
    return picture;
}

// Darker than half the way from white to the photo's blue: the photo, its caption included.
bool onThePhoto(QRgb p) {
    return qGray(p) < 225;
}

// A third of the way from the blue to the caption's black: the thinnest strokes of the
// caption still show in a reduced picture.
bool inked(QRgb p) {
    return qGray(p) < 130;
}

// The caption laid out on a picture: the share of the photo area's width its ink covers,
// and where its ink starts across and down that area, in shares of its sides.
struct CaptionLaidOut {
    QRect area, ink;
    double share = 0, across = 0, down = 0;
};

// The largest rectangle of photo pixels about the picture's middle (the photo is framed
// alike on every side, and turned about its middle): the photo area, without the frame
// and the corners a slanted turn fills. Each column reaches as many rows of photo above
// and below the middle row; the rectangle grows a column at a time on the side that keeps
// it the higher.
QRect photoAreaOf(const QImage& image) {
    const int w = image.width(), h = image.height(), cy = h / 2;
    const auto at = [&](int x, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; };
    std::vector<int> up(w, -1), down(w, -1);
    for (int x = 0; x < w; ++x) {
        if (!onThePhoto(at(x, cy))) continue;
        up[x] = down[x] = 0;
        while (cy - up[x] > 0 && onThePhoto(at(x, cy - up[x] - 1)))
            ++up[x];
        while (cy + down[x] + 1 < h && onThePhoto(at(x, cy + down[x] + 1)))
            ++down[x];
    }
    const auto reach = [&](int x) { return x < 0 || x >= w ? -1 : std::min(up[x], down[x]); };
    QRect best;
    int left = w / 2, right = w / 2, above = up[left], below = down[left];
    while (above >= 0 && below >= 0) {
        const QRect r(QPoint(left, cy - above), QPoint(right, cy + below));
        if (qint64(r.width()) * r.height() > qint64(best.width()) * best.height()) best = r;
        const int next = reach(left - 1) > reach(right + 1) ? left - 1 : right + 1;
        if (reach(next) < 0) break;
        (next < left ? left : right) = next;
        above = std::min(above, up[next]);
        below = std::min(below, down[next]);
    }
    return best;
}

CaptionLaidOut captionOn(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    CaptionLaidOut c;
    if (image.isNull()) return c; // a file that was not sent
    c.area = photoAreaOf(image);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (inked(line[x])) c.ink |= QRect(x, y, 1, 1);
    }
    if (c.area.isEmpty() || c.ink.isEmpty()) return c;
    c.share = double(c.ink.width()) / c.area.width();
    c.across = double(c.ink.left() - c.area.left()) / c.area.width();
    c.down = double(c.ink.top() - c.area.top()) / c.area.height();
    return c;
}

// How many pixels of photo lie beyond the caption's ink on each side, where fewest do: along
// each row of the ink to its left and right, along each column above and below it. On a
// turned photo they are the caption's margins to the photo's slanted edges.
struct Gaps {
    int left = 0, right = 0, top = 0, bottom = 0;
};

Gaps gapsAround(const QImage& picture, const QRect& ink) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const auto run = [&](int x, int y, int dx, int dy) {
        int n = 0;
        for (x += dx, y += dy; image.rect().contains(x, y) && onThePhoto(image.pixel(x, y)); x += dx, y += dy)
            ++n;
        return n;
    };
    Gaps g{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        g.left = std::min(g.left, run(ink.left(), y, -1, 0));
        g.right = std::min(g.right, run(ink.right(), y, 1, 0));
    }
    for (int x = ink.left(); x <= ink.right(); ++x) {
        g.top = std::min(g.top, run(x, ink.top(), 0, -1));
        g.bottom = std::min(g.bottom, run(x, ink.bottom(), 0, 1));
    }
    return g;
}

std::ostream& operator<<(std::ostream& out, const CaptionLaidOut& c) {
    return out << "ink " << c.ink.width() << "x" << c.ink.height() << " at " << c.ink.x() << "," << c.ink.y()
               << " on an area " << c.area.width() << "x" << c.area.height() << " at " << c.area.x() << ","
               << c.area.y();
}

class SentSettings : public BatchWindow {
protected:
    // Photos p1.jpg, p2.jpg … of that size in the folder "photos", each of its own bytes.
    QString writePhotos(int count, int width, int height) {
        for (int i = 1; i <= count; ++i) {
            QImage photo = lightPhoto(width, height);
            photo.setPixel(i, 0, qRgb(255, 255, 255));
            root.write(QString("photos/p%1.jpg").arg(i), encodedPicture(photo, "JPEG"));
        }
        return root.path() + "/photos";
    }
    // The main window of that site with the folder's photos added through its dialog, the
    // first one shown and all of them selected; nil when any of it failed.
    std::shared_ptr<Wimage> mainWithPhotos(int row, const QString& folder) {
        auto main = openMainWindow(row);
        if (!main || !addThroughDialog(*main, folder)) return nullptr;
        main->LBLIST_CellClick(0, 0, 5, 5);
        main->BtnSelect->Push();
        return previewMade(*main) ? main : nullptr;
    }
    // A box of the page "Modifications" ticked or cleared there; false when it cannot be.
    static bool tick(Wimage& main, fw::CheckBox* box, bool on = true) {
        main.TabPanel1->SetValue(Wimage::PageModifications);
        if (!box->Enabled() || !box->Visible()) return false;
        box->SetValue(on);
        return true;
    }
    // Where a file of the photo at that place in the list is on the server: its web photo,
    // or with a prefix ("thumbnail/TN-", "pwg_high/ORG_") its other files.
    QString onTheServer(int photo, const QString& prefix = {}) const {
        return site + "/" + prefix +
               ModulePrepPhoto::BaseName(App().PPListeFichiers->GetNode(photo)->NewName);
    }
    QImage webPhotoOnTheServer(int photo, const QString& prefix = {}) const {
        return QImage(onTheServer(photo, prefix));
    }
    // The preview exported into a new file through the save dialog, as the file reads.
    static QImage exportedTo(Wimage& main, const QString& path) {
        ModalScript save([&](fw::testing::ModalInfo& info) { info.Choose(path); });
        main.Do_Export();
        return QImage(path);
    }
    // Runs the FTP window's batch to its end.
    static bool runBatch(WXuFTP& window) {
        window.BtnTransfertPict->Push();
        const bool ended = waitFor([&] { return !window.BatchRunning() && window.MyFTPSocket->IsIdle(); });
        settle();
        return ended;
    }
    // The main window with the folder's photos and the FTP window, web photos of 450 pixels
    // (the size the window starts with), "Transfert Photo HD" ticked, and "Copyright" and
    // "Actif sur HD" too when the copies are `marked`; the batch run to its end. Nil, the
    // test failed, when any of it did not happen.
    std::shared_ptr<WXuFTP> sentWithCopies(const QString& folder, bool marked) {
        const auto main = mainWithPhotos(kFtpSite, folder);
        if (main) main->ChTail->SetText("450");
        const bool ticked =
            main && tick(*main, main->CheckHighResol) &&
            (!marked || (tick(*main, main->CheckWatermark) && tick(*main, main->CheckWatermarkOnHD)));
        const auto window = ticked ? transferByFTP(*main) : nullptr;
        const bool sent = window && runBatch(*window);
        EXPECT_TRUE(sent) << "the photos of " << folder.toStdString() << " were not sent";
        return sent ? window : nullptr;
    }
    // The files of a kind ("file", "thumb", "high") the gallery received, by the photo's sum.
    std::map<QString, QByteArray> galleryFiles(const QString& kind) {
        std::map<QString, std::map<int, QString>> chunks;
        for (const QJsonValue& record : gallery->records()) {
            const QJsonObject r = record.toObject();
            if (r["method"].toString() == "pwg.images.addChunk" && field(r, "type") == kind)
                chunks[field(r, "original_sum")][field(r, "position").toInt()] = field(r, "data");
        }
        std::map<QString, QByteArray> files;
        for (const auto& [sum, pieces] : chunks)
            for (const auto& [position, data] : pieces)
                files[sum] += QByteArray::fromBase64(data.toLatin1());
        return files;
    }
    // The watermark's settings as its window leaves them for a black caption in bold DejaVu
    // Sans of 20 pixels (or `size`), at a corner or in the middle of the photo.
    enum Place { TopLeft, TopRight, BottomLeft, BottomRight, Middle };
    static ModulePrepPhoto::WatermarkSettings leaveBlackCaption(Place place, int size = 20) {
        ModulePrepPhoto::WatermarkSettings mark;
        mark.Caption = QStringLiteral("© Copyright Jeanne Dupont");
        mark.tcolor = Qt::black;
        mark.textfont = "DejaVu Sans";
        mark.textsize = mark.FontSize = size;
        mark.bold = true;
        const auto measured = ModulePrepPhoto::MeasureCaption(mark.Caption, mark.textfont, size, true);
        mark.TextWidth = int(measured.width);
        mark.TextHeight = measured.height;
        mark.Left = place == TopLeft || place == BottomLeft;
        mark.Rigth = place == TopRight || place == BottomRight;
        mark.XCenter = place == Middle;
        mark.Top = place == TopLeft || place == TopRight;
        mark.Bottom = place == BottomLeft || place == BottomRight;
        mark.CenterY = place == Middle;
        App().PPLacard = std::make_shared<fw::Dictionary>();
        mark.Write(*App().PPLacard);
        return mark;
    }
    // The width of the caption's ink as the settings draw it upright, at the web photo's size.
    static int inkWidthOf(const ModulePrepPhoto::WatermarkSettings& mark) {
        const fw::PicturePtr drawn = mark.Draw();
        if (!drawn) return 0;
        const QImage masked = drawn->masked();
        QRect ink;
        for (int y = 0; y < masked.height(); ++y)
            for (int x = 0; x < masked.width(); ++x)
                if (qAlpha(masked.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
        return ink.width();
    }
    // What the user saw of a photo and what was sent of it, for a turn, a frame and a place
    // of the caption.
    struct Seen {
        int degrees = 0;
        bool framed = false;
        Place place = Middle;
        int photo = 0;
        bool narrow = false; // the photo narrower than the caption
        QImage preview, web, thumbnail, high;
    };
    // The photos of a batch and the caption's size.
    struct Batch {
        std::vector<QSize> photos;
        int narrow = 0; // the photo narrower than its caption, by its place from 1; 0 for none
        int captionSize = 20;
    };
    // A portrait, a landscape and a small photo narrower than the caption.
    static Batch threePhotos() { return {{{1200, 1800}, {1800, 1200}, {300, 300}}, 3, 20}; }
    // The batch's photos previewed then sent with their marked copies, at each of the turns,
    // with and without "Encadrement Photo" (white, 20 pixels), the caption at each of the
    // places; web photos of 800 pixels, thumbnails of 600. `send` runs a batch of the
    // selected photos and gives each photo's web photo, thumbnail and copy.
    std::vector<Seen>
    previewedAndSent(int siteRow, const Batch& photos, std::initializer_list<int> turns,
                     std::initializer_list<Place> places,
                     const std::function<bool(Wimage& main, std::vector<Seen>& batch)>& send) {
        const int count = int(photos.photos.size());
        for (int photo = 1; photo <= count; ++photo) {
            const QSize size = photos.photos[photo - 1];
            root.write(QString("photos/p%1.jpg").arg(photo),
                       encodedPicture(bluePhoto(size.width(), size.height()), "JPEG"));
        }
        std::vector<Seen> seen;
        const auto main = mainWithPhotos(siteRow, root.path() + "/photos");
        EXPECT_TRUE(main);
        if (!main) return seen;
        App().PPRedTail = "600";
        main->ChTail->SetText("800");
        main->ChCouleurCadre->SetListIndex(0); // "Blanc"
        for (fw::CheckBox* box :
             {main->CheckRotation, main->CheckHighResol, main->CheckWatermark, main->CheckWatermarkOnHD})
            if (!tick(*main, box)) ADD_FAILURE() << "a box cannot be ticked";
        for (fw::CheckBox* box : {main->CheckBordure, main->CheckOmbre})
            tick(*main, box, false);
        for (const int degrees : turns)
            for (const bool framed : {false, true})
                for (const Place place : places) {
                    tick(*main, main->CheckCadre, framed);
                    main->ChRot->SetText(QString::number(degrees));
                    leaveBlackCaption(place, photos.captionSize);
                    main->TabPanel1->SetValue(Wimage::PagePreVisu);
                    std::vector<Seen> batch;
                    for (int photo = 1; photo <= count; ++photo) {
                        main->LBLIST_CellClick(0, photo - 1, 5, 5);
                        if (!previewMade(*main) || !main->PImageResult) return seen;
                        batch.push_back({degrees,
                                         framed,
                                         place,
                                         photo,
                                         photo == photos.narrow,
                                         main->PImageResult->image(),
                                         {},
                                         {},
                                         {}});
                    }
                    main->BtnSelect->Push();
                    if (!send(*main, batch)) {
                        ADD_FAILURE() << "the batch at " << degrees << " degrees was not sent";
                        return seen;
                    }
                    seen.insert(seen.end(), batch.begin(), batch.end());
                }
        return seen;
    }
    // Each photo's caption whole, at its place, and the photo narrower than it cut at its
    // end from the left margin, in the preview; in the web photo, the thumbnail and the copy
    // sent, the same share of the photo area's width, at the same place, none of it at an
    // edge of the photo. The margins are measured to the photo's own edges, slanted on a
    // turned photo: on one the caption lies in the rows nearest its place where the photo is
    // wide enough for it, against the edge that narrows it there. With `upright`, the width
    // of the caption's ink drawn upright, each whole caption's ink is that wide, within 1 %,
    // in the preview, the web photo and, in proportion, the copy.
    static void expectTheCaptionsOfThePreview(const std::vector<Seen>& seen, size_t cases, size_t photos,
                                              int upright = 0) {
        ASSERT_EQ(seen.size(), cases * photos);
        int whole = 0; // the caption's width where it is widest, whole
        for (const Seen& s : seen)
            if (!s.narrow) whole = std::max(whole, captionOn(s.preview).ink.width());
        if (upright > 0) EXPECT_NEAR(whole, upright, upright / 100.0);
        for (const Seen& s : seen) {
            const CaptionLaidOut shown = captionOn(s.preview);
            SCOPED_TRACE(testing::Message() << "photo " << s.photo << ", " << s.degrees << " degrees, "
                                            << (s.framed ? "framed" : "no frame") << ", place " << s.place
                                            << ", preview: " << shown);
            ASSERT_FALSE(shown.ink.isEmpty() || shown.area.isEmpty());
            const Gaps g = gapsAround(s.preview, shown.ink);
            SCOPED_TRACE(testing::Message()
                         << "margins " << g.left << " " << g.right << " " << g.top << " " << g.bottom);
            // The margins as the pixels show them, the photo's edges and the caption's
            // smoothed alike; at least a pixel of photo beyond the caption all around.
            for (const int gap : {g.left, g.right, g.top, g.bottom})
                EXPECT_GE(gap, 2) << "the caption at the photo's edge";
            const bool slanted = s.degrees % 90 != 0;
            if (s.narrow) {
                EXPECT_LT(shown.ink.width(), whole - 10) << "the narrow photo's caption, cut";
                EXPECT_NEAR(g.left, 5, 3) << "from the left margin";
                EXPECT_NEAR(g.right, 5, 3) << "to the right margin";
            } else {
                EXPECT_NEAR(shown.ink.width(), whole, 1) << "the caption whole";
                if (upright > 0) EXPECT_NEAR(shown.ink.width(), upright, upright / 100.0);
                const bool atLeft = s.place == TopLeft || s.place == BottomLeft;
                const bool atTop = s.place == TopLeft || s.place == TopRight;
                const int across = atLeft ? g.left : g.right, down = atTop ? g.top : g.bottom;
                if (s.place == Middle) {
                    EXPECT_NEAR(g.left, g.right, 4);
                    EXPECT_NEAR(g.top, g.bottom, 4);
                } else if (slanted) {
                    // The slanted edge narrowing the rows meets the caption's box at a corner:
                    // one of its sides keeps the margin, the other as much or more; the
                    // caption at the end of the photo its place names.
                    EXPECT_NEAR(std::min(across, down), 5, 3);
                    EXPECT_EQ(shown.ink.center().y() < shown.area.center().y(), atTop) << "at its end";
                } else {
                    EXPECT_NEAR(across, 5, 3);
                    EXPECT_NEAR(down, 5, 3);
                }
            }
            const struct {
                const char* what;
                const QImage& picture;
            } files[] = {{"web photo", s.web}, {"thumbnail", s.thumbnail}, {"copy", s.high}};
            for (const auto& f : files) {
                const CaptionLaidOut sent = captionOn(f.picture);
                SCOPED_TRACE(testing::Message() << f.what << ": " << sent);
                ASSERT_FALSE(sent.ink.isEmpty() || sent.area.isEmpty());
                EXPECT_NEAR(sent.share, shown.share, 0.01);
                EXPECT_NEAR(sent.across, shown.across, 0.01);
                EXPECT_NEAR(sent.down, shown.down, 0.01);
                const Gaps e = gapsAround(f.picture, sent.ink);
                EXPECT_GE(std::min({e.left, e.right, e.top, e.bottom}), 2)
                    << "the caption at the photo's edge";
                if (upright > 0 && !s.narrow && &f.picture != &s.thumbnail)
                    EXPECT_NEAR(sent.ink.width() * double(shown.area.width()) / sent.area.width(), upright,
                                upright / 100.0)
                        << "the caption whole, in proportion";
            }
        }
    }
    std::vector<Seen> previewedAndSentByFTP(const Batch& photos, std::initializer_list<int> turns,
                                            std::initializer_list<Place> places);
    // The close box of every window left: the program ends.
    static void closeAll() {
        std::vector<fw::WindowPtr> windows;
        for (int i = 0; i < fw::WindowCount(); ++i)
            windows.push_back(fw::WindowAt(i));
        for (const fw::WindowPtr& window : windows)
            if (window && window->IsOpen() && window->widget()) window->widget()->close();
    }
};

TEST_F(SentSettings, CopyrightAloneMarksThePreviewAndTheWebPhotosSentByFTPAndTheirAbsenceLeavesThemClean) {
    QRect previewBefore, previewAfter;
    QList<QRect> marked, clean;
    whenTheSiteManagerShows([&] {
        const auto main = mainWithPhotos(kFtpSite, writePhotos(2, 400, 300));
        ASSERT_TRUE(main);
        main->TabPanel1->SetValue(Wimage::PagePreVisu);
        ASSERT_TRUE(previewMade(*main) && main->PImageResult);
        previewBefore = darkArea(main->PImageResult->image());
        ASSERT_TRUE(tick(*main, main->CheckWatermark)) << "the settings window never confirmed";
        ASSERT_TRUE(previewMade(*main) && main->PImageResult);
        previewAfter = darkArea(main->PImageResult->image());
        const auto window = transferByFTP(*main);
        ASSERT_TRUE(window);
        ASSERT_TRUE(runBatch(*window));
        for (int photo : {1, 2})
            marked << darkArea(webPhotoOnTheServer(photo));
        ASSERT_TRUE(tick(*main, main->CheckWatermark, false));
        ASSERT_TRUE(runBatch(*window));
        for (int photo : {1, 2}) {
            ASSERT_FALSE(webPhotoOnTheServer(photo).isNull());
            clean << darkArea(webPhotoOnTheServer(photo));
        }
        closeAll();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(previewBefore.isEmpty());
    // The default caption, centred on the 400 x 300 photo.
    EXPECT_GT(previewAfter.width(), 60);
    EXPECT_NEAR(previewAfter.center().x(), 200, 4);
    EXPECT_NEAR(previewAfter.center().y(), 150, 4);
    ASSERT_EQ(marked.size(), 2);
    for (const QRect& mark : marked)
        EXPECT_EQ(mark, previewAfter) << "the web photo sent is marked as the preview";
    EXPECT_EQ(clean, (QList<QRect>{QRect(), QRect()}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

TEST_F(SentSettings, CopyrightAloneMarksTheWebPhotosSentToTheGallery) {
    whenTheSiteManagerShows([&] {
        const auto main = mainWithPhotos(kGallery, writePhotos(2, 400, 300));
        ASSERT_TRUE(main);
        ASSERT_TRUE(tick(*main, main->CheckWatermark));
        const auto window = transferToTheGallery(*main);
        ASSERT_TRUE(window);
        window->BtnTransfertFile->Push();
        closeAll();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    const auto webPhotos = galleryFiles("file");
    ASSERT_EQ(webPhotos.size(), 2u);
    for (const auto& [sum, bytes] : webPhotos) {
        const QRect mark = darkArea(QImage::fromData(bytes));
        EXPECT_GT(mark.width(), 60) << sum.toStdString();
        EXPECT_NEAR(mark.center().x(), 200, 4) << sum.toStdString();
    }
}

// The photo's file holds it turned, with the orientation that turns it upright.
TEST_F(SentSettings, ActifSurHDSendsTheUprightFullSizePhotoMarkedInProportionInPlaceOfItsBytes) {
    const QString photo = root.write(
        "photos/p1.jpg", encodedPicture(lightPhoto(600, 800).transformed(QTransform().rotate(-90)), "JPEG"));
    ASSERT_TRUE(fixtures::exiftoolWrite(photo, {"-Orientation#=6", "-Make=Vemarix"}));
    QImage web, high;
    QJsonObject tags;
    QByteArray unmarked;
    whenTheSiteManagerShows([&] {
        const auto window = sentWithCopies(root.path() + "/photos", true);
        ASSERT_TRUE(window);
        const auto main = Wimage::Existing();
        web = webPhotoOnTheServer(1);
        high = webPhotoOnTheServer(1, "pwg_high/ORG_");
        tags = fixtures::exiftoolRawValues(onTheServer(1, "pwg_high/ORG_"));
        ASSERT_TRUE(tick(*main, main->CheckWatermarkOnHD, false));
        ASSERT_TRUE(runBatch(*window));
        QFile copy(onTheServer(1, "pwg_high/ORG_"));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        unmarked = copy.readAll();
        closeAll();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    ASSERT_EQ(web.size(), QSize(337, 450));
    ASSERT_EQ(high.size(), QSize(600, 800));
    EXPECT_TRUE(upright(high));
    // The caption as on the web photo, 800 / 450 times as large.
    const QRect onWeb = darkArea(web), onHigh = darkArea(high);
    ASSERT_FALSE(onWeb.isEmpty());
    EXPECT_NEAR(double(onHigh.width()) / onWeb.width(), 800.0 / 450, 0.25);
    EXPECT_NEAR(onHigh.center().x(), 300, 6);
    EXPECT_NEAR(onHigh.center().y(), 400, 6);
    EXPECT_EQ(tags["IFD0:Orientation"].toInt(), 1) << "the pixels are upright";
    EXPECT_EQ(tags["IFD0:Make"].toString(), "Vemarix");
    EXPECT_TRUE(unmarked == root.read("photos/p1.jpg")) << "without \"Actif sur HD\", the photo's bytes";
}

// A typed angle turns the whole photo on its bounding box, within the size asked for: the
// preview, the export, the web photo and the thumbnail sent by FTP, and the marked
// high-resolution copy at full size, all show the four marks near the photo's edges whole;
// -10 and 370 are the turns of 350 and 10 degrees.
TEST_F(SentSettings, ATypedAngleTurnsTheWholePhotoOnItsBoundingBoxEverywhereItIsShownOrSent) {
    root.write("photos/p1.jpg", encodedPicture(markedPhoto(1600, 1200), "JPEG"));
    struct Seen {
        QImage preview, exported, web, thumbnail, high;
    };
    std::map<int, Seen> seen;
    const auto showAndSend = [&] {
        const auto main = mainWithPhotos(kFtpSite, root.path() + "/photos");
        ASSERT_TRUE(main);
        main->ChTail->SetText("800");
        for (fw::CheckBox* box :
             {main->CheckRotation, main->CheckHighResol, main->CheckWatermark, main->CheckWatermarkOnHD})
            ASSERT_TRUE(tick(*main, box));
        const auto window = transferByFTP(*main);
        main->TabPanel1->SetValue(Wimage::PagePreVisu);
        ASSERT_TRUE(window);
        for (const int degrees : {10, -10, 370}) {
            main->ChRot->SetText(QString::number(degrees)); // typed
            ASSERT_TRUE(previewMade(*main) && main->PImageResult);
            Seen& s = seen[degrees];
            s.preview = main->PImageResult->image().convertToFormat(QImage::Format_RGB32);
            s.exported = exportedTo(*main, root.path() + QString("/export%1.jpg").arg(degrees));
            ASSERT_TRUE(runBatch(*window));
            s.web = webPhotoOnTheServer(1);
            s.thumbnail = webPhotoOnTheServer(1, "thumbnail/TN-");
            s.high = webPhotoOnTheServer(1, "pwg_high/ORG_");
        }
    };
    whenTheSiteManagerShows([&] {
        showAndSend();
        closeAll(); // also after a failure
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    ASSERT_EQ(seen.size(), 3u);
    // 1600 x 1200 turned by 10 degrees takes 1784 x 1460.
    constexpr double kShape = 1784.07 / 1459.61;
    for (const auto& [degrees, s] : seen) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        ASSERT_FALSE(s.web.isNull() || s.thumbnail.isNull() || s.high.isNull());
        EXPECT_EQ(s.web.width(), 800) << "the turned picture keeps to the size asked for";
        EXPECT_NEAR(double(s.web.width()) / s.web.height(), kShape, 0.01);
        EXPECT_EQ(s.thumbnail.size(), s.web.size().scaled(128, 128, Qt::KeepAspectRatio));
        EXPECT_NEAR(s.high.width(), 1784, 1) << "the copy at full size";
        EXPECT_NEAR(s.high.height(), 1460, 1);
        EXPECT_EQ(s.preview.size(), s.web.size());
        EXPECT_EQ(s.exported.size(), s.web.size());
        EXPECT_LT(meanDifference(s.exported, s.preview), 3) << "the export is the preview";
        EXPECT_LT(meanDifference(s.web, s.preview), 3) << "the web photo is the preview";
        // The corners the photo leaves are white, as there is no frame.
        EXPECT_TRUE(showsColourAt(s.web, {1, 1}, Qt::white));
        EXPECT_TRUE(showsColourAt(s.high, {s.high.width() - 2, s.high.height() - 2}, Qt::white));
        // Each mark whole, on each picture at its scale.
        const struct {
            const char* what;
            const QImage& picture;
        } pictures[] = {{"preview", s.preview}, {"web photo", s.web}, {"copy", s.high}};
        for (const auto& p : pictures) {
            const double side = kMarkSide * p.picture.width() / 1784.07;
            for (const int marked : marksByQuarter(p.picture))
                EXPECT_NEAR(marked, side * side, side * side / 5) << p.what;
        }
    }
    EXPECT_EQ(seen[370].web, seen[10].web) << "370 degrees are 10";
    EXPECT_NE(seen[-10].web, seen[10].web) << "-10 turns the other way";
}

// The size rule names a side of the picture that goes out, whatever the turn: a landscape
// and a portrait photo at 500 with each rule, turned by 0, 90, 180, 270, 10 and -10 degrees,
// give a preview, an export and a web photo sent by FTP whose named side (the larger one for
// "Largeur ou Hauteur Maxi") is 500 and whose other side is in proportion; the thumbnail is
// that web photo reduced. A quarter turn rounds the other side (666.67 is 667) where no turn
// cuts it as it always did (666).
TEST_F(SentSettings, TheSizeAskedForHoldsOnTheSideTheRuleNamesOfThePictureAtEveryTurn) {
    const QSize photos[] = {{4000, 3000}, {3000, 4000}};
    for (int i = 0; i < 2; ++i)
        root.write(QString("photos/p%1.jpg").arg(i + 1),
                   encodedPicture(lightPhoto(photos[i].width(), photos[i].height()), "JPEG"));
    enum Rule { Larger, Height, Width };
    const int turns[] = {0, 90, 180, 270, 10, -10};
    struct Seen {
        Rule rule;
        int degrees;
        QSize photo, preview, exported, web, thumbnail;
    };
    std::vector<Seen> seen;
    const auto showAndSend = [&] {
        const auto main = mainWithPhotos(kFtpSite, root.path() + "/photos");
        ASSERT_TRUE(main);
        main->ChTail->SetText("500");
        ASSERT_TRUE(tick(*main, main->CheckRotation));
        const auto window = transferByFTP(*main);
        ASSERT_TRUE(window);
        for (const Rule rule : {Larger, Height, Width})
            for (const int degrees : turns) {
                main->TabPanel1->SetValue(Wimage::PageModifications);
                (rule == Larger   ? main->RadioLargHaut
                 : rule == Height ? main->RadioHauteur
                                  : main->RadioLargeur)
                    ->SetValue(true);
                main->ChRot->SetText(QString::number(degrees));
                main->TabPanel1->SetValue(Wimage::PagePreVisu);
                for (int photo = 1; photo <= 2; ++photo) {
                    main->LBLIST_CellClick(0, photo - 1, 5, 5);
                    ASSERT_TRUE(previewMade(*main) && main->PImageResult);
                    const fw::Picture& preview = *main->PImageResult;
                    const QString exported = root.path() + QString("/export%1.jpg").arg(seen.size());
                    seen.push_back({rule, degrees, photos[photo - 1],
                                    QSize(preview.Width(), preview.Height()),
                                    exportedTo(*main, exported).size(), QSize(), QSize()});
                }
                main->BtnSelect->Push();
                ASSERT_TRUE(runBatch(*window));
                for (int photo = 1; photo <= 2; ++photo) {
                    Seen& s = seen[seen.size() - 3 + photo];
                    s.web = webPhotoOnTheServer(photo).size();
                    s.thumbnail = webPhotoOnTheServer(photo, "thumbnail/TN-").size();
                }
            }
    };
    whenTheSiteManagerShows([&] {
        showAndSend();
        closeAll(); // also after a failure
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    ASSERT_EQ(seen.size(), 36u);
    for (const Seen& s : seen) {
        SCOPED_TRACE(testing::Message() << s.photo.width() << "x" << s.photo.height() << " rule " << s.rule
                                        << " turned " << s.degrees);
        // The photo turned whole: its sides exchanged by a quarter turn, its bounding box
        // for a slanted one.
        const double radians = s.degrees * M_PI / 180;
        const double cosA = std::abs(std::cos(radians)), sinA = std::abs(std::sin(radians));
        const QSizeF turned(s.photo.width() * cosA + s.photo.height() * sinA,
                            s.photo.width() * sinA + s.photo.height() * cosA);
        const bool heightNamed = s.rule == Height || (s.rule == Larger && turned.height() > turned.width());
        const int named = heightNamed ? s.web.height() : s.web.width();
        const int other = heightNamed ? s.web.width() : s.web.height();
        const double inProportion =
            500 * (heightNamed ? turned.width() / turned.height() : turned.height() / turned.width());
        EXPECT_EQ(named, 500);
        if (s.degrees == 0)
            EXPECT_EQ(other, int(inProportion));
        else if (s.degrees % 90 == 0)
            EXPECT_EQ(other, qRound(inProportion));
        else
            EXPECT_NEAR(other, inProportion, 2);
        EXPECT_EQ(s.preview, s.web);
        EXPECT_EQ(s.exported, s.web);
        EXPECT_EQ(s.thumbnail, s.web.scaled(128, 128, Qt::KeepAspectRatio));
    }
}

// Photos of flat patches tagged Adobe RGB and ProPhoto (JPEG), a PNG carrying Adobe RGB in
// its iCCP chunk and one without a profile, sent by FTP with their copies: the web photo's
// and the thumbnail's patches are Little CMS's sRGB rendering of the photo through its
// profile, the other's as they are; the copies are the photos' bytes.
TEST_F(SentSettings, TaggedPhotosGoOutByFTPInTheColoursTheyShowAndTheirCopiesAsTheirBytes) {
    using namespace colours;
    const QImage picture = patches(kPatches, 200); // 600 x 400: a web photo of 450 x 300
    const QByteArray jpeg = encodedPicture(picture, "JPEG");
    const struct {
        const char* name;
        QByteArray file, profile;
    } photos[] = {
        {"adobe.jpg", jpegWithProfile(jpeg, adobeRGB()), adobeRGB()},
        {"prophoto.jpg", jpegWithProfile(jpeg, proPhoto(), 2), proPhoto()},
        {"adobe.png", pngWithProfile(encodedPicture(picture, "PNG"), adobeRGB()), adobeRGB()},
        {"plain.jpg", jpeg, {}},
    };
    for (const auto& p : photos)
        root.write(QString("photos/") + p.name, p.file);
    QMap<QString, QImage> webPhotos, thumbnails;
    QStringList copies;
    whenTheSiteManagerShows([&] {
        ASSERT_TRUE(sentWithCopies(root.path() + "/photos", false));
        for (const auto& p : photos) {
            const int n = App().PPListeFichiers->FindByName(p.name);
            webPhotos[p.name] = webPhotoOnTheServer(n);
            thumbnails[p.name] = webPhotoOnTheServer(n, "thumbnail/TN-");
        }
        copies = QDir(site + "/pwg_high").entryList(QDir::Files);
        closeAll();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    for (const auto& p : photos) {
        SCOPED_TRACE(p.name);
        const QImage stored = QImage::fromData(p.file);
        ASSERT_EQ(webPhotos[p.name].size(), QSize(450, 300));
        ASSERT_EQ(thumbnails[p.name].size(), QSize(128, 85));
        for (int i = 0; i < kPatches.size(); ++i) {
            const QRgb number = stored.pixel(patchMiddle(i, stored.size(), stored.size()));
            const QRgb wanted = p.profile.isEmpty() ? number : renderedInSRGB(number, p.profile);
            for (const QImage& sent : {webPhotos[p.name], thumbnails[p.name]})
                EXPECT_LE(channelDistance(sent.pixel(patchMiddle(i, stored.size(), sent.size())), wanted), 10)
                    << i << " at " << sent.width();
        }
        const auto copy = std::find_if(copies.begin(), copies.end(), [&](const QString& name) {
            return bytesOf(site + "/pwg_high/" + name) == p.file;
        });
        EXPECT_NE(copy, copies.end()) << "no copy holds the photo's bytes";
    }
}

// "Copyright", "Actif sur HD" and "Transfert Photo HD": each marked copy sent, rendered
// through the profile it carries, shows the photo's colours; it holds no Photoshop
// thumbnail of the photo as it was, and its IFD0 and EXIF sizes are those of its pixels.
TEST_F(SentSettings, MarkedCopiesSentShowThePhotosColoursThroughWhatTheyCarry) {
    using namespace colours;
    const QImage picture = patches(kPatches, 200);
    const QString thumbnail = root.write("thumb.jpg", encodedPicture(patches(kPatches, 4), "JPEG"));
    const struct {
        const char* name;
        QByteArray profile;
    } photos[] = {{"adobe.jpg", adobeRGB()}, {"prophoto.jpg", proPhoto()}, {"plain.jpg", {}}};
    for (const auto& p : photos) {
        const QString path =
            root.write(QString("photos/") + p.name,
                       p.profile.isEmpty() ? encodedPicture(picture, "JPEG")
                                           : jpegWithProfile(encodedPicture(picture, "JPEG"), p.profile));
        ASSERT_TRUE(fixtures::exiftoolWrite(path, {"-PhotoshopThumbnail<=" + thumbnail,
                                                   "-IFD0:ImageWidth=4000", "-IFD0:ImageHeight=3000",
                                                   "-ExifImageWidth=4000", "-ExifImageHeight=3000"}));
    }
    QMap<QString, QString> copies;
    whenTheSiteManagerShows([&] {
        ASSERT_TRUE(sentWithCopies(root.path() + "/photos", true));
        for (const auto& p : photos)
            copies[p.name] = onTheServer(App().PPListeFichiers->FindByName(p.name), "pwg_high/ORG_");
        closeAll();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    for (const auto& p : photos) {
        SCOPED_TRACE(p.name);
        const QImage stored = QImage::fromData(root.read(QString("photos/") + p.name));
        const QByteArray copy = bytesOf(copies[p.name]);
        const QByteArray carried = profileOfJpeg(copy);
        EXPECT_EQ(carried, p.profile);
        const QImage marked = QImage::fromData(copy);
        ASSERT_EQ(marked.size(), stored.size());
        // The default caption, centred, lies between the patches' middles.
        for (int i = 0; i < kPatches.size(); ++i) {
            const QPoint at = patchMiddle(i, stored.size(), stored.size());
            const QRgb shows =
                carried.isEmpty() ? marked.pixel(at) : renderedInSRGB(marked.pixel(at), carried);
            const QRgb photo =
                p.profile.isEmpty() ? stored.pixel(at) : renderedInSRGB(stored.pixel(at), p.profile);
            EXPECT_LE(channelDistance(shows, photo), 10) << i;
        }
        const QJsonObject tags = fixtures::exiftoolRawValues(copies[p.name]);
        EXPECT_FALSE(tags.contains("Photoshop:PhotoshopThumbnail"));
        EXPECT_EQ(tags["IFD0:ImageWidth"].toInt(), 600);
        EXPECT_EQ(tags["IFD0:ImageHeight"].toInt(), 400);
        EXPECT_EQ(tags["ExifIFD:ExifImageWidth"].toInt(), 600);
        EXPECT_EQ(tags["ExifIFD:ExifImageHeight"].toInt(), 400);
    }
}

// The photos of the batch previewed, then sent by FTP with their thumbnails and marked
// copies, at the turns and places, framed and not.
std::vector<SentSettings::Seen> SentSettings::previewedAndSentByFTP(const Batch& photos,
                                                                    std::initializer_list<int> turns,
                                                                    std::initializer_list<Place> places) {
    std::vector<Seen> seen;
    whenTheSiteManagerShows([&] {
        std::shared_ptr<WXuFTP> window;
        seen = previewedAndSent(kFtpSite, photos, turns, places, [&](Wimage& main, std::vector<Seen>& batch) {
            if (!window) window = transferByFTP(main);
            if (!window || !runBatch(*window)) return false;
            for (Seen& s : batch) {
                s.web = webPhotoOnTheServer(s.photo);
                s.thumbnail = webPhotoOnTheServer(s.photo, "thumbnail/TN-");
                s.high = webPhotoOnTheServer(s.photo, "pwg_high/ORG_");
            }
            return true;
        });
        closeAll();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    return seen;
}

// The watermark's caption is laid out on the photo area of each picture: the web photo, its
// thumbnail and the marked copy sent by FTP show it as the preview does, in proportion, at
// every turn, framed or not, at each corner and in the middle; on a photo narrower than the
// caption, cut at its end alike everywhere.
TEST_F(SentSettings, TheCaptionSentByFTPIsThePreviewsOnThePhotoAreaWhateverTheTurnFrameAndPlace) {
    const auto seen = previewedAndSentByFTP(threePhotos(), {0, 10, 90, 270},
                                            {TopLeft, TopRight, BottomLeft, BottomRight, Middle});
    expectTheCaptionsOfThePreview(seen, 4 * 2 * 5, 3);
}

// Camera photos of 24 megapixels, a portrait and a landscape, turned a little or by a
// quarter, the caption in bold DejaVu Sans of 24 pixels at the bottom right, framed or not:
// in the preview, the web photo and the marked copy the caption is whole, as wide as it is
// drawn upright (in proportion in the copy), on the photo, clear of its edges, the frame and
// the corners the turn filled. The largest upright rectangle inside the turned portrait is
// narrower than the caption: it lies lower, where the photo is wide enough.
TEST_F(SentSettings, ACaptionAtTheBottomRightOfALargePhotoTurnedALittleIsWholeInEveryFileFramedOrNot) {
    const auto seen = previewedAndSentByFTP({{{4000, 6000}, {6000, 4000}}, 0, 24}, {10, 90}, {BottomRight});
    expectTheCaptionsOfThePreview(seen, 2 * 2, 2, inkWidthOf(leaveBlackCaption(BottomRight, 24)));
}

// The same sent to the gallery, at a slanted turn and a quarter turn, at a corner and in
// the middle; each photo's files known by the size of its web photo.
TEST_F(SentSettings, TheCaptionSentToTheGalleryIsThePreviewsOnThePhotoAreaWhateverTheTurnFrameAndPlace) {
    std::vector<Seen> seen;
    whenTheSiteManagerShows([&] {
        std::shared_ptr<WXuPOST> window;
        seen = previewedAndSent(kGallery, threePhotos(), {10, 90}, {BottomRight, Middle},
                                [&](Wimage& main, std::vector<Seen>& batch) {
                                    if (!window) window = transferToTheGallery(main);
                                    if (!window) return false;
                                    gallery->forget();
                                    window->BtnTransfertFile->Push();
                                    const auto web = galleryFiles("file"), thumbnails = galleryFiles("thumb"),
                                               copies = galleryFiles("high");
                                    for (Seen& s : batch)
                                        for (const auto& [sum, bytes] : web)
                                            if (QImage::fromData(bytes).size() == s.preview.size()) {
                                                s.web = QImage::fromData(bytes);
                                                s.thumbnail = thumbnails.count(sum)
                                                                  ? QImage::fromData(thumbnails.at(sum))
                                                                  : QImage();
                                                s.high = copies.count(sum) ? QImage::fromData(copies.at(sum))
                                                                           : QImage();
                                            }
                                    return web.size() == batch.size();
                                });
        closeAll();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    messages.removeAll("Opération de transfert des Photos Terminée");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    expectTheCaptionsOfThePreview(seen, 2 * 2 * 2, 3);
}

// The thumbnail settings' size and side, set in their window and confirmed.
TEST_F(SentSettings, TheThumbnailTakesTheSizeAndTheSideOfTheThumbnailSettings) {
    const struct {
        const char* size;
        int rule; // 0 the larger side, 1 the height, 2 the width
        QSize thumbnail;
    } cases[] = {{"200", 0, {200, 150}}, {"200", 1, {266, 200}}, {"128", 0, {128, 96}}, {"90", 2, {90, 67}}};
    QList<QSize> made;
    whenTheSiteManagerShows([&] {
        const auto main = mainWithPhotos(kFtpSite, writePhotos(1, 1600, 1200));
        ASSERT_TRUE(main);
        main->ChTail->SetText("800");
        main->TabPanel1->SetValue(Wimage::PageModifications);
        const auto window = transferByFTP(*main);
        ASSERT_TRUE(window);
        for (const auto& c : cases) {
            {
                ModalScript settings([&c](fw::testing::ModalInfo&) {
                    auto sheet = WReduction::Existing();
                    if (!sheet) return;
                    sheet->ChTailRed->SetText(c.size);
                    fw::RadioButton* rules[] = {sheet->RadioThumbLargHaut, sheet->RadioThumbHauteur,
                                                sheet->RadioThumbLargeur};
                    rules[c.rule]->SetValue(true);
                    sheet->BtnOK->Push();
                });
                main->BtnThumbOptions->Push();
            }
            ASSERT_TRUE(runBatch(*window));
            made << webPhotoOnTheServer(1, "thumbnail/TN-").size();
        }
        closeAll();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    QList<QSize> wanted;
    for (const auto& c : cases)
        wanted << c.thumbnail;
    EXPECT_EQ(made, wanted);
}

} // namespace
