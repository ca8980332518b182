#pragma once
// The mounted volumes, counted from 0, each as its root folder named after the volume.
// The list comes from a source that tests replace with a fixed one.
#include "framework/base/FolderItem.h"

#include <memory>
#include <vector>

namespace fw {

class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    // The root folders of the volumes, in the system's order, each named by its label or
    // the last component of its path.
    virtual std::vector<FolderItemPtr> Mounted() const = 0;
};

// A source that always gives the same volumes.
class FixedVolumes : public VolumeSource {
public:
    explicit FixedVolumes(std::vector<FolderItemPtr> volumes) : volumes_(std::move(volumes)) {}
    std::vector<FolderItemPtr> Mounted() const override { return volumes_; }

private:
    std::vector<FolderItemPtr> volumes_;
};

int VolumeCount();
FolderItemPtr Volume(int index); // nil outside 0 .. VolumeCount() - 1

// Nil goes back to the system's volumes: those that are valid, ready and not pseudo file
// systems (proc, sysfs, tmpfs...).
void SetVolumeSource(std::shared_ptr<VolumeSource> source);

} // namespace fw
