// The page "Infos": the shown photo's values filled in from its record and the file, the
// four fields saved back only into the photo they were filled from, and the date picked
// with the calendar.
#include "AddingPhotos.h"
#include "MainWindowFixture.h"
#include "PreviewWait.h"

#include "dialogs/frmCalendar.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/ClChampImage.h"
#include "metadata/JpegFixtures.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

// Checks that the fields of the panel and the photo records stay in step, in both directions. A
// photo is shown by setting ListeIndexSelect and calling MRedess, or by a click on its grid cell,
// which fills the fields from the record; a key, a loss of focus, the calendar or Do_SauveSaisie
// writes them back. ListeIndexSelect does not tell whether the fields hold a photo's texts: after
// "select all" it keeps its value while they are empty. Tests that depend on focus need an active
// window first.
class PanelTest : public MainWindowTest {
protected:
    MyFile_LBNodeArray& list() { return *App().PPListeFichiers; }
    MyFile_LBNode& photo(int index) { return *list().GetNode(index); }
    // Shows the photo at that index as a click on its grid cell does.
    void showPhoto(Wimage& w, int index) {
        // The index has to be set before MRedess, which fills the panel for the photo it names; -1
        // stands for no photo.
        w.ListeIndexSelect = index;
        w.MRedess();
    }
    // Photo records with their four texts set, the files absent.
    std::shared_ptr<Wimage> openWithTexts(int count) {
        auto w = open(0, "galerie.example.org");
        addPhotos(count);
        for (int i = 1; i <= count; ++i) {
            photo(i).NewName = QString("nom%1").arg(i);
            photo(i).NewComment = QString("commentaire %1").arg(i);
            photo(i).NewAuthor = QString("auteur%1").arg(i);
            // The leading zero is fixed, so the count has to stay below 10: photo 3 gets
            // "03/01/2009", but a tenth would get "010/01/2009".
            photo(i).NewDate = QString("0%1/01/2009").arg(i);
        }
        w->Do_ArrayToListe();
        return w;
    }
    // Same four texts in the same order as fields(), so that the two lists can be compared
    // directly.
    QStringList texts(int index) {
        const MyFile_LBNode& p = photo(index);
        return {p.NewName, p.NewComment, p.NewAuthor, p.NewDate};
    }
    QStringList fields(const Wimage& w) {
        return {w.ChNewName->Text(), w.ChNewComment->Text(), w.FieldAuthor->Text(),
                w.FieldCreateDate->Text()};
    }
};

TEST_F(PanelTest, ThePixelSizeComesFromTheMetadataOrElseFromThePicture) {
    const QString tagged = writePhoto(root.path() + "/photos/tagged.jpg", 64, 48);
    // The tags claim a size other than the real 64 by 48, so the label's text tells which source
    // it came from.
    ASSERT_TRUE(fixtures::exiftoolWrite(tagged, {"-ExifImageWidth=4000", "-ExifImageHeight=3000"}));
    const QString plain = writePhoto(root.path() + "/photos/plain.jpg", 64, 48);
    auto w = open();
    EXPECT_TRUE(addThroughDialog(*w, root.path() + "/photos"));
    ASSERT_EQ(list().Count(), 2);
    const int taggedIndex = list().FindByName("tagged.jpg");

    showPhoto(*w, taggedIndex);
    EXPECT_EQ(w->LibSizePhoto->Text(), "4000 pixels x 3000 pixels");
    // Whole-number division after adding 999 rounds up: 1001 bytes give 2000 / 1000 = 2, while
    // 1000 give 1999 / 1000 = 1.
    EXPECT_EQ(w->LibSizeFile->Text(), QString::number((QFileInfo(tagged).size() + 999) / 1000) + " ko");
    EXPECT_FALSE(w->PImage) << "the metadata sufficed: the file was not opened";

    showPhoto(*w, list().FindByName("plain.jpg"));
    // The size is there as soon as the photo is shown, but PImage comes later; it may be looked at
    // only after previewMade.
    EXPECT_EQ(w->LibSizePhoto->Text(), "64x48") << "from the header, before any decoding";
    ASSERT_TRUE(previewMade(*w));
    ASSERT_TRUE(w->PImage);
    EXPECT_EQ(w->PImage->Width(), 64);
    EXPECT_EQ(w->PImageTemp, w->PImage);
    ASSERT_TRUE(w->ChImage->MRecupImage()) << "the page Pré-Visu shows the photo as it is";
    EXPECT_EQ(w->ChImage->MRecupImage()->Height(), 48);
}

