#pragma once
// The shown photo's opening and preview, made on the work queue, waited for as the user
// waits for them: by the event loop.
#include "mainwindow/Wimage.h"
#include "support/EventWait.h"

#include <QImage>
#include <gtest/gtest.h>

// True once what was asked of the preview is shown.
inline bool previewMade(Wimage& w) {
    return waitFor([&] { return !w.Previewing(); });
}

// Shows photo `index` on the page "Pré-Visu" and gives the preview, once made (null for none).
inline QImage previewOf(Wimage& w, int index) {
    w.ListeIndexSelect = index;
    w.TabPanel1->SetValue(Wimage::PagePreVisu);
    w.MRedess();
    EXPECT_TRUE(previewMade(w));
    return w.PImageResult ? w.PImageResult->image() : QImage();
}
