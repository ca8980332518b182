#pragma once
// The main window's test set-up with the preparation's windows reachable by class name,
// no watermark settings yet and no watermark window activated.
#include "framework/imaging/Fonts.h"
#include "mainwindow/MainWindowFixture.h"
#include "prepwindows/WPCouleur.h"
#include "prepwindows/WPrev.h"
#include "prepwindows/WReduction.h"
#include "prepwindows/Watermark.h"
#include "prepwindows/placardButton.h"

#include <QTest>

class PrepWindowsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        fw::RegisterImplicit<Watermark>("Watermark");
        fw::RegisterImplicit<WReduction>("WReduction");
        fw::RegisterImplicit<WPCouleur>("WPCouleur");
        fw::RegisterImplicit<WPrev>("WPrev");
        App().PPLacard.reset();
        App().PFenActive.reset();
        App().PWPrev.reset();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        App().PPLacard.reset();
    }
};

// Whether the picture holds a pixel of exactly that colour.
inline bool HasColour(const fw::Picture& picture, const QColor& colour) {
    const QImage& img = picture.image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).rgb() == colour.rgb()) return true;
    return false;
}