TEST_F(PanelTest, TheFileSizeIsInKilobytesOf1000RoundedUp) {
    auto w = open();
    addPhotos(5);
    // The sizes sit around the rounding steps: nothing stays 0, a single byte already counts as 1,
    // and one byte past 1000 makes 2.
    const std::vector<std::pair<qint64, QString>> cases = {
        {0, "0 ko"}, {1, "1 ko"}, {1000, "1 ko"}, {1001, "2 ko"}, {2500000, "2500 ko"}};
    for (int i = 1; i <= int(cases.size()); ++i) {
        const auto& [bytes, text] = cases[size_t(i - 1)];
        root.write(photo(i).name, QByteArray(bytes, 'x'));
        // The files hold only the letter x and are no pictures, so the record is given its pixel
        // size beforehand.
        photo(i).Width = "10 pixels";
        photo(i).Height = "10 pixels";
        showPhoto(*w, i);
        EXPECT_EQ(w->LibSizeFile->Text(), text) << bytes << " bytes";
    }
}

TEST_F(PanelTest, APhotoThatCannotBeReadShowsNoSizesNotThoseOfThePhotoBefore) {
    writePhoto(root.path() + "/photos/good.jpg", 640, 480);
    auto w = open();
    EXPECT_TRUE(addThroughDialog(*w, root.path() + "/photos"));
    // Adding refuses a file no reader can show: this one was damaged once it was listed.
    root.write("photos/bad.jpg", "\xFF\xD8\xFF\xE0 not really a photo");
    auto bad = std::make_shared<MyFile_LBNode>();
    bad->Constructor("bad.jpg", false);
    bad->NodeFolder = fw::FolderItem::FromPath(root.path() + "/photos/bad.jpg");
    list().Append(bad);
    ASSERT_EQ(list().Count(), 2);
    // The readable photo goes first so that both labels hold text; otherwise the empty labels
    // below could simply never have been filled.
    showPhoto(*w, list().FindByName("good.jpg"));
    ASSERT_EQ(w->LibSizePhoto->Text(), "640x480");
    ASSERT_FALSE(w->LibSizeFile->Text().isEmpty());
    showPhoto(*w, list().FindByName("bad.jpg"));
    EXPECT_EQ(w->LibSizePhoto->Text(), "");
    EXPECT_EQ(w->LibSizeFile->Text(), "");
    // Wait for the preview to end, since before that a missing picture would prove nothing.
    ASSERT_TRUE(previewMade(*w));
    EXPECT_FALSE(w->ChImage->MRecupImage());
}

TEST_F(PanelTest, ThePanelShowsTheRecordAndWithNoPhotoEmptiesAllButTheCamera) {
    auto w = openWithTexts(2);
    // The record's file is absent, so the model and the size are set on the record itself.
    photo(2).Model = "Canon EOS 5D";
    photo(2).Width = "4000 pixels";
    photo(2).Height = "3000 pixels";
    showPhoto(*w, 2);
    EXPECT_EQ(fields(*w), texts(2));
    EXPECT_EQ(w->LibModel->Text(), "Canon EOS 5D");
    EXPECT_TRUE(w->CheckWatermark->Enabled());
    EXPECT_EQ(w->PanelIndex, 2);

    // This text was typed and belongs to no record; showing no photo must clear it as well.
    w->ChNewTag->SetText("a;b");
    showPhoto(*w, -1);
    EXPECT_EQ(fields(*w), (QStringList{"", "", "", ""}));
    EXPECT_EQ(w->LibSizePhoto->Text(), "");
    EXPECT_EQ(w->LibSizeFile->Text(), "");
    EXPECT_EQ(w->ChNewTag->Text(), "");
    EXPECT_EQ(w->LibModel->Text(), "Canon EOS 5D") << "the camera label keeps its text";
    EXPECT_FALSE(w->CheckWatermark->Enabled());
    EXPECT_FALSE(w->BtMoins->Enabled());
    EXPECT_FALSE(w->PImage);
    // -1 marks the fields as belonging to no photo, so that a later save has no record to write
    // to.
    EXPECT_EQ(w->PanelIndex, -1);
}

TEST_F(PanelTest, OnThePagePreVisuThePhotoIsOpenedForThePreview) {
    auto w = open();
    addPhotos(1);
    writePhoto(photo(1).NodeFolder->NativePath(), 30, 20);
    photo(1).Width = "30 pixels"; // even with the size known
    w->ListeIndexSelect = 1;
    // Changing the page is enough to start the loading, with no MRedess; unlike the page "Infos",
    // this one needs the pixels whatever the record says.
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    ASSERT_TRUE(previewMade(*w));
    ASSERT_TRUE(w->PImage);
    EXPECT_EQ(w->PImage->Width(), 30);
    EXPECT_EQ(w->PImageTemp, w->PImage);
}

