// Photos entering the main window: one file from the open dialog, the content of a
// folder, and files dropped on the window, each tested by its name, made into a record
// with its grid thumbnail and the values of its EXIF record, and appended to the list.
// The commands append the records at once and have the thumbnails made in the
// background, so the window answers while a large folder comes in.
#include "core/App.h"
#include "core/FileTypeSets.h"
#include "dialogs/WinProgress.h"
#include "framework/Dialogs.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "framework/imaging/Picture.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/PhotoAdding.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto.h"

#include <filesystem>

namespace {
// The extensions of pictures, as the list ".jpeg.jpg.giff.png..." gives them; "gif" is
// the extension that list's "giff" was meant to be.
const QStringList& pictureExtensions() {
    static const QStringList list =
        QString("jpeg.jpg.giff.gif.png.tiff.pict.jpe.jfif.tif.bmp.pct.pic.psd").split('.');
    return list;
}

// The EXIF values a new photo takes over, each only when its key is there.
void takeExifValues(const fw::Dictionary& exif, MyFile_LBNode& photo) {
    if (exif.HasKey("ExifImageWidth")) photo.Width = exif.Value("ExifImageWidth").toString();
    if (exif.HasKey("ExifImageHeight")) photo.Height = exif.Value("ExifImageHeight").toString();
    if (exif.HasKey("DateTime")) {
        // "2009:06:21 14:05:33" becomes "21/06/2009"; pieces beyond a short text stay empty.
        const QString date = exif.Value("DateTime").toString();
        photo.NewDate = date.mid(8, 2) + "/" + date.mid(5, 2) + "/" + date.mid(0, 4);
    }
    if (exif.HasKey("Make")) {
        photo.Model = exif.Value("Make").toString();
        if (exif.HasKey("Model")) photo.Model += " " + exif.Value("Model").toString();
    }
    if (exif.HasKey("UserComment")) photo.NewComment = exif.Value("UserComment").toString();
}

// A camera's portrait is stored on its side and its EXIF sizes with it: they are given
// upright, as the photo opens everywhere, when they are the opened size turned.
void sizesUpright(MyFile_LBNode& photo, const QSize& opened) {
    const auto number = [](const QString& text) { return text.section(' ', 0, 0).toInt(); };
    if (opened.width() != opened.height() && number(photo.Width) == opened.height() &&
        number(photo.Height) == opened.width())
        std::swap(photo.Width, photo.Height);
}

// A photo too large to be decoded keeps no thumbnail, but its name and metadata.
void takeMade(MyFile_LBNode& photo, const PhotoAdding::Made& made) {
    if (made.thumbnail) photo.NodeMinia = made.thumbnail;
    if (made.exif) {
        takeExifValues(*made.exif, photo);
        sizesUpright(photo, made.probe.size);
    }
}
} // namespace

bool Wimage::MFichIsPicture(const fw::FolderItemPtr& file) {
    const QString name = file->Name();
    const int dot = int(name.lastIndexOf('.'));
    return dot >= 0 && pictureExtensions().contains(name.mid(dot + 1).toLower());
}

std::shared_ptr<MyFile_LBNode> Wimage::appendRecord(const fw::FolderItemPtr& file) {
    if (!file || !MFichIsPicture(file)) return nullptr;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file->Path(), error)) return nullptr; // a folder named "x.jpg"
    MyFile_LBNodeArray& list = *App().PPListeFichiers;
    if (list.FindByName(file->Name()) != -1) return nullptr;
    // Nothing of the file is read here: whether it is a picture is told on the pool, and
    // one that no reader can show leaves the list again then, named when the adding ends.
    auto photo = std::make_shared<MyFile_LBNode>();
    photo->Constructor(file->Name(), false);
    photo->NodeFolder = file;
    photo->Selected = false;
    list.Append(photo);
    photo->NewName = file->Name();
    return photo;
}

