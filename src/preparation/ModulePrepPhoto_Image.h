#pragma once
// The picture routines that turn a photo into the picture that is published, shared by the
// main window's preview and the preparation of photos, and the frame settings they read.
// Call MReglagCadre, then MTraitImage, then mRotate on its result when a rotation is wanted.
#include "framework/imaging/Picture.h"
#include "preparation/PhotoRegion.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <array>

namespace ModulePrepPhoto {

// A gamma table and its switch, which nothing fills or switches on: no gamma is applied.
extern std::array<int, 256> TCourbeGamma;
extern bool PTopGammaCalcul;

// The frame settings, written only by MReglagCadre. Each thread has its own, so that photos
// prepared at once on several threads never see each other's.
extern thread_local bool PTopCadre;   // frame on
extern thread_local bool PTopBordure; // border lines on (drawn only with the frame)
extern thread_local bool PTopOmbre;   // shadow on (drawn only with the frame)
extern thread_local int PTailleCadre; // frame width in pixels

// The largest side MTraitImage reduces to, its limit for a size below 8 ("no limit"): the
// most a typed size may ask for.
constexpr int kCoteMaxi = 9999;
// The widest frame a typed width may ask for, a tenth of that side: framed photos stay
// pictures of a few tens of megabytes, which are made at once.
constexpr int kCadreMaxi = kCoteMaxi / 10;

// Stores the frame settings that MTraitImage reads.
void MReglagCadre(bool cadre, bool bordure, bool ombre, int tailleCadre);

// The size the photo itself takes in what MTraitImage makes of a width x height source:
// reduced to the size limit by the first fit rule that is on (larger side, height, width),
// never enlarged, with the frame and shadow kept inside the limit. A size below 8 is no
// limit. Each side is at least 1 (a side that comes out at 0 or less becomes 4).
QSize MTaillePhoto(int width, int height, int size, bool fitLarger, bool fitHeight, bool fitWidth,
                   bool thumbnail);

// The same for a web picture that mRotate then turns by `degrees`: the rule names a side of
// the turned picture (its larger side, its height or its width, as it is published). Where
// the photo turned whole, with its frame and shadow, would be larger than the limit on that
// side, it is reduced so that the turned picture comes to the limit exactly; otherwise it
// keeps its size. No turn is MTaillePhoto's. After a quarter turn the side the rule does
// not name is rounded to the nearest pixel; any other angle puts the picture on its
// bounding box, larger than the picture.
QSize MTaillePhotoTournee(int width, int height, int size, bool fitLarger, bool fitHeight, bool fitWidth,
                          int degrees);

// The size of what MTraitImage makes around a photo of `photo` size: the photo with its
// frame and shadow, as the settings ask for them.
QSize MTailleCadree(const QSize& photo, bool thumbnail);

// A new picture: the source reduced as MTaillePhoto says, on white, and, unless it is a
// thumbnail, with the frame in PCouleurCadre, the border lines and the shadow that the
// settings ask for. Nil when there is no source or the picture cannot be made.
fw::PicturePtr MTraitImage(const fw::PicturePtr& source, int size, bool fitLarger, bool fitHeight,
                           bool fitWidth, bool thumbnail);
// The same with the photo drawn at the size `photo` (MTaillePhoto's or MTaillePhotoTournee's).
fw::PicturePtr MTraitImage(const fw::PicturePtr& source, const QSize& photo, bool thumbnail);

// The angle as a turn from 0 to 359 degrees: -10 and 710 are 350.
int MTourNormal(int degrees);
// The size of the canvas mRotate turns a `before`-sized picture onto: the same for 0 and
// 180 degrees, the sides exchanged for 90 and 270, and for any other angle the bounding box
// of the turned picture, so that it keeps the whole picture and its orientation.
QSize MTailleTournee(const QSize& before, int degrees);

// A new picture: `picture` turned by `degrees` (taken as MTourNormal's turn) about its
// centre, put at the middle of the canvas MTailleTournee gives. What the turned picture
// does not cover (the corners of a turn that is no quarter turn) is filled in the frame's
// colour when the settings draw a frame, else in white. Nil when there is no picture or
// the canvas cannot be made.
fw::PicturePtr mRotate(const fw::PicturePtr& picture, int degrees);
// The same with the corners, where the settings draw a frame, in `frameColour` rather than
// in the frame's own colour (the frame's colour as a picture with a profile holds it).
fw::PicturePtr mRotate(const fw::PicturePtr& picture, int degrees, const QColor& frameColour);

// `size` `scale` times as large, rounded, no side beyond the largest a picture's may be: a
// mark drawn at a photo's scale to its web photo, which the photo's header may make any number.
QSize ScaledSize(const QSize& size, double scale);

// Where the photo itself lies in a picture that MTraitImage made with the frame settings in
// force (not a thumbnail): inside the frame, its border lines and its shadow.
QRect PhotoAreaOf(const fw::Picture& framed);

// An area of a `before`-sized picture once mRotate turned it by `degrees`: for a quarter
// turn the turned area exactly, upright, for any other angle the turned area, slanted.
PhotoRegion RotatedArea(const QRect& area, const QSize& before, int degrees);

} // namespace ModulePrepPhoto