TEST_F(PanelTest, ReturnOrTabOrTheLossOfFocusSavesAllFourFieldsAndOtherKeysNothing) {
    auto w = openWithTexts(2);
    using Handler = void (Wimage::*)(const QString&);
    // Each field's handler stores all four fields, so every one of them is run against the same
    // four texts.
    for (Handler keyUp : {&Wimage::ChNewName_KeyUp, &Wimage::ChNewComment_KeyUp, &Wimage::FieldAuthor_KeyUp,
                          &Wimage::FieldCreateDate_KeyUp}) {
        showPhoto(*w, 2);
        w->ChNewName->SetText("autre");
        w->ChNewComment->SetText("ligne 1\nligne 2");
        w->FieldAuthor->SetText("Marie");
        w->FieldCreateDate->SetText("2009-03-05"); // any form, as typed
        (w.get()->*keyUp)("a");
        EXPECT_EQ(photo(2).NewName, "nom2") << "another key saves nothing";
        (w.get()->*keyUp)(QString(QChar(13)));
        EXPECT_EQ(texts(2), (QStringList{"autre", "ligne 1\nligne 2", "Marie", "2009-03-05"}));
        // Only the record is put back; the field still holds "autre", so the name can change again
        // only if Tab saves.
        photo(2).NewName = "nom2";
        (w.get()->*keyUp)(QString(QChar(9)));
        EXPECT_EQ(photo(2).NewName, "autre") << "Tab saves too";
        // The next pass shows this photo again and expects "nom2" after a key that saves nothing.
        photo(2).NewName = "nom2";
    }
    for (void (Wimage::*lostFocus)() : {&Wimage::ChNewName_LostFocus, &Wimage::ChNewComment_LostFocus,
                                        &Wimage::FieldAuthor_LostFocus, &Wimage::FieldCreateDate_LostFocus}) {
        showPhoto(*w, 2);
        // The author is the text changed whichever handler runs, so three of the four passes show
        // a field saved by the loss of focus of another.
        w->FieldAuthor->SetText("Paul");
        (w.get()->*lostFocus)();
        EXPECT_EQ(photo(2).NewAuthor, "Paul");
        photo(2).NewAuthor = "auteur2";
    }
    EXPECT_EQ(texts(1), (QStringList{"nom1", "commentaire 1", "auteur1", "01/01/2009"}))
        << "never another photo";
}

TEST_F(PanelTest, TextTypedThenAClickOnAnotherPhotoGoesToThePhotoItWasTypedFor) {
    auto w = openWithTexts(2);
    w->Activate();
    // Focus reaches a field only in the active window; without this wait the HasFocus checks below
    // could time out.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
    // The cell's second number counts from 0 and the photos from 1: cell 0 shows photo 1, cell 1
    // photo 2.
    w->LBLIST_CellClick(0, 0, 5, 5);
    ASSERT_EQ(w->ListeIndexSelect, 1);
    w->ChNewName->SetFocus();
    ASSERT_TRUE(waitFor([&] { return w->ChNewName->HasFocus(); }));
    w->ChNewName->SetText("");
    // Real key events go through the field's widget, where SetText alone would skip the typing.
    QTest::keyClicks(w->ChNewName->widget(), "Port 2");
    w->LBLIST->SetFocus(); // the grid takes the focus as it is clicked
    // The field has to lose the focus before the cell is clicked: the save then happens while
    // photo 1 is still the one shown. After the click the field holds photo 2's name.
    ASSERT_TRUE(waitFor([&] { return !w->ChNewName->HasFocus(); }));
    w->LBLIST_CellClick(0, 1, 5, 5);
    EXPECT_EQ(photo(1).NewName, "Port 2");
    EXPECT_EQ(photo(2).NewName, "nom2");
    EXPECT_EQ(w->ChNewName->Text(), "nom2");
}

