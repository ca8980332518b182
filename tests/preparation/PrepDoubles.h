#pragma once
// Stand-ins for the windows the preparation reads and hands its photos to.
#include "preparation/ModulePrepPhoto_Windows.h"

#include <QMap>
#include <QStringList>
#include <mutex>
#include <vector>

// Option controls held in maps; a control not set reads as off, empty or 0.
class FakeOptions : public ModulePrepPhoto::OptionControls {
public:
    QMap<QString, bool> values;
    QMap<QString, QString> texts;
    QMap<QString, int> sliders;
    bool Value(const QString& c) const override { return values.value(c); }
    QString Text(const QString& c) const override { return texts.value(c); }
    int SliderValue(const QString& c) const override { return sliders.value(c); }
};

// The main window's options of a size rule (RadioLargHaut, RadioHauteur, RadioLargeur; none
// for no resize) at a size limit, with a frame of `frame` and its shadow (none at 0), turned by
// `degrees`.
inline FakeOptions sizeOptions(const char* rule, const QString& limit, int frame, int degrees) {
    FakeOptions options;
    options.values = {{"CheckSansModif", rule != nullptr},
                      {"CheckCadre", frame > 0},
                      {"CheckOmbre", frame > 0},
                      {"CheckRotation", degrees != 0}};
    if (rule) options.values[rule] = true;
    options.texts = {
        {"ChTail", limit}, {"ChTailCadre", QString::number(frame)}, {"ChRot", QString::number(degrees)}};
    return options;
}

// A watermark of a given picture, placed at a given point of the photo area. A batch places
// several photos' marks at once, from the work threads.
class FakeWatermark : public ModulePrepPhoto::WatermarkSource {
public:
    fw::PicturePtr mark;
    QPoint at;
    fw::PicturePtr kept;
    int keptCount = 0;
    QRect placedIn; // the last photo area placed in, once the preparation is over
    fw::PicturePtr MakeImgWatermark() override { return mark; }
    int RetPosXWatermark(const fw::Picture&, const QRect& photo) override {
        std::lock_guard lock(placing_);
        placedIn = photo;
        return photo.left() + at.x();
    }
    int RetPosYWatermark(const fw::Picture&, const QRect& photo) override { return photo.top() + at.y(); }
    void SetPimageWaterMark(const fw::PicturePtr& picture) override {
        kept = picture;
        ++keptCount;
    }

private:
    std::mutex placing_;
};

// Records every photo handed to it.
class RecordingSender : public ModulePrepPhoto::PhotoSender {
public:
    struct Call {
        fw::FolderItemPtr highResolution, webPhoto, thumbnail;
        QStringList texts;
        QString highResolutionSum;
    };
    std::vector<Call> calls;
    void SendPhoto(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                   const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                   const QString& comment, const QString& author, const QString& date,
                   const fw::FileSum& highResolutionSum) override {
        calls.push_back({highResolution,
                         webPhoto,
                         thumbnail,
                         {name, tagIds, comment, author, date},
                         highResolutionSum.md5});
    }
};
