/*
 * Pairs a vector holding the entries in order with a hash from folded key to position in that
 * vector; every change must keep the two in step.
 */
#include "framework/base/Dictionary.h"

namespace fw {

bool Dictionary::HasKey(const QString& key) const { return index_.contains(fold(key)); }

QVariant Dictionary::Value(const QString& key) const { return Lookup(key, QVariant()); }

QVariant Dictionary::Lookup(const QString& key, const QVariant& defaultValue) const {
    auto it = index_.constFind(fold(key));
    return it == index_.constEnd() ? defaultValue : entries_.at(*it).second;
}

void Dictionary::SetValue(const QString& key, const QVariant& value) {
    const QString k = fold(key);
    auto it = index_.constFind(k);
    if (it != index_.constEnd()) {
        // The first spelling of the key stays: after "Name", setting "NAME" changes only the
        // value.
        entries_[*it].second = value;
        return;
    }
    index_.insert(k, int(entries_.size()));
    entries_.push_back({key, value});
}

void Dictionary::Remove(const QString& key) {
    auto it = index_.find(fold(key));
    if (it == index_.end()) return;
    int at = *it;
    index_.erase(it);
    entries_.remove(at);
    // Later entries have moved down one: with position 1 removed, 2 becomes 1.
    for (auto& i : index_)
        if (i > at) --i;
}

void Dictionary::Clear() {
    entries_.clear();
    index_.clear();
}

} // namespace fw
