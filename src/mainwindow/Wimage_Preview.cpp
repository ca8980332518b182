// The preview: the shown photo as the batch options make it, computed by the same routine
// as the web photo the preparation sends, and shown on the page "Pré-Visu".
#include "core/App.h"
#include "framework/base/Text.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/ClChampImage.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto_Web.h"

void Wimage::mPrevisu() {
    if (!PImage) {
        PImageResult = nullptr;
    } else {
        // The options are this window's own controls, read by name; the window outlives the call.
        const ModulePrepPhoto::WindowOptionControls options(
            std::shared_ptr<fw::Window>(std::shared_ptr<fw::Window>(), this));
        PImageResult = ModulePrepPhoto::MImageWeb(PImageTemp, options, this, &previewDecode_);
    }
    previewedFile_ = PImageResult && PImageTemp ? PImageTemp->SourceFile() : nullptr;
    ChImage->MOuvrir(PImageResult);
    BtnExport->SetEnabled(PImageResult != nullptr);
}

fw::FolderItemPtr Wimage::shownPhotoFile() const {
    const auto& list = App().PPListeFichiers;
    return list && ListeIndexSelect >= 1 ? list->GetFolder(ListeIndexSelect) : nullptr;
}

void Wimage::previewShownPhoto() {
    const fw::FolderItemPtr shown = shownPhotoFile();
    if (!shown) return;
    if (PImageResult && previewedFile_ && previewedFile_->Path() == shown->Path()) return;
    PImage = openShownPhoto(shown);
    PImageTemp = PImage;
    mPrevisu();
}

fw::PicturePtr Wimage::openShownPhoto(const fw::FolderItemPtr& file, bool decodeLarge) {
    if (!file) return nullptr;
    const QSize full = previewDecode_.FullSize(*file);
    if (full.isEmpty() || fw::Picture::TooLarge(*file)) return nullptr;
    const ModulePrepPhoto::WindowOptionControls options(
        std::shared_ptr<fw::Window>(std::shared_ptr<fw::Window>(), this));
    const QSize web = ModulePrepPhoto::WebSize(full, options);
    if (web.width() >= full.width() && web.height() >= full.height()) return fw::Picture::Open(*file);
    // A large photo is never held whole: what the preview needs of it stands for it.
    if (!decodeLarge) return nullptr;
    return fw::Picture::StandIn(previewDecode_.At(*file, web), *file, full);
}

// A picture shown as a photo: its size in the panel, and its preview.
void Wimage::MOuvrirPict(const fw::PicturePtr& picture) {
    PImage = picture;
    PImageTemp = picture; // the preview starts from this picture, not from one opened before
    LibSizePhoto->SetText(
        picture ? fw::Str(qint64(picture->Width())) + "x" + fw::Str(qint64(picture->Height())) : QString());
    mPrevisu();
}

namespace {

// A name for the picture from its file's name: accents taken off, only letters, digits,
// "-", "+", "." and blanks kept, the extension made ".jpg", at most 27 characters.
QString cleanedName(const QString& fileName) {
    static const std::pair<const char*, const char*> accents[] = {
        {"é", "e"}, {"è", "e"}, {"ê", "e"}, {"ë", "e"}, {"à", "a"}, {"â", "a"}, {"ä", "a"},
        {"ï", "i"}, {"î", "i"}, {"ô", "o"}, {"ö", "o"}, {"û", "u"}, {"ù", "u"}, {"ü", "u"}};
    QString name = fileName;
    for (const auto& [from, to] : accents)
        name.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-+. ");
    QString kept;
    for (QChar c : name)
        if (allowed.contains(c, Qt::CaseInsensitive)) kept += c;
    // The extension is a "." among the last five characters.
    int dot = -1;
    for (int i = int(kept.size()) - 1; i >= 0 && i >= int(kept.size()) - 5; --i)
        if (kept[i] == '.') {
            dot = i;
            break;
        }
    kept = (dot >= 0 ? kept.left(dot) : kept) + ".jpg";
    if (kept.size() > 27) kept = kept.left(23) + ".jpg";
    return kept;
}

} // namespace

// A picture file shown as a photo, with a name proposed from its file's name.
void Wimage::MOuvrirFich(const fw::FolderItemPtr& file) {
    if (!file || !file->Exists()) return;
    MOuvrirPict(fw::Picture::Open(*file));
    const QString name = cleanedName(file->Name());
    ChNewName->SetText(name.left(name.size() - 4));
}
