// The shown photo previewed as the web photo, its export to a JPEG file, and the text
// watermark's picture and place.
#include "AddingPhotos.h"
#include "MainWindowFixture.h"
#include "PreviewWait.h"

#include "core/FileTypeSets.h"
#include "framework/Dialogs.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/ClChampImage.h"
#include "preparation/ModulePrepPhoto_Image.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/ModulePrepPhoto_Web.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "preparation/WatermarkSettings.h"
#include "support/BatchOfOne.h"
#include "support/CMYKPhotos.h"
#include "support/ColourProfiles.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using ModulePrepPhoto::WatermarkSettings;

namespace {

// A photo of four coloured quadrants, as JPEG.
fw::FolderItemPtr writeQuadrantPhoto(const QString& path, int width, int height) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(220, 30, 30), qRgb(30, 160, 30), qRgb(240, 220, 20), qRgb(30, 30, 200)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[(x >= width / 2) + 2 * (y >= height / 2)]);
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    return fw::FolderItem::FromPath(path);
}

// The settings the watermark window leaves: text 100 wide and 15 high at size 12, in red.
WatermarkSettings settings() {
    WatermarkSettings s;
    s.Caption = "VEMARIX";
    s.tcolor = QColor(255, 0, 0);
    s.textsize = 12;
    s.FontSize = 12;
    s.TextWidth = 100;
    s.TextHeight = 15;
    return s;
}

void store(const WatermarkSettings& s) {
    App().PPLacard = std::make_shared<fw::Dictionary>();
    s.Write(*App().PPLacard);
}

QString quality(const QString& file) {
    QProcess p;
    p.start("gm", {"identify", "-format", "%Q", file});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Records the photos the preparation hands over.
struct Sender : ModulePrepPhoto::PhotoSender {
    int calls = 0;
    void SendPhoto(const fw::FolderItemPtr&, const fw::FolderItemPtr&, const fw::FolderItemPtr&,
                   const QString&, const QString&, const QString&, const QString&, const QString&,
                   const fw::FileSum&) override {
        ++calls;
    }
};

} // namespace

class PreviewTest : public MainWindowTest {
protected:
    void TearDown() override {
        App().PPLacard.reset();
        App().PPDossierExport.reset();
        ModulePrepPhoto::PrepWindows() = {};
        MainWindowTest::TearDown();
    }
    // Shows the photo as the information panel does on the page "Pré-Visu".
    void preview(Wimage& w, const fw::FolderItemPtr& file) {
        w.PImage = fw::Picture::Open(*file);
        w.PImageTemp = w.PImage;
        w.mPrevisu();
        ASSERT_TRUE(previewMade(w));
    }
    // The window with the photos of the folder "photos" added through its dialog, on the page
    // "Pré-Visu", resizing to 450 on the larger side; nil when they were not added.
    std::shared_ptr<Wimage> openOnPhotos() {
        auto w = open();
        w->CheckSansModif->SetValue(true);
        w->RadioLargHaut->SetValue(true);
        w->ChTail->SetText("450");
        if (!addThroughDialog(*w, root.path() + "/photos")) return nullptr;
        w->TabPanel1->SetValue(Wimage::PagePreVisu);
        return w;
    }
    // What the window shows of the photo of that name in its list, clicked in the grid on
    // the page "Pré-Visu": its preview, its export and its grid thumbnail.
    struct Shown {
        QImage preview, exported, grid;
        QByteArray exportedFile;
    };
    void showAndExport(Wimage& w, const QString& name, Shown& shown) {
        const int index = App().PPListeFichiers->FindByName(name);
        ASSERT_GT(index, 0);
        const int columns = w.LBLIST->ColumnCount();
        w.LBLIST_CellClick((index - 1) / columns, (index - 1) % columns, 5, 5);
        ASSERT_TRUE(previewMade(w));
        ASSERT_TRUE(w.PImageResult);
        shown.preview = w.PImageResult->image();
        saveAs(root.path() + "/export-" + name);
        w.Do_Export();
        ASSERT_TRUE(previewMade(w));
        shown.exportedFile = root.read("export-" + name);
        shown.exported = QImage::fromData(shown.exportedFile);
        shown.grid = QImage(App().PPListeFichiers->GetNode(index)->NodeMinia->NativePath());
    }
    // Answers the save dialog with `path`, keeping what it showed.
    void saveAs(const QString& path) {
        fw::testing::SetModalHandler([this, path](fw::testing::ModalInfo& info) {
            auto* d = qobject_cast<QFileDialog*>(info.Widget);
            shown << info.Kind << d->labelText(QFileDialog::Accept) << d->labelText(QFileDialog::Reject)
                  << info.Message << QFileInfo(d->selectedFiles().value(0)).fileName();
            info.Choose(path);
        });
    }
    QStringList shown;
};

