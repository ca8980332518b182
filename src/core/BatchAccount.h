#pragma once
// What a photo batch did with each photo it was asked to send, and the message that ends
// it. A photo is sent when every item it needed went; a photo that never got an item (it
// could not be prepared) or whose batch was cut before its items went is not sent. Used
// on the window's thread only.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class BatchAccount {
public:
    // A photo of the batch, under the name the last message gives it; the result stands
    // for it in Needs.
    int Photo(const QString& name);
    // The photo needs `item` (a remote path, for instance) to be sent.
    void Needs(int photo, const QString& item);
    // One of the items of that key went (the first photo still waiting for it). True when
    // that was the photo's last item.
    bool Sent(const QString& item);

    int Count() const { return int(myPhotos.size()); }
    // The photos every item of which went.
    int SentCount() const { return mySent; }
    // The photos not sent, in the batch's order.
    QStringList NotSent() const;
    // The batch's last message: "Photos non transférées :" and their names; empty when
    // every photo went.
    QString ClosingMessage() const;
    // The same message for any list of photos not sent; a long list is cut.
    static QString NotSentMessage(const QStringList& names);

private:
    struct Record {
        QString name;
        int needed = 0, sent = 0;
    };
    std::vector<Record> myPhotos;
    QHash<QString, QList<int>> myWaiting; // item -> photos still waiting for it
    int mySent = 0;
};
