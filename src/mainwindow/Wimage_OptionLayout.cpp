// The option panel's layout (rows of switched-off groups take no room), the controls
// usable for the chosen site and the shown photo, and the floating message tip.
#include "core/App.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/Wimage.h"

namespace {
constexpr int kGap = 8; // between two stacked rows
} // namespace

void Wimage::MCalculPos() {
    const bool ftp = App().PPBase_TypeSite == 1;
    if (TabPanel1->Value() == PageModifications) {
        int y = CheckCadre->Top() + CheckCadre->Height() + kGap;
        ChCadre->SetVisible(CheckCadre->Value());
        if (CheckCadre->Value()) {
            ChCadre->SetTop(y);
            y += ChCadre->Height() + kGap;
        }
        CheckSansModif->SetTop(y);
        y += CheckSansModif->Height() + kGap;
        ChRetaillage->SetVisible(CheckSansModif->Value());
        if (CheckSansModif->Value()) {
            ChRetaillage->SetTop(y);
            y += ChRetaillage->Height() + kGap;
        }
        StatPreview->SetVisible(ftp);
        BtnThumbOptions->SetVisible(ftp);
        if (ftp) {
            StatPreview->SetTop(y);
            BtnThumbOptions->SetTop(y);
            y += StatPreview->Height() + kGap;
        }
        CheckHighResol->SetVisible(true);
        CheckHighResol->SetTop(y);
        y += CheckHighResol->Height() + kGap;
        CheckRotation->SetTop(y);
        GroupBoxRot->SetVisible(CheckRotation->Value());
        if (CheckRotation->Value())
            GroupBoxRot->SetTop(CheckRotation->Top() + CheckRotation->Height() + kGap);
    }
    MEnableSaisie();
    ChNewTag->SetEnabled(!ftp);
    ListboxTag->SetEnabled(ChNewTag->Enabled());
    BtnAppliquer->SetEnabled(ChNewTag->Enabled());
    StatQual->SetEnabled(LBLIST->ListCount() > 0);
    SLQualite->SetEnabled(StatQual->Enabled());
}

void Wimage::MEnableSaisie() {
    // Typing goes into the photo the fields were filled from; with none (no photo shown,
    // or the fields emptied by "Sélectionner Tout") there is nothing to type into.
    const bool photoFields = App().PPBase_TypeSite != 1 && ListeIndexSelect >= 0 && PanelIndex > 0;
    for (fw::Control* c : std::initializer_list<fw::Control*>{ChNewName, FieldAuthor, FieldCreateDate,
                                                              ChNewComment, PushButtonCalendar})
        c->SetEnabled(photoFields);
}

void Wimage::MMessage(const QString& text, int x, int y) {
    if (text.isEmpty()) {
        if (ChMess->Visible()) {
            ChMess->SetVisible(false);
            ChMess->SetLeft(2);
            ChMess->SetTop(2);
        }
        return;
    }
    if (!ChMess->Visible()) {
        ChMess->SetWidth(6 * int(text.length()) + 10);
        ChMess->SetVisible(true);
    }
    // Kept inside the window: it ends at the right edge rather than beyond it.
    ChMess->SetLeft(x + ChMess->Width() > Width() ? Width() - ChMess->Width() : x);
    ChMess->SetTop(y);
    ChMess->SetText(text);
}
