// The gallery tags page: the gallery's tags, each with a check box that the upload window
// reads, and the creation of new tags, through the window's own web-service client. The
// names come out of the JSON reader with their escapes already decoded.
#include "core/App.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "framework/base/UnsupportedFormatException.h"
#include "gallery/CURL.h"
#include "gallery/JSON.h"
#include "gallery/JSON_Access.h"
#include "mainwindow/Wimage.h"

namespace {
enum TagColumns { ColumnName = 0, ColumnId = 1, ColumnUrlName = 2 };

// A member's value as text; empty when the tag has no such member.
QString optionalText(const fw::DictionaryPtr& tag, const QString& key) {
    return tag->HasKey(key) ? JSON::text(tag->Value(key)) : QString();
}

// On an FTP site there is no gallery to ask: a request would send the FTP login to the
// host's web-service address. A request while another of the client waits is dropped.
bool clientReady(const CURL& client) {
    return App().PPBase_TypeSite != 1 && !client.Busy();
}

// Logs in with the chosen site's user the first time the client is needed.
bool loggedIn(CURL& client) {
    if (!client.HttpLog()) client.Login(App().PPBase_User, App().PPBase_Password);
    return client.HttpLog();
}
} // namespace

void Wimage::ListboxTag_Open() {
    ListboxTag->SetColumnType(ColumnName, fw::ListBox::TypeCheckBox);
}

bool Wimage::ListboxTag_CellBackgroundPaint(fw::Graphics& g, int row, int column) {
    Q_UNUSED(column);
    g.ForeColor = QColor(214, 221, 229);
    g.FillRect(0, 0, g.Width(), g.Height());
    if (row >= 0 && row < ListboxTag->ListCount() && ListboxTag->Selected(row)) SelectGradient(g);
    return true;
}

void Wimage::BtnAppliquer_Action() {
    Do_AddTag();
}

void Wimage::Do_GetTags() {
    if (!clientReady(*MyHTTPsock1) || !loggedIn(*MyHTTPsock1)) return;
    Do_ListCreatTag(MyHTTPsock1->GetTags());
}

void Wimage::Do_ListCreatTag(const QString& reply) {
    if (reply.isEmpty()) return;
    fw::CollectionPtr tags;
    try {
        const fw::DictionaryPtr result =
            JSON::object(JSON::member(JSON::parse(reply), QStringLiteral("result")));
        tags = JSON::array(JSON::member(result, QStringLiteral("tags")));
    } catch (const fw::UnsupportedFormatException&) {
        return; // not the shape of a tag list: nothing to show
    }
    for (int i = 1; i <= tags->Count(); ++i) {
        fw::backgroundTask();
        QString id, name, urlName;
        try {
            const fw::DictionaryPtr tag = JSON::object(tags->Item(i));
            if (!tag->HasKey(QStringLiteral("id"))) continue;
            id = JSON::text(tag->Value(QStringLiteral("id")));
            name = optionalText(tag, QStringLiteral("name"));
            urlName = optionalText(tag, QStringLiteral("url_name"));
        } catch (const fw::UnsupportedFormatException&) {
            continue; // an element that is not a tag, or a tag whose values are not texts
        }
        ListboxTag->AddRow(name);
        ListboxTag->SetCell(ListboxTag->LastIndex(), ColumnId, id);
        ListboxTag->SetCell(ListboxTag->LastIndex(), ColumnUrlName, urlName);
    }
}

void Wimage::Do_AddTag() {
    if (!clientReady(*MyHTTPsock1)) return;
    if (!loggedIn(*MyHTTPsock1)) {
        fw::MsgBox(App().Dico(QStringLiteral("KErrConnectServer"),
                              QStringLiteral("Erreur de connexion au serveur")));
        return;
    }
    const QString name = fw::Trim(ChNewTag->Text());
    const int id = MyHTTPsock1->SendTags(name);
    if (id > 0) {
        // A tag the gallery held already (its name typed in another case or without its
        // accents) is shown by its own row rather than by a second one.
        int row = ListboxTag->ListCount() - 1;
        while (row >= 0 && ListboxTag->Cell(row, ColumnId) != QString::number(id))
            --row;
        if (row >= 0) {
            ListboxTag->SetListIndex(row);
        } else {
            ListboxTag->AddRow(name);
            ListboxTag->SetCell(ListboxTag->LastIndex(), ColumnId, QString::number(id));
        }
    }
    ChNewTag->SetText(QString());
}
