#pragma once
// The whole program in the test's process, as its start makes it: an empty home under a
// temporary root, the update check answered by a local server, and every message box
// noted; the site manager first, from which the test validates a site.
#include "app/VemarixProgram.h"
#include "framework/base/Testing.h"
#include "mainwindow/Wimage.h"
#include "sites/WGestionnaireSite.h"
#include "support/TempRoot.h"
#include "support/UpdateServer.h"

#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::testing::SetMessageHandler([this](const QString& t) { messages << t; });
    }
    void TearDown() override { fw::testing::SetMessageHandler(nullptr); }
    TempRoot root;
    QStringList messages;
    VemarixProgram program; // what App() gives while the test runs
    UpdateServer updates{UpdateServer::NoNewVersion()};
};

// Runs `then` once `ready` holds, asking at the turns of the event loop without waiting in
// it, so that whatever runs meanwhile (a batch taking its photos) goes on; never once
// `limitMs` have passed.
inline void whenever(const std::function<bool()>& ready, const std::function<void()>& then,
                     int limitMs = 20000) {
    auto* poll = new QTimer;
    auto* limit = new QTimer;
    const auto stop = [poll, limit] {
        poll->stop();
        poll->deleteLater();
        limit->deleteLater();
    };
    QObject::connect(poll, &QTimer::timeout, [ready, then, stop] {
        if (!ready()) return;
        stop();
        then();
    });
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, stop);
    poll->start(0);
    limit->start(limitMs);
}

// Runs `then` once the site manager shows: its open event lets the event loop turn while
// it checks for a new version, so the first turns of the loop may come before.
inline void whenTheSiteManagerShows(const std::function<void()>& then) {
    whenever(
        [] {
            auto w = WGestionnaireSite::Existing();
            return w && w->Visible();
        },
        then);
}

// Picks the site at `row` in the site manager shown and validates it: the main window
// that opens for it, or nil.
inline std::shared_ptr<Wimage> validateSite(int row) {
    auto sites = WGestionnaireSite::Existing();
    if (!sites) return nullptr;
    sites->lb->SetListIndex(row);
    sites->BtnValid->Push();
    return Wimage::Existing();
}