TEST_F(PreviewTest, TheWatermarkPictureIsTheCaptionThroughItsMask) {
    auto w = open();
    EXPECT_FALSE(w->MakeImgWatermark()) << "the settings were never confirmed";
    store(settings());
    fw::PicturePtr mark = w->MakeImgWatermark();
    ASSERT_TRUE(mark);
    EXPECT_EQ(QSize(mark->Width(), mark->Height()), QSize(110, 19));
    ASSERT_TRUE(mark->HasMask());
    // The mask covers exactly the caption's red: both are drawn alike, so where the caption
    // covers a pixel partly the mask is as grey as the picture is pale. It stands on the
    // baseline 16.
    const QImage& picture = mark->image();
    const QImage& mask = mark->Mask().image();
    int opaque = 0, lowest = -1, leftmost = 110;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 110; ++x) {
            const QRgb p = picture.pixel(x, y);
            EXPECT_EQ(qRed(p), 255) << x << "," << y;
            EXPECT_NEAR(qGreen(p), qGray(mask.pixel(x, y)), 2) << x << "," << y;
            if (qGray(mask.pixel(x, y)) >= 128) continue;
            ++opaque;
            lowest = std::max(lowest, y);
            leftmost = std::min(leftmost, x);
        }
    EXPECT_GT(opaque, 50);
    EXPECT_EQ(lowest, 15) << "capitals end on the line above the baseline";
    EXPECT_GE(leftmost, 5);
    EXPECT_LE(leftmost, 7);

    // Laid out on a photo area, the caption is whole where it fits between the margins, at
    // its place; on a narrower area it starts at the left margin whatever the place, its end
    // cut at the right margin; an area no wider than its margins shows none of it.
    const auto inkOf = [](const QImage& drawn) {
        QRect ink;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qAlpha(drawn.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
        return ink;
    };
    const int whole = inkOf(mark->masked()).width();
    ASSERT_GT(whole, 40);
    enum Place { Left, Centre, Right };
    for (const Place place : {Left, Centre, Right}) {
        WatermarkSettings s = settings();
        s.Left = place == Left, s.XCenter = place == Centre, s.Rigth = place == Right;
        store(s);
        const auto layout = w->LayoutNow();
        for (const int width : {400, whole + 10, whole + 9, 40, 11, 10}) {
            SCOPED_TRACE(testing::Message() << "place " << place << ", area " << width << " wide");
            const QRect area(30, 20, width, 40);
            const ModulePrepPhoto::PlacedMark laid = layout(area, 1);
            if (width <= 10) {
                EXPECT_FALSE(laid.picture);
                continue;
            }
            ASSERT_TRUE(laid.picture);
            const QRect ink = inkOf(laid.picture->masked()).translated(laid.at);
            const bool fits = width - 10 >= whole;
            const int left = !fits || place == Left ? 5
                             : place == Right       ? width - 5 - whole
                                                    : (width - whole) / 2;
            EXPECT_EQ(ink.left() - area.left(), left);
            EXPECT_EQ(ink.width(), std::min(whole, width - 10));
        }
    }

    // On a photo turned by 10 degrees, framed or not, a portrait and a landscape of 24
    // megapixels whose web photos are 800 pixels on their larger side, the caption in bold
    // DejaVu Sans of 24 pixels at the bottom right: whole, as wide as upright, in the lowest
    // rows where the turned photo holds it and its margins, against the edge that narrows
    // them, its margins on the photo (the largest upright rectangle inside the turned
    // portrait is narrower than it). On the high-resolution copy, the photo itself turned,
    // the same in proportion.
    WatermarkSettings large;
    large.Caption = QStringLiteral("© Copyright Jeanne Dupont");
    large.textfont = "DejaVu Sans";
    large.textsize = large.FontSize = 24;
    large.bold = true;
    const auto measured = ModulePrepPhoto::MeasureCaption(large.Caption, large.textfont, 24, true);
    large.TextWidth = int(measured.width), large.TextHeight = measured.height;
    large.Rigth = large.Bottom = true;
    large.Left = large.XCenter = large.Top = large.CenterY = false;
    store(large);
    const int upright = inkOf(w->MakeImgWatermark()->masked()).width();
    const auto largeLayout = w->LayoutNow();
    for (const QSize full : {QSize(4000, 6000), QSize(6000, 4000)})
        for (const int frame : {0, 20}) {
            ModulePrepPhoto::MReglagCadre(frame > 0, false, false, frame);
            const QSize web = ModulePrepPhoto::MTaillePhotoTournee(full.width(), full.height(), 800, true,
                                                                   false, false, 10);
            const double scale = double(full.width()) / web.width();
            const struct {
                const char* what;
                ModulePrepPhoto::PhotoRegion region;
                double scale;
            } pictures[] = {
                {"web photo",
                 ModulePrepPhoto::RotatedArea(QRect(QPoint(frame, frame), web),
                                              web + QSize(2 * frame, 2 * frame), 10),
                 1},
                {"copy", ModulePrepPhoto::RotatedArea(QRect(QPoint(0, 0), full), full, 10), scale},
            };
            QRect onTheWebPhoto;
            for (const auto& p : pictures) {
                SCOPED_TRACE(testing::Message() << full.width() << "x" << full.height() << ", frame " << frame
                                                << ", " << p.what);
                const ModulePrepPhoto::PlacedMark laid = largeLayout(p.region, p.scale);
                ASSERT_TRUE(laid.picture);
                const QRect ink = inkOf(laid.picture->masked()).translated(laid.at);
                EXPECT_NEAR(ink.width() / p.scale, upright, upright / 100.0) << "the caption whole";
                const int margin = int(std::lround(5 * p.scale));
                const QRect rows = p.region.Band(ink.top() - margin, ink.height() + 2 * margin);
                EXPECT_LE(rows.left(), ink.left() - margin) << "clear of the turned photo's left edge";
                EXPECT_GE(rows.right(), ink.right() + margin) << "clear of its right edge";
                const QRect onThePhoto = ink.translated(-p.region.Bounds().topLeft());
                if (p.scale == 1) {
                    onTheWebPhoto = onThePhoto;
                    EXPECT_EQ(rows.right(), ink.right() + margin)
                        << "against the right edge, its margin inside";
                    EXPECT_LT(p.region.Band(ink.top() - margin + 1, ink.height() + 2 * margin).width(),
                              ink.width() + 2 * margin)
                        << "the lowest rows that hold it";
                } else {
                    // Where the web photo has it on the turned photo, enlarged.
                    EXPECT_NEAR(onThePhoto.left() / p.scale, onTheWebPhoto.left(), 1.5);
                    EXPECT_NEAR(onThePhoto.bottom() / p.scale, onTheWebPhoto.bottom(), 1.5);
                }
            }
        }
    ModulePrepPhoto::MReglagCadre(false, false, false, 15);

    WatermarkSettings empty = settings();
    empty.Caption.clear();
    empty.TextWidth = 0;
    store(empty);
    mark = w->MakeImgWatermark();
    ASSERT_TRUE(mark);
    EXPECT_EQ(QSize(mark->Width(), mark->Height()), QSize(10, 19));
    EXPECT_EQ(mark->masked().pixelColor(4, 10).alpha(), 0) << "an empty caption leaves it all transparent";
}

