/*
 * Keeps a tally of photos against the items each must have sent. Photo gives an index, Needs
 * queues that index under an item key, and Sent takes it off again.
 */
#include "core/BatchAccount.h"

#include "core/App.h"

int BatchAccount::Photo(const QString& name) {
    myPhotos.push_back({name});
    return int(myPhotos.size()) - 1;
}

void BatchAccount::Needs(int photo, const QString& item) {
    if (photo < 0 || photo >= Count()) return;
    ++myPhotos[size_t(photo)].needed;
    myWaiting[item].append(photo);
}

bool BatchAccount::Sent(const QString& item) {
    auto waiting = myWaiting.find(item);
    if (waiting == myWaiting.end() || waiting->isEmpty()) return false;
    // Photos sharing a key are served in the order Needs queued them, one per call.
    Record& photo = myPhotos[size_t(waiting->takeFirst())];
    // With two items needed, the first call gives 1 of 2 and false, the second 2 of 2 and true.
    if (++photo.sent != photo.needed) return false;
    ++mySent;
    return true;
}

QStringList BatchAccount::NotSent() const {
    QStringList names;
    for (const Record& photo : myPhotos)
        if (photo.needed == 0 || photo.sent < photo.needed) names << photo.name;
    return names;
}

QString BatchAccount::ClosingMessage() const {
    const QStringList notSent = NotSent();
    return notSent.isEmpty() ? QString() : NotSentMessage(notSent);
}

QString BatchAccount::NotSentMessage(const QStringList& names) {
    constexpr int kNamed = 30;
    QString list = QStringList(names.mid(0, kNamed)).join(QStringLiteral(", "));
    if (names.size() > kNamed) list += QStringLiteral(", … (%1)").arg(names.size());
    return App().Dico("KSendPartial", "Photos non transférées :") + " " + list;
}
