#pragma once
// The framework's collection: values of any kind added one after the other and read by
// position, counted from 1.
#include <QVariant>
#include <QVector>
#include <memory>

namespace fw {

class Collection {
public:
    int Count() const { return int(items_.size()); }
    void Add(const QVariant& value) { items_.push_back(value); }
    // The value at a position from 1 to Count(); an invalid QVariant anywhere else.
    QVariant Item(int index) const {
        return index >= 1 && index <= Count() ? items_.at(index - 1) : QVariant();
    }

private:
    QVector<QVariant> items_;
};

using CollectionPtr = std::shared_ptr<Collection>;

} // namespace fw