// The caption's pixels (red on the grey photo) of a picture; empty when there are none.
static QRect captionPixels(const QImage& image) {
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) - qGreen(p) > 24) found |= QRect(x, y, 1, 1);
        }
    return found;
}

// At each of the nine places, on an 800 x 600 photo in a 20-pixel frame, turned or not,
// the caption lies wholly on the photo, reads across, keeps 5 pixels from the edges it is
// put against and is centred where it is centred.
TEST_F(PreviewTest, TheWatermarkLiesOnThePhotoAtEachOfItsNinePlaces) {
    auto w = open();
    QImage grey(800, 600, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    ASSERT_TRUE(grey.save(root.path() + "/grey.png"));
    w->CheckSansModif->SetValue(false);
    w->ChTailCadre->SetText("20");
    w->CheckCadre->SetValue(true);
    w->CheckBordure->SetValue(true);
    w->CheckOmbre->SetValue(true);
    w->CheckWatermark->SetValue(true);
    enum Place { Start, Centre, End };
    for (const int turn : {0, 90}) {
        w->CheckRotation->SetValue(turn != 0);
        w->ChRot->SetText(QString::number(turn));
        // The photo inside the frame, after the turn (the shadow goes to the left with it).
        const QRect photo = turn ? QRect(22, 20, 600, 800) : QRect(20, 20, 800, 600);
        for (const Place across : {Start, Centre, End})
            for (const Place down : {Start, Centre, End}) {
                WatermarkSettings s = settings();
                s.Left = across == Start, s.XCenter = across == Centre, s.Rigth = across == End;
                s.Top = down == Start, s.CenterY = down == Centre, s.Bottom = down == End;
                store(s);
                preview(*w, fw::FolderItem::FromPath(root.path() + "/grey.png"));
                ASSERT_TRUE(w->PImageResult);
                const QRect text = captionPixels(w->PImageResult->image());
                SCOPED_TRACE(testing::Message()
                             << "turn " << turn << ", place " << across << "," << down << ", text at "
                             << text.x() << "," << text.y() << " " << text.width() << "x" << text.height());
                ASSERT_FALSE(text.isEmpty());
                EXPECT_TRUE(photo.contains(text));
                EXPECT_GT(text.width(), 3 * text.height()) << "the caption reads across";
                const int left = text.left() - photo.left(), right = photo.right() - text.right();
                const int top = text.top() - photo.top(), bottom = photo.bottom() - text.bottom();
                const struct {
                    Place place;
                    int before, after;
                } axes[] = {{across, left, right}, {down, top, bottom}};
                for (const auto& a : axes) {
                    if (a.place == Start) EXPECT_EQ(a.before, 5);
                    if (a.place == End) EXPECT_EQ(a.after, 5);
                    if (a.place == Centre) EXPECT_LE(std::abs(a.before - a.after), 1);
                }
            }
    }
}

// With the settings the program starts with, the preview shows the mark as soon as
// "Copyright" is ticked, and loses it as soon as it is cleared.
TEST_F(PreviewTest, TickingCopyrightMarksThePreviewAtOnceWithTheStartingSettings) {
    App().PPLacard = std::make_shared<fw::Dictionary>();
    WatermarkSettings::Defaults().Write(*App().PPLacard);
    auto w = open();
    ASSERT_TRUE(addThroughDialog(*w, writePhoto(root.path() + "/photos/light.jpg", 400, 300)));
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    w->LBLIST_CellClick(0, 0, 5, 5);
    ASSERT_TRUE(previewMade(*w));
    // The default caption is black: the photo, a light blue, has no dark pixel of its own.
    const auto darkPixels = [&] {
        const fw::PicturePtr shown = w->ChImage->MRecupImage();
        int dark = 0;
        for (int y = 0; shown && y < shown->Height(); ++y)
            for (int x = 0; x < shown->Width(); ++x)
                dark += qGray(shown->image().pixel(x, y)) < 60;
        return dark;
    };
    EXPECT_EQ(darkPixels(), 0);
    ASSERT_TRUE(w->CheckWatermark->Enabled()) << "a photo is shown";
    w->CheckWatermark->SetValue(true);
    ASSERT_TRUE(previewMade(*w));
    EXPECT_GT(darkPixels(), 20);
    w->CheckWatermark->SetValue(false);
    ASSERT_TRUE(previewMade(*w));
    EXPECT_EQ(darkPixels(), 0);
}

// The preview and the web photo of the preparation come from one routine: with frame,
// watermark and rotation on, a quarter turn or a slanted one, the two JPEG files are the
// same bytes.
TEST_F(PreviewTest, ThePreviewIsTheWebPhotoPixelForPixel) {
    auto w = open();
    const auto photo = writeQuadrantPhoto(root.path() + "/photos/Plage.jpg", 1600, 1200);
    store(settings());
    w->CheckCadre->SetValue(true);
    w->CheckBordure->SetValue(true);
    w->CheckOmbre->SetValue(true);
    w->ChTailCadre->SetText("15");
    w->CheckSansModif->SetValue(true);
    w->RadioLargHaut->SetValue(true);
    w->ChTail->SetText("450");
    w->CheckWatermark->SetValue(true);
    w->CheckRotation->SetValue(true);
    EXPECT_FALSE(w->PImageResult) << "no photo shown";
    EXPECT_FALSE(w->BtnExport->Enabled());
    EXPECT_FALSE(w->ChImage->MRecupImage());

    auto sender = std::make_shared<Sender>();
    auto& windows = ModulePrepPhoto::PrepWindows();
    windows.MainWindowOptions = [w] { return std::make_shared<ModulePrepPhoto::WindowOptionControls>(w); };
    windows.MainWindowWatermark = [w] { return std::shared_ptr<ModulePrepPhoto::WatermarkSource>(w); };
    App().PPRedPrefix = "TN-";
    const struct {
        const char* turn;
        QSize shown; // the photo fits in 450 with its frame and shadow, then turns
    } turns[] = {{"90", {346, 450}}, {"10", {450, 375}}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.turn);
        w->ChRot->SetText(t.turn);
        preview(*w, photo);
        ASSERT_TRUE(w->PImageResult);
        EXPECT_EQ(QSize(w->PImageResult->Width(), w->PImageResult->Height()), t.shown);
        EXPECT_TRUE(w->BtnExport->Enabled());
        ASSERT_TRUE(w->ChImage->MRecupImage());
        EXPECT_EQ(w->ChImage->MRecupImage()->image(), w->PImageResult->image());
        EXPECT_TRUE(w->PimageWaterMark);

        const BatchOfOne sent = SendAsABatch(sender, photo, "Plage");
        const QString previewFile = root.path() + "/preview.jpg";
        ASSERT_TRUE(w->PImageResult->SaveAsJPEG(*fw::FolderItem::FromPath(previewFile),
                                                ModulePrepPhoto::MQualiteJpeg(w->SLQualite->Value())));
        QFile a(previewFile), b(sent.Folder() + "/Plage.jpg");
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << "the preview differs from the web photo";
    }
    EXPECT_EQ(sender->calls, 2);
}