TEST_F(PanelTest, AfterSelectAllTheEmptiedFieldsAreSavedNowhere) {
    auto w = openWithTexts(3);
    w->Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
    w->LBLIST_CellClick(0, 0, 5, 5);
    w->ChNewName->SetFocus();
    ASSERT_TRUE(waitFor([&] { return w->ChNewName->HasFocus(); }));
    w->BtnSelect_Action(); // a bevel button: the name field keeps the focus
    // The index still names photo 1 though the fields are empty, so a save that relied on it would
    // wipe that photo's four texts.
    EXPECT_EQ(w->ListeIndexSelect, 1);
    EXPECT_EQ(w->ChNewName->Text(), "");
    w->FieldAuthor->SetFocus(); // the focus leaves ChNewName
    ASSERT_TRUE(waitFor([&] { return !w->ChNewName->HasFocus(); }));
    // Return is the second way to save; neither it nor the loss of focus just before may touch a
    // record.
    w->ChNewName_KeyUp(QString(QChar(13)));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(texts(i), (QStringList{QString("nom%1").arg(i), QString("commentaire %1").arg(i),
                                         QString("auteur%1").arg(i), QString("0%1/01/2009").arg(i)}))
            << "photo " << i;
}

TEST_F(PanelTest, AfterARemovalTheFieldsAreSavedNowhere) {
    auto w = openWithTexts(3);
    w->LBLIST_CellClick(0, 0, 5, 5); // photo 1 shown and selected
    w->BtMoins_Action();
    ASSERT_EQ(list().Count(), 2);
    EXPECT_EQ(fields(*w), (QStringList{"", "", "", ""}));
    w->ChNewName->SetText("perdu");
    // The removal moved the second photo to index 1, so a save by the old index would write
    // "perdu" over "nom2".
    w->Do_SauveSaisie();
    EXPECT_EQ(photo(1).NewName, "nom2") << "the photo now first is not the one removed";
    EXPECT_EQ(photo(2).NewName, "nom3");
}

TEST_F(PanelTest, APickedDateGoesIntoTheFieldAndTheRecordAndCancelChangesNothing) {
    auto w = openWithTexts(1);
    showPhoto(*w, 1);
    // The handler is set before the action because the calendar is modal: it runs while the dialog
    // is open, and the action returns only afterwards.
    fw::testing::SetModalHandler([](fw::testing::ModalInfo&) {
        auto picker = frmCalendar::Instance();
        picker->ScrollBar1->SetValue(frmCalendar::MonthValue(2009, 6));
        // 37 cells hold whichever month: up to six blank ones before the 1st, then 31 days. The
        // day is found by its text, so the loop needs no knowledge of the weekday the month starts
        // on.
        for (int k = 0; k < 37; ++k)
            if (picker->StaticText1[size_t(k)]->Text() == "5") picker->StaticText1_MouseDown(k, 5, 5);
    });
    // Typed but not saved yet, so that it reaches the record only through the picking of the date.
    w->ChNewName->SetText("nouveau");
    w->PushButtonCalendar_Action();
    EXPECT_EQ(w->FieldCreateDate->Text(), "05/06/2009");
    EXPECT_EQ(photo(1).NewDate, "05/06/2009");
    EXPECT_EQ(photo(1).NewName, "nouveau") << "all four fields are stored";

    fw::testing::SetModalHandler([](fw::testing::ModalInfo&) { frmCalendar::Instance()->BtnCancel->Push(); });
    // The text is in the field alone: after the cancel it must still be there, and the record must
    // keep the date picked before.
    w->FieldCreateDate->SetText("typed");
    w->PushButtonCalendar_Action();
    EXPECT_EQ(w->FieldCreateDate->Text(), "typed");
    EXPECT_EQ(photo(1).NewDate, "05/06/2009");

    // With no photo shown the date reaches the field only.
    fw::testing::SetModalHandler([](fw::testing::ModalInfo&) {
        // The picker shows June 2009 still: its cell of the 1st.
        frmCalendar::Instance()->StaticText1_MouseDown(fw::Date(2009, 6, 1).DayOfWeek() - 1, 5, 5);
    });
    // With -1 the fields belong to no photo, so the record keeps 05/06/2009 while the field takes
    // the new date.
    showPhoto(*w, -1);
    w->PushButtonCalendar_Action();
    EXPECT_EQ(w->FieldCreateDate->Text(), "01/06/2009");
    EXPECT_EQ(photo(1).NewDate, "05/06/2009");
}

