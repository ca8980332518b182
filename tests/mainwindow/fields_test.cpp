// The file-name field's key filter and the image field's fitted copy, in a real window.
#include "mainwindow/ChampFichier.h"
#include "mainwindow/ClChampImage.h"
#include "support/TempRoot.h"
#include "support/WindowTesting.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
// Opens a window with a single control made from d: a ChampFichier if field is true, otherwise a
// ClChampImage. Both lambdas copy d, so neither depends on the caller's temporary description.
std::shared_ptr<TestWindow> windowWith(const fw::Control::Description& d, bool field) {
    return OpenTestWindow([d, field](TestWindow& t) {
        t.controls = [d, field](TestWindow& t) {
            if (field)
                t.Add<ChampFichier>(d);
            else
                t.Add<ClChampImage>(d);
        };
    });
}

// Types each character as a key with that text (accented letters included).
void type(QWidget* w, const QString& text) {
    // An ASCII character gets the key of its upper-case form, so "a" is sent as Key_A with the
    // text "a". Others, such as "é", have Key_unknown and are carried by the text alone.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w,
                            ch.unicode() < 128 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown,
                            QString(ch), Qt::NoModifier);
}

// A picture of one plain colour, so that a single pixel is enough to tell whose content it holds.
fw::PicturePtr picture(int width, int height, QColor colour = Qt::red) {
    auto p = std::make_shared<fw::Picture>(width, height);
    p->image().fill(colour);
    return p;
}
} // namespace

TEST(ChampFichier, OnlyLettersDigitsBlanksPlusAndMinusCanBeTyped) {
    QStringList heard;
    auto w = windowWith({.name = "ChNewName", .at = {10, 10, 279, 22}}, true);
    auto* f = w->control<ChampFichier>("ChNewName");
    // Returning false leaves the key unhandled. The handler is there to prove that it is not
    // called for typed characters.
    f->KeyDown = [&](const QString& key) {
        heard << key;
        return false;
    };
    QWidget* edit = f->widget();
    edit->setFocus();
    struct Case {
        QString typed, shown;
    };
    // Refused characters vanish and the rest stays: "IMG_0001.jpg" loses "_" and ".", giving
    // "IMG0001jpg". Accented letters count as refused, so "Eté" becomes "Et".
    for (const Case& c : {Case{"Photo 12+a-b", "Photo 12+a-b"}, Case{"IMG_0001.jpg", "IMG0001jpg"},
                          Case{"é/:'&()è", ""}, Case{"Eté", "Et"}}) {
        f->SetText("");
        type(edit, c.typed);
        EXPECT_EQ(f->Text(), c.shown) << c.typed.toStdString();
    }
    EXPECT_TRUE(heard.isEmpty()) << "the field keeps its keys to itself";

    f->SetText("IMG_0001.JPG"); // text set by the program is not filtered
    EXPECT_EQ(f->Text(), "IMG_0001.JPG");
    // From the end of the text, Backspace removes "G", two Lefts put the cursor just before "JP",
    // and the second Backspace removes the dot.
    for (auto k : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Left, Qt::Key_Backspace})
        QTest::keyClick(edit, k);
    EXPECT_EQ(f->Text(), "IMG_0001JP") << "editing keys act as in any field";
    w->Close();
}