TEST_F(PreviewTest, EachOptionChangeRecomputesFromTheUntouchedPhoto) {
    auto w = open();
    const auto photo = writeQuadrantPhoto(root.path() + "/p.jpg", 400, 300);
    w->CheckSansModif->SetValue(false);
    preview(*w, photo);
    ASSERT_TRUE(w->PImageResult);
    const QImage plain = w->PImageResult->image();
    EXPECT_EQ(plain.size(), QSize(400, 300));
    w->ChTailCadre->SetText("12.5");
    w->CheckCadre->SetValue(true);
    ASSERT_TRUE(previewMade(*w));
    EXPECT_EQ(w->PImageResult->image().size(), QSize(424, 324)) << "a frame of 12 around the whole photo";
    w->CheckCadre->SetValue(false);
    ASSERT_TRUE(previewMade(*w));
    EXPECT_EQ(w->PImageResult->image(), plain);

    // With the shown photo cleared, a new angle brings back the photo opened last.
    w->PImage = nullptr;
    w->mPrevisu();
    EXPECT_FALSE(w->PImageResult);
    EXPECT_FALSE(w->BtnExport->Enabled());
    w->CheckRotation->SetValue(true);
    w->ChRot->SetText("270");
    ASSERT_TRUE(previewMade(*w));
    ASSERT_TRUE(w->PImageResult);
    EXPECT_EQ(w->PImageResult->image().size(), QSize(300, 400));
}