void Wimage::addInBackground(const std::vector<fw::FolderItemPtr>& items, bool counted) {
    std::vector<MyFile_LBNodePtr> photos;
    const auto append = [&](const fw::FolderItemPtr& file) {
        if (MyFile_LBNodePtr photo = appendRecord(file)) photos.push_back(photo);
    };
    for (const fw::FolderItemPtr& item : items) {
        if (!item) continue;
        if (!item->Directory()) {
            append(item);
            continue;
        }
        const int count = item->Count(); // the folder's own items, sub-folders not entered
        for (int i = 1; i <= count; ++i)
            append(item->Item(i));
    }
    // The new cells show their names at once, their thumbnails as they come.
    Do_ArrayToListe();
    if (photos.empty()) {
        finishAdding(counted);
        return;
    }
    SetMouseCursor(WaitCursor);
    if (counted) {
        myProgress->Update("Transfert", photos.front()->NodeFolder->Name());
        myProgress->Transfer(0, double(photos.size()), 1.0);
    }
    adder_->Start(
        photos, ModulePrepPhoto::PChildRep,
        [this, counted, photos](const MyFile_LBNodePtr& photo, const PhotoAdding::Made& made, int done,
                                int total) {
            MyFile_LBNodeArray& list = *App().PPListeFichiers;
            const int index = list.FindIndex(photo); // 0 when the list lost it meanwhile
            if (made.Refused()) {
                refusedFiles_.append(photo->NodeFolder->Name());
                if (index > 0) {
                    list.Remove(index);
                    Do_ArrayToListe(); // the cells after it move up
                }
            } else {
                takeMade(*photo, made);
                // Only its own cell is drawn again: each cell drawn reads its thumbnail file.
                const int cols = std::max(1, LBLIST->ColumnCount());
                if (index > 0) LBLIST->InvalidateCell((index - 1) / cols, (index - 1) % cols);
            }
            // The count of photos done before the one named: the last of three reads 2 of 3.
            if (counted && done < total) {
                myProgress->Update("Transfert", photos[size_t(done)]->NodeFolder->Name());
                myProgress->Transfer(done, total, 1.0);
            }
        },
        [this, counted] { finishAdding(counted); });
}

void Wimage::finishAdding(bool counted) {
    if (counted) myProgress->Hide();
    SetMouseCursor(StandardPointer);
    refreshAfterAdding();
}

bool Wimage::Adding() const {
    return adding_ || adder_->Running();
}

bool Wimage::addingAlone(const std::function<void()>& add) {
    if (Adding()) return false;
    // Buttons, menus, toolbar items and drops take no focus from the panel: what was typed
    // there is kept before the panel is filled again.
    Do_SauveSaisie();
    adding_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{adding_};
    add();
    return true;
}

void Wimage::refreshAfterAdding() {
    Do_ArrayToListe();
    MRedess();
    MCalcPhoto();
    if (refusedFiles_.isEmpty()) return;
    const QString names = refusedFiles_.join('\n');
    refusedFiles_.clear();
    fw::MsgBox(App().Dico("KMsgImageIllisible",
                          "Ces fichiers ne peuvent pas être lus comme des images et ne sont pas ajoutés :") +
               "\n" + names);
}

void Wimage::Do_AjouteFile() {
    addingAlone([this] {
        fw::FileDialog dialog;
        dialog.Filter = TypeIMAGE::All();
        dialog.ActionButtonCaption = App().Dico("KOpenPicture", "Ouvrir une Image");
        dialog.Title = App().Dico("KAppendPicture", "Ajouter une Image");
        const fw::FolderItemPtr file = dialog.ShowOpen();
        if (!file) return;
        addInBackground({file}, false);
    });
}

void Wimage::Do_AppendFolder() {
    addingAlone([this] {
        fw::FileDialog dialog;
        dialog.ActionButtonCaption = App().Dico("KMsgAppendFolder", "Ajouter le Dossier");
        dialog.Title = App().Dico("KMsgAppendFolder", "Ajouter le contenu d'un dossier");
        const fw::FolderItemPtr folder = dialog.ShowSelectFolder();
        if (!folder) return;
        addInBackground({folder}, false);
    });
}

void Wimage::Event_DropObject(const std::vector<fw::FolderItemPtr>& items) {
    addingAlone([&] {
        if (!myProgress) {
            myProgress = std::make_shared<WinProgress>();
            myProgress->Set(*this);
        }
        std::vector<fw::FolderItemPtr> files;
        for (const fw::FolderItemPtr& item : items) {
            if (item) files.push_back(item);
            fw::backgroundTask();
        }
        // The sheet counts the photos as their thumbnails are made, a dropped folder's too.
        addInBackground(files, true);
    });
}