TEST(ClChampImage, APictureIsShownFittedInsideAMarginAndNeverEnlarged) {
    struct Case {
        int width, height, shownWidth, shownHeight;
    };
    // The field is 357 x 343 and the room for the picture 337 x 323, so the margins take 20 in
    // each direction.
    auto w = windowWith({.name = "ChImage", .at = {0, 0, 357, 343}}, false);
    auto* well = w->control<ClChampImage>("ChImage");
    // The tighter side sets the scale: 3000 x 4000 is bound by its height, 3000 x 323 / 4000 =
    // 242.25, shown as 242. Fractions are dropped, as 338 x 100 gives 99.7 and so 99. A side never
    // falls to 0: 20000 x 10 would be 0.17 high and is given 1. Pictures that already fit, up to
    // exactly 337 or 323, keep their size.
    for (Case c : {Case{3370, 2000, 337, 200}, Case{3000, 4000, 242, 323}, Case{200, 100, 200, 100},
                   Case{337, 100, 337, 100}, Case{338, 100, 337, 99}, Case{100, 323, 100, 323},
                   Case{20000, 10, 337, 1}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        well->MOuvrir(picture(c.width, c.height));
        // The lines below use the fitted copy directly, so a null one must end the test here.
        ASSERT_NE(well->MRecupImageMini(), nullptr);
        EXPECT_EQ(well->MRecupImageMini()->Width(), c.shownWidth);
        EXPECT_EQ(well->MRecupImageMini()->Height(), c.shownHeight);
        EXPECT_EQ(well->Image(), well->MRecupImageMini()) << "the fitted copy is what the control shows";
        EXPECT_EQ(well->MRecupImage()->Width(), c.width) << "the full-size copy is kept";
        EXPECT_EQ(well->MRecupImage()->Height(), c.height);
    }
    // Opening a null picture clears the full-size copy, the fitted one and the control's image
    // together.
    well->MOuvrir(nullptr);
    EXPECT_EQ(well->MRecupImage(), nullptr);
    EXPECT_EQ(well->MRecupImageMini(), nullptr);
    EXPECT_EQ(well->Image(), nullptr);
    w->Close();
}

TEST(ClChampImage, TheFieldKeepsACopyOfItsOwnAndRefitsItToANewSize) {
    auto w = windowWith({.name = "ChImage", .at = {0, 0, 357, 343}}, false);
    auto* well = w->control<ClChampImage>("ChImage");
    auto given = picture(640, 480, Qt::blue);
    well->MOuvrir(given);
    // The caller's picture is repainted after the opening. If the field shared its pixels, the
    // checks below would find green.
    given->image().fill(Qt::green);
    EXPECT_NE(well->MRecupImage(), given);
    EXPECT_EQ(well->MRecupImage()->image().pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(well->MRecupImageMini()->image().pixelColor(10, 10), QColor(Qt::blue));
    // 120 less the 20 of margins leaves 100, and 640 x 480 at that width is 75 high. MDessine is
    // called after the change of size to make the new fitted copy.
    well->SetWidth(120);
    well->MDessine();
    EXPECT_EQ(well->MRecupImageMini()->Width(), 100);
    EXPECT_EQ(well->MRecupImageMini()->Height(), 75);
    w->Close();
}

TEST(ClChampImage, AFileThatIsNoPictureEmptiesTheField) {
    TempRoot root;
    auto w = windowWith({.name = "ChImage", .at = {0, 0, 357, 343}}, false);
    auto* well = w->control<ClChampImage>("ChImage");
    const QString png = root.path() + "/a.png";
    picture(64, 48)->image().save(png);
    well->MOuvrirFichier(fw::FolderItem::FromPath(png));
    ASSERT_NE(well->MRecupImage(), nullptr);
    EXPECT_EQ(well->MRecupImage()->Width(), 64);
    // The three ways to have no picture: a file whose content is no image, a path with no file,
    // and a null item.
    for (const fw::FolderItemPtr& file :
         {fw::FolderItem::FromPath(root.write("b.jpg", "not a picture")),
          fw::FolderItem::FromPath(root.path() + "/missing.jpg"), fw::FolderItemPtr()}) {
        // A picture is shown before each attempt, so an empty field afterwards proves that the
        // failed opening cleared it.
        well->MOuvrir(picture(10, 10));
        well->MOuvrirFichier(file);
        EXPECT_EQ(well->MRecupImage(), nullptr);
        EXPECT_EQ(well->Image(), nullptr);
    }
    w->Close();
}