TEST_F(PreviewTest, TheExportWritesThePreviewAtTheSlidersQuality) {
    auto w = open();
    const auto photo = writeQuadrantPhoto(root.path() + "/p.jpg", 640, 480);
    w->CheckSansModif->SetValue(true);
    w->RadioLargHaut->SetValue(true);
    w->ChTail->SetText("450");
    preview(*w, photo);
    w->ChNewName->SetText("Vue du port");
    const struct {
        int slider, scale;
        const char* readBack;
    } cases[] = {{0, 0, "1"}, {50, 512, "50"}, {95, 972, "95"}, {100, 1024, "100"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Wimage::MQualiteExport(c.slider), c.scale);
        shown.clear();
        w->SLQualite->SetValue(c.slider);
        const QString path = root.path() + QString("/export%1.jpg").arg(c.slider);
        saveAs(path);
        w->Do_Export();
        ASSERT_TRUE(previewMade(*w));
        EXPECT_EQ(shown,
                  QStringList({"save", "Exporter", "Annuler", "Exporter l'image sous...", "Vue du port"}));
        EXPECT_EQ(QImage(path).size(), QSize(450, 337));
        EXPECT_EQ(quality(path), c.readBack) << "slider " << c.slider;
    }
    EXPECT_TRUE(messages.isEmpty());

    // A cancelled dialog writes nothing.
    fw::testing::SetModalHandler([](fw::testing::ModalInfo&) {});
    w->Do_Export();
    EXPECT_EQ(QDir(root.path()).entryList({"*.jpg"}).size(), 5);
}

