// Naming rows in place, and painting the rows. New site, New folder and Rename open the
// editor on a row's first cell; Return or Tab ends the naming (the key handler), and the
// loss of focus that follows, or a loss of focus alone, ends it too (the focus handler).
// Both refuse the same characters. A new entry left without a name goes again, also when
// Escape ends its naming; an existing entry keeps its name unless the user, having
// erased it with Return, agrees to delete the entry.
#include "core/App.h"
#include "framework/SelectionGradient.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "sites/SiteFields.h"
#include "sites/WGestionnaireSite.h"

void WGestionnaireSite::tellRefused(const QString& refused) {
    fw::MsgBox(App().Dico("KErrCarac", "Caractère invalide") + refused +
               App().Dico("KErrInUrl", " Dans l'URL"));
}

bool WGestionnaireSite::refuseName(const QString& name) {
    const QChar refused = SiteFields::RefusedNameCharacter(name);
    if (refused.isNull()) return false;
    tellRefused(refused);
    return true;
}

void WGestionnaireSite::removeEntry(int row) {
    if (PNewNode == lb->GetNodeAtRow(row)) PNewNode = nullptr;
    lb->SetListIndex(row);
    lb->RemoveSelected();
    lb->SetListIndex(0);
}

bool WGestionnaireSite::lb_CellKeyDown(int row, int column, const QString& key) {
    // Escape drops what was typed: a new entry, never named, goes; a renamed one keeps
    // its name, which the row still shows.
    if (key == QChar(27)) {
        PKeyEnded = nullptr;
        const xq_LBNodePtr node = lb->GetNodeAtRow(row);
        if (node && node == PNewNode) removeEntry(row);
        return false;
    }
    if (key != QChar(13) && key != QChar(9)) return false;
    PKeyEnded = nullptr;
    const xq_LBNodePtr node = lb->GetNodeAtRow(row);
    if (!node) return false;
    const QString text = lb->Cell(row, 0); // the list puts the typed text there first
    if (refuseName(text)) {
        PKeyEnded = node;
    } else if (fw::Trim(text).isEmpty()) {
        if (node == PNewNode ||
            App().MyMessageBox(App().Dico("KMsgSupNode", "Voulez vous vraiment supprimer l'élèment ?")))
            removeEntry(row); // its editing ends with it, and no loss of focus follows
        else
            PKeyEnded = node;
    } else {
        node->name = text;
    }
    return false;
}

void WGestionnaireSite::lb_CellLostFocus(int row, int column) {
    if (const xq_LBNodePtr ended = std::exchange(PKeyEnded, nullptr)) {
        // Refused, or kept by the delete question: the row shows the name again.
        const int at = lb->GetNodeRow(ended);
        if (at >= 0) lb->SetCell(at, 0, ended->name);
        return;
    }
    const xq_LBNodePtr node = lb->GetNodeAtRow(row);
    if (!node) return;
    const QString text = fw::Trim(lb->Cell(row, 0));
    if (text.isEmpty() && node == PNewNode) {
        removeEntry(row);
        return;
    }
    if (text.isEmpty() || refuseName(text)) {
        lb->SetCell(row, 0, node->name);
        return;
    }
    node->name = text;
    if (node == PNewNode) PNewNode = nullptr;
    // The fields show the selected entry: only that entry takes them (a new folder made
    // while a site is selected keeps its own empty record).
    if (node != PShownNode) return;
    node->Commentaire = SiteFields::Stored(ChCommentaire->Text());
    node->Directory = SiteFields::Stored(ChDirectory->Text());
    node->baseUrl = SiteFields::Stored(ChHote->Text());
    node->Identifiant = SiteFields::Stored(ChIdent->Text());
    node->Mdp = ChMdp->Text();
}

bool WGestionnaireSite::lb_CellBackgroundPaint(fw::Graphics& g, int row, int column) {
    g.ForeColor = QColor(214, 221, 229);
    g.FillRect(0, 0, g.Width(), g.Height());
    if (row >= 0 && lb->Selected(row)) SelectGradient(g);
    return true;
}

void WGestionnaireSite::SelectGradient(fw::Graphics& g) {
    fw::PaintSelectionGradient(g, lb->WindowActive() && lb->Enabled());
}