TEST_F(PanelTest, TextsFromTheMetadataShowAsPlainText) {
    auto w = openWithTexts(1);
    photo(1).Model = "<b>Nikon</b> & co";
    photo(1).NewComment = "<i>soir</i>";
    photo(1).Width = "<u>10</u> pixels";
    showPhoto(*w, 1);
    for (fw::Label* label : {w->LibModel, w->LibSizePhoto}) {
        auto* shown = static_cast<QLabel*>(label->widget());
        // A QLabel guesses its format by default and would render such tags as rich text, so the
        // format is checked as well as the text.
        EXPECT_EQ(shown->textFormat(), Qt::PlainText);
        EXPECT_TRUE(shown->text().startsWith(label == w->LibModel ? "<b>Nikon</b>" : "<u>10</u>"));
    }
    auto* comment = qobject_cast<QPlainTextEdit*>(w->ChNewComment->widget());
    // qobject_cast gives null for a widget of another class, and the next line would then
    // dereference it.
    ASSERT_TRUE(comment) << "an area that holds plain text only";
    EXPECT_EQ(comment->toPlainText(), "<i>soir</i>");
}

TEST_F(PanelTest, AfterSelectAllTheFieldsTakeNoTypingUntilAPhotoIsShown) {
    auto w = openWithTexts(3);
    w->LBLIST_CellClick(0, 1, 5, 5);
    // Reads the five controls afresh at each call, always as five values, to be compared with a
    // list of five equal ones.
    const auto fieldsEnabled = [&] {
        QList<bool> on;
        for (fw::Control* c : std::initializer_list<fw::Control*>{
                 w->ChNewName, w->FieldAuthor, w->FieldCreateDate, w->ChNewComment, w->PushButtonCalendar})
            on << c->Enabled();
        return on;
    };
    EXPECT_EQ(fieldsEnabled(), QList<bool>(5, true));
    // A real mouse click on the button, so the whole way from the widget to its action is covered.
    QTest::mouseClick(w->BtnSelect->widget(), Qt::LeftButton);
    EXPECT_EQ(w->ListeIndexSelect, 1);
    EXPECT_EQ(fieldsEnabled(), QList<bool>(5, false));
    // Laying out the panel sets the enabled states again; as ListeIndexSelect is still 1, this
    // could wrongly switch the fields back on.
    w->TabPanel1->SetValue(Wimage::PageModifications); // lays the option panel out again
    EXPECT_EQ(fieldsEnabled(), QList<bool>(5, false));
    w->TabPanel1->SetValue(Wimage::PageInfos);
    // Showing a photo again refills the fields and makes them usable: cell 2 is photo 3.
    w->LBLIST_CellClick(0, 2, 5, 5);
    EXPECT_EQ(fieldsEnabled(), QList<bool>(5, true));
    EXPECT_EQ(w->ChNewName->Text(), "nom3");
}

// Pasted and dropped text goes through the filter of typed keys: only letters, digits,
// blanks, "+" and "-" reach the field and the photo's record.
TEST_F(PanelTest, PastedAndDroppedTextIsFilteredAsTypedTextIs) {
    auto w = openWithTexts(1);
    w->Show();
    w->Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
    w->LBLIST_CellClick(0, 0, 5, 5);
    for (ChampFichier* field : {w->ChNewName, w->FieldAuthor}) {
        QWidget* edit = field->widget();
        field->SetFocus();
        ASSERT_TRUE(waitFor([&] { return field->HasFocus(); }));
        // The field's limit still holds: 40 pasted characters leave 32.
        field->SetText("");
        QGuiApplication::clipboard()->setText(QString(40, 'x'));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->Text(), QString(32, 'x'));

        field->SetText("");
        // The three events below refer to this object without owning it, so it has to outlive
        // them.
        QMimeData data;
        data.setText("a_b.jpg");
        // A drop is sent in the order of a real drag, enter, move, then drop, so the field can
        // accept it first.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &move);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &drop);
        // The underscore and the dot are left out, the five letters stay.
        EXPECT_EQ(field->Text(), "abjpg");

        field->SetText("Le ");
        // Puts the cursor behind "Le ", so the paste adds to the text and does not land before it.
        QTest::keyClick(edit, Qt::Key_End);
        QGuiApplication::clipboard()->setText("port/de:nuit_2\nété+1\t-b");
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // From the pasted text "/", ":", "_", the line break, the tab and both accented letters
        // go: "été" leaves only "t", while "+" and "-" stay.
        EXPECT_EQ(field->Text(), "Le portdenuit2t+1-b");
    }
    // Return in the author field stores the name too, filled in the first pass of the loop.
    QTest::keyClick(w->FieldAuthor->widget(), Qt::Key_Return);
    EXPECT_EQ(photo(1).NewName, "Le portdenuit2t+1-b");
    EXPECT_EQ(photo(1).NewAuthor, "Le portdenuit2t+1-b");
}