TEST_F(PreviewTest, TheExportKeepsTheProposedNameWithTheProgramsFileTypes) {
    RegisterFileTypeSets();
    auto w = open();
    preview(*w, writeQuadrantPhoto(root.path() + "/photos/IMG_0001.jpg", 64, 48));
    const QString folder = root.path() + "/out";
    QDir().mkpath(folder);
    // A name as long as a name may be is written too.
    for (const QString name : {QString("IMG_0001.jpg"), QString("IMG_0001.JPEG"), QString("Vue du port"),
                               QString(241, 'v') + ".jpg"}) {
        w->ChNewName->SetText(name);
        QString proposed;
        fw::testing::SetModalHandler([&](fw::testing::ModalInfo& info) {
            auto* d = qobject_cast<QFileDialog*>(info.Widget);
            proposed = QFileInfo(d->selectedFiles().value(0)).fileName();
            d->setDirectory(folder);
            info.Press("Exporter"); // the name as proposed
        });
        w->Do_Export();
        ASSERT_TRUE(previewMade(*w));
        EXPECT_EQ(proposed, name);
        EXPECT_EQ(QImage(folder + "/" + name).size(), QSize(64, 48)) << name.toStdString();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4)
        << QDir(folder).entryList().join(",").toStdString();
    fw::FileTypes::ClearForTesting();
}

TEST_F(PreviewTest, WithoutAPreviewTheExportOpensNoDialog) {
    auto w = open();
    int dialogs = 0;
    fw::testing::SetModalHandler([&dialogs](fw::testing::ModalInfo&) { ++dialogs; });
    w->Do_Export();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(messages.isEmpty());

    // A shown photo that does not open as a picture gives no preview either.
    root.write("broken.jpg", "not a picture");
    auto record = std::make_shared<MyFile_LBNode>();
    record->Constructor("broken.jpg", false);
    record->NodeFolder = fw::FolderItem::FromPath(root.path() + "/broken.jpg");
    App().PPListeFichiers->Append(record);
    w->ListeIndexSelect = 1;
    w->Do_Export();
    ASSERT_TRUE(previewMade(*w));
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(w->PImageResult);
}

TEST_F(PreviewTest, TheExportWritesTheShownPhotoWhenAnotherWasPreviewed) {
    auto w = open();
    w->CheckSansModif->SetValue(false);
    for (auto [name, width] : {std::pair{"a.jpg", 200}, std::pair{"b.jpg", 120}}) {
        auto record = std::make_shared<MyFile_LBNode>();
        record->Constructor(name, false);
        record->NodeFolder = writeQuadrantPhoto(root.path() + "/photos/" + name, width, 90);
        App().PPListeFichiers->Append(record);
    }
    w->ListeIndexSelect = 1;
    preview(*w, App().PPListeFichiers->GetFolder(1));
    w->ListeIndexSelect = 2; // chosen on another page: not previewed
    const QString path = root.path() + "/out.jpg";
    saveAs(path);
    w->Do_Export();
    ASSERT_TRUE(previewMade(*w));
    EXPECT_EQ(QImage(path).size(), QSize(120, 90));
}

TEST_F(PreviewTest, AFailedWriteIsReported) {
    auto w = open();
    preview(*w, writeQuadrantPhoto(root.path() + "/p.jpg", 640, 480));
    const QString path = root.path() + "/big.jpg";
    saveAs(path);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 200; // below any JPEG file's headers
    setrlimit(RLIMIT_FSIZE, &small);
    w->Do_Export();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(messages, QStringList{"Sauvegarde plantée !"});
    EXPECT_FALSE(QFile::exists(path)) << "no part of a file is left";
}

