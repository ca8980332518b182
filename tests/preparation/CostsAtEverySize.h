#pragma once
// What opening a photo holds and is charged at every size the program's roads ask of it, from
// what its header tells: whole, in the grid (fitted into 128 x 128, as a thumbnail is), and as
// the preview and the web photo take it by each size rule, at the smallest and the largest
// limits, framed by the narrowest and the widest frames, turned by a slant and by a quarter;
// with the batch's work on each and its marked copy. Whatever the header says, none of those
// sizes overflows on the way (the sanitizers stop on that) and none is below zero.
#include "preparation/ModulePrepPhoto_HighResolution.h"
#include "preparation/ModulePrepPhoto_Image.h"
#include "preparation/ModulePrepPhoto_Web.h"
#include "preparation/PreparationSettings.h"

#include "PrepDoubles.h"

#include <vector>

inline std::vector<qint64> costsAtEverySize(const fw::Picture::Probe& probe) {
    static const FakeOptions options[] = {
        sizeOptions("RadioLargHaut", "800", 15, 0), sizeOptions("RadioHauteur", "2147483647", 15, 30),
        sizeOptions("RadioLargeur", "8", 0, 90),    sizeOptions("RadioLargHaut", "1", 2147483647, 1),
        sizeOptions(nullptr, "", 0, 359),
    };
    static FakeWatermark source;
    static const ModulePrepPhoto::WatermarkCopy mark = [] {
        source.mark = fw::Picture::New(300, 40);
        return ModulePrepPhoto::WatermarkCopy(source);
    }();
    std::vector<qint64> costs;
    const QSize full = probe.size;
    const QSize grid =
        ModulePrepPhoto::MTaillePhoto(full.width(), full.height(), 128, true, false, false, true);
    for (const QSize& size : {QSize(), grid, QSize(1, 1), full.transposed()}) {
        costs.push_back(fw::Picture::OpenCost(probe, size));
        costs.push_back(fw::Picture::OpenCost(probe, size, true));
        costs.push_back(fw::Picture::DecodingCharge(probe, size).work);
    }
    for (const FakeOptions& o : options) {
        const QSize web = ModulePrepPhoto::WebSize(full, o);
        if (!full.isEmpty() && web.isEmpty()) costs.push_back(-1); // a photo's web size is a size
        costs.push_back(fw::Picture::OpenCost(probe, web, true));
        costs.push_back(fw::Picture::DecodingCharge(probe, web, true).work);
        costs.push_back(ModulePrepPhoto::WorkingSet(probe, o));
        costs.push_back(ModulePrepPhoto::MarkedCopyCost(probe, o, mark));
    }
    return costs;
}
