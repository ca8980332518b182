#pragma once
// The framework's dictionary: keys compared ignoring letter case, entries kept in
// insertion order (a replaced key keeps its place), values of any kind.
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace fw {

class Dictionary {
public:
    int Count() const { return int(entries_.size()); }
    bool HasKey(const QString& key) const;
    // The value of a key; an absent key gives an invalid QVariant.
    QVariant Value(const QString& key) const;
    QVariant Lookup(const QString& key, const QVariant& defaultValue) const;
    void SetValue(const QString& key, const QVariant& value);
    void Remove(const QString& key);
    void Clear();
    // Entries by position, 0 to Count() - 1, in insertion order.
    QString Key(int index) const { return entries_.at(index).first; }
    QVariant ValueAt(int index) const { return entries_.at(index).second; }

private:
    static QString fold(const QString& key) { return key.toCaseFolded(); }
    QVector<std::pair<QString, QVariant>> entries_;
    QHash<QString, int> index_;
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

} // namespace fw