// The export never writes over a photo of the list: its save dialog opens in the pictures
// folder, then in the folder of the last export, proposing the shown photo's name; a listed
// photo's file chosen there (the shown photo under its own name in its own folder, another
// photo by another spelling of its path, through a symbolic link or a hard link) is refused
// with a message, and the dialog stays for another name. The photos are left as they were.
TEST_F(PreviewTest, TheExportRefusesAPhotoOfTheListAndOpensWhereTheLastExportWent) {
    auto w = open();
    const QString photos = root.path() + "/photos", links = root.path() + "/liens",
                  out = root.path() + "/export";
    writeQuadrantPhoto(photos + "/Plage.jpg", 320, 240);
    writeQuadrantPhoto(photos + "/Port.jpg", 240, 320);
    ASSERT_TRUE(addThroughDialog(*w, photos));
    ASSERT_TRUE(QDir().mkpath(links) && QDir().mkpath(out));
    ASSERT_TRUE(QFile::link(photos + "/Port.jpg", links + "/Lien.jpg"));
    ASSERT_EQ(::link(QFile::encodeName(photos + "/Port.jpg"), QFile::encodeName(links + "/Dur.jpg")), 0);
    const QByteArray plage = root.read("photos/Plage.jpg"), port = root.read("photos/Port.jpg");
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    w->LBLIST_CellClick(0, 0, 5, 5);
    ASSERT_TRUE(previewMade(*w) && w->PImageResult);
    ASSERT_EQ(w->ChNewName->Text(), "Plage.jpg");

    QStringList opened; // each dialog's folder and the name it proposed
    QList<bool> stays;  // the dialog still shown after each choice
    const auto exportChoosing = [&](const QStringList& paths) {
        fw::testing::SetModalHandler([&, paths](fw::testing::ModalInfo& info) {
            auto* d = qobject_cast<QFileDialog*>(info.Widget);
            opened << QDir(d->directory()).canonicalPath() + "/" +
                          QFileInfo(d->selectedFiles().value(0)).fileName();
            for (const QString& path : paths) {
                info.Choose(path);
                stays << d->isVisible();
            }
        });
        w->Do_Export();
    };
    exportChoosing({photos + "/Plage.jpg", photos + "/../photos/Port.jpg", links + "/Lien.jpg",
                    links + "/Dur.jpg", out + "/Plage.jpg"});
    exportChoosing({}); // cancelled
    const QString refused = "Ce fichier est une photo de la liste : choisissez un autre nom.";
    EXPECT_EQ(messages, QStringList(4, refused));
    EXPECT_EQ(stays, (QList<bool>{true, true, true, true, false}));
    const QString pictures = QDir(fw::SpecialFolder::Pictures()->NativePath()).canonicalPath();
    EXPECT_EQ(opened, (QStringList{pictures + "/Plage.jpg", QDir(out).canonicalPath() + "/Plage.jpg"}));
    EXPECT_EQ(QImage(out + "/Plage.jpg").size(), QSize(w->PImageResult->Width(), w->PImageResult->Height()));
    EXPECT_TRUE(root.read("photos/Plage.jpg") == plage && root.read("photos/Port.jpg") == port);
    EXPECT_TRUE(QFileInfo(links + "/Lien.jpg").isSymLink());
    EXPECT_EQ(QDir(photos).entryList(QDir::Files), (QStringList{"Plage.jpg", "Port.jpg"}));
}

// A photo larger than its web photo is never held whole: the panel shows its size from the
// header, and the preview, decoded once at the web photo's size for the option changes
// that keep that size, stays the web photo pixel for pixel.
TEST_F(PreviewTest, ALargePhotoIsPreviewedFromOneDecodeAtTheWebPhotosSize) {
    auto w = open();
    const auto photo = writeQuadrantPhoto(root.path() + "/photos/Grand.jpg", 1600, 1200);
    EXPECT_TRUE(addThroughDialog(*w, photo->NativePath()));
    w->ListeIndexSelect = 1;
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    EXPECT_EQ(w->LibSizePhoto->Text(), "1600x1200") << "from the header, before any decoding";
    ASSERT_TRUE(previewMade(*w));
    ASSERT_TRUE(w->PImage);
    EXPECT_EQ(w->PImage->FullSize(), QSize(1600, 1200));
    EXPECT_EQ(w->PImage->Width(), 450) << "what the preview needs stands for the photo";
    const ModulePrepPhoto::WindowOptionControls options(w);
    const auto web = [&] { return ModulePrepPhoto::MImageWeb(*photo, options, w.get())->image(); };
    ASSERT_TRUE(w->PImageResult);
    EXPECT_EQ(w->PImageResult->image(), web());
    w->CheckCadre->SetValue(true);
    ASSERT_TRUE(previewMade(*w));
    EXPECT_EQ(w->PImageResult->image(), web()) << "an option change, from the decode kept";
    w->ChTail->SetText("800");
    ASSERT_TRUE(previewMade(*w));
    EXPECT_GT(w->PImageResult->Width(), 700);
    EXPECT_EQ(w->PImageResult->image(), web()) << "a new size decodes the file anew";
}

