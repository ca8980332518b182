#pragma once
// A web-service client against a gallery peer started for the test, with every message
// box and error window it shows collected instead of shown.
#include "core/App.h"
#include "core/ErrorWin.h"
#include "framework/Label.h"
#include "framework/Modal.h"
#include "framework/base/Testing.h"
#include "gallery/CURL.h"
#include "peers/GalleryPeer.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class GalleryTest : public testing::Test {
protected:
    TempRoot temp;
    std::unique_ptr<GalleryPeer> peer = GalleryPeer::Start();
    CURL client;
    QStringList messages; // message boxes, in order
    QStringList errors;   // error windows as "title / message"

    void SetUp() override {
        ASSERT_TRUE(peer);
        App().PPbase_BaseUrl = peer->url();
        App().DicoLang = std::make_shared<fw::Dictionary>();
        fw::testing::SetMessageHandler([this](const QString& text) { messages << text; });
        fw::testing::SetModalHandler([this](fw::testing::ModalInfo& info) {
            auto window = ErrorWin::Existing();
            if (info.Kind != "window" || !window) return;
            errors << window->control<fw::Label>("TitleField")->Text() + " / " +
                          window->MessageField->Text();
            window->Close();
        });
    }
    void TearDown() override {
        fw::testing::SetMessageHandler(nullptr);
        fw::testing::SetModalHandler(nullptr);
    }

    void login() {
        client.Login("admin", "secret");
        ASSERT_TRUE(client.HttpLog());
    }
    // The recorded requests of one method, in order.
    QList<QJsonObject> requests(const QString& method) {
        QList<QJsonObject> found;
        for (const QJsonValue& r : peer->records())
            if (r.toObject()["method"].toString() == method) found << r.toObject();
        return found;
    }
};