// A photo tagged Adobe RGB is shown in the grid, previewed and exported in the colours a
// colour-managed viewer shows of it; one whose profile is cut is shown as sRGB, as one
// without, and nothing is said of it.
TEST_F(PreviewTest, ATaggedPhotoIsShownPreviewedAndExportedInItsColoursAndOneWithADamagedProfileAsSRGB) {
    using namespace colours;
    const QImage picture = patches(kPatches, 100);
    const QByteArray jpeg = encodedPicture(picture, "JPEG");
    root.write("photos/adobe.jpg", jpegWithProfile(jpeg, adobeRGB(), 2));
    root.write("photos/damaged.jpg", jpegWithProfile(jpeg, adobeRGB(), 2, {1}));
    root.write("photos/plain.jpg", jpeg);
    const QImage stored = QImage::fromData(jpeg); // the numbers all three files hold
    const auto w = openOnPhotos();
    ASSERT_TRUE(w);
    QMap<QString, QImage> previews;
    for (const char* name : {"adobe.jpg", "damaged.jpg", "plain.jpg"}) {
        SCOPED_TRACE(name);
        Shown shown;
        ASSERT_NO_FATAL_FAILURE(showAndExport(*w, name, shown));
        previews[name] = shown.preview;
        EXPECT_TRUE(profileOfJpeg(shown.exportedFile).isEmpty()) << "in sRGB";
        for (int i = 0; i < kPatches.size(); ++i) {
            const QRgb number = stored.pixel(patchMiddle(i, stored.size(), stored.size()));
            const QRgb wanted = QString(name) == "adobe.jpg" ? renderedInSRGB(number, adobeRGB()) : number;
            const QPoint at = patchMiddle(i, stored.size(), shown.preview.size());
            EXPECT_LE(channelDistance(shown.preview.pixel(at), wanted), 2) << i;
            EXPECT_LE(channelDistance(shown.exported.pixel(at), wanted), 10) << i;
            EXPECT_LE(
                channelDistance(shown.grid.pixel(patchMiddle(i, stored.size(), shown.grid.size())), wanted),
                10)
                << i;
        }
    }
    EXPECT_EQ(previews["damaged.jpg"], previews["plain.jpg"]);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// A photo whose profile would hold the colour engine for seconds to minutes (10,000
// elements chained in 80 KB) is added and previewed as the same photo without a profile: the
// profile is refused before the engine is given it.
TEST_F(PreviewTest, APhotoWhoseProfileWouldHoldTheColourEngineIsShownAsOneWithout) {
    using namespace colours;
    const QByteArray jpeg = encodedPicture(patches(kPatches, 100), "JPEG");
    root.write("photos/crafted.jpg", jpegWithProfile(jpeg, chainedElements(10000), 2));
    root.write("photos/plain.jpg", jpeg);
    auto w = open();
    ASSERT_TRUE(addThroughDialog(*w, root.path() + "/photos"));
    ASSERT_EQ(App().PPListeFichiers->Count(), 2);
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    QMap<QString, QImage> grid, previews;
    for (const char* name : {"crafted.jpg", "plain.jpg"}) {
        const int index = App().PPListeFichiers->FindByName(name);
        ASSERT_GT(index, 0) << name;
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(index);
        ASSERT_TRUE(photo->NodeMinia) << name;
        grid[name] = QImage(photo->NodeMinia->NativePath());
        const int columns = w->LBLIST->ColumnCount();
        w->LBLIST_CellClick((index - 1) / columns, (index - 1) % columns, 5, 5);
        ASSERT_TRUE(previewMade(*w)) << name;
        previews[name] = w->PImageResult->image();
        const fw::PicturePtr opened = fw::Picture::Open(*photo->NodeFolder);
        ASSERT_TRUE(opened) << name;
        EXPECT_TRUE(opened->ColourProfile().isEmpty()) << name;
    }
    EXPECT_FALSE(grid["plain.jpg"].isNull());
    EXPECT_EQ(grid["crafted.jpg"], grid["plain.jpg"]);
    EXPECT_EQ(previews["crafted.jpg"], previews["plain.jpg"]);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// CMYK photos are shown in the grid, previewed and exported in the colours of their inks: a
// TIFF through its CMYK profile, or without one as the image library converts the inks; a
// JPEG without Adobe's segment nor a profile as the same inks in a TIFF.
TEST_F(PreviewTest, ACMYKPhotoIsShownPreviewedAndExportedInTheColoursOfItsInks) {
    const QByteArray profile = colours::cmyk();
    root.write("photos/tagged.tif", cmykTiff(kInkPatches, 100, 16, profile));
    root.write("photos/untagged.tif", cmykTiff(kInkPatches, 100, 8));
    root.write("photos/inks.jpg", cmykJpeg(kInkPatches, 100, {}, false));
    const auto w = openOnPhotos();
    ASSERT_TRUE(w);
    const struct {
        const char* name;
        QByteArray profile; // the one it is shown through
    } cases[] = {{"tagged.tif", profile}, {"untagged.tif", {}}, {"inks.jpg", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        ASSERT_NO_FATAL_FAILURE(showAndExport(*w, c.name, shown));
        const QList<QRgb> wanted = shownInks(c.profile);
        for (const QImage& picture : {shown.preview, shown.exported, shown.grid}) {
            const PatchDistance distance = patchDistance(picture, wanted);
            EXPECT_LE(distance.centre, 10) << picture.width() << " wide";
            EXPECT_LE(distance.mean, 3.0) << picture.width() << " wide";
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}
