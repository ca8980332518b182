// The image upload against the peer: chunks, registration, the exist/setInfo path and
// every failure a photo can meet.
#include "GalleryFixture.h"
#include "UploadDoubles.h"

namespace {

// Sum expected for the thumbnail, compared both with the thumbnail_sum sent at registration and
// with the gallery's own sums.
const QString kEmptySum = "d41d8cd98f00b204e9800998ecf8427e";

// Drives client.SendImage with a fake set of choices and a fake progress window in place of the
// real ones. A test changes choices or swaps high, web or thumb, calls send(), then reads what the
// peer received and what the user was told.
class Upload : public GalleryTest {
protected:
    std::shared_ptr<FakeChoices> choices = std::make_shared<FakeChoices>();
    std::shared_ptr<FakeProgress> progress = std::make_shared<FakeProgress>();
    // Sizes picked for the chunk limits. In base64, 300001 bytes become 100001 groups of 4, so
    // 400004 characters, and 150001 bytes become 200004. Cut every 200000 characters, each leaves
    // a last chunk of just 4.
    QByteArray highBytes = patternBytes(300001, 1), webBytes = patternBytes(150001, 2);
    // The three copies of one photo. SendImage takes them as they stand at the call, so a test can
    // replace one between two sends.
    fw::FolderItemPtr high, web, thumb;

    void SetUp() override {
        GalleryTest::SetUp();
        client.PChoices = choices;
        client.PProgress = progress;
        login();
        high = item("ORG_IMG_0042.JPG", highBytes);
        web = item("IMG_0042.JPG", webBytes);
        thumb = item("TN-IMG_0042.JPG", "");
    }
    fw::FolderItemPtr item(const QString& name, const QByteArray& bytes) {
        return fw::FolderItem::FromPath(temp.write("VemarixPicts/" + name, bytes));
    }
    // Sends the photo after dropping the requests and messages of earlier calls, so that what a
    // test checks next comes from this call alone. The errors list is not cleared here.
    CURL::Outcome send(const QString& name = "IMG_0042.JPG", const QString& tagIds = {},
                       const QString& comment = {}, const QString& author = {}, const QString& date = {}) {
        peer->forgetRecords();
        messages.clear();
        return client.SendImage(high, web, thumb, name, tagIds, comment, author, date);
    }
    // The chunks sent, as "type position length".
    QStringList chunks() {
        QStringList sent;
        // Requests are read in the order they arrived, so the list also proves the order of kinds
        // and positions. The length is that of the encoded text, not of the file's bytes.
        for (const QJsonObject& r : requests("pwg.images.addChunk")) {
            EXPECT_EQ(field(r, "original_sum"), md5Hex(highBytes)) << "every chunk carries the photo's sum";
            sent << field(r, "type") + " " + field(r, "position") + " " +
                        QString::number(field(r, "data").size());
        }
        return sent;
    }
};

} // namespace

TEST_F(Upload, ANewPhotoGoesInChunksAndIsRegisteredWithItsSums) {
    choices->highResolution = true;
    choices->categories = "12;7";
    // The name carries blanks at both ends to show that they are trimmed before registration.
    send("  Au bord du lac  ", "4,9", "Un soir", "Moi", "2009-12-25");

    // The look-up comes before any chunk, because its answer decides between a full upload and a
    // mere update. The photo is identified by the sum of its high-resolution copy.
    EXPECT_EQ(peer->methods().first(), "pwg.images.exist");
    EXPECT_EQ(field(requests("pwg.images.exist").value(0), "md5sum_list"), md5Hex(highBytes));
    // The web copy's 200004 characters make 200000 + 4, and the high copy's 400004 make 200000 +
    // 200000 + 4. Positions start again at 1 for each kind, and the web copy goes first.
    EXPECT_EQ(chunks(),
              (QStringList{"file 1 200000", "file 2 4", "high 1 200000", "high 2 200000", "high 3 4"}));
    const QJsonObject add = requests("pwg.images.add").value(0);
    // The whole list is compared, so an extra, missing or reordered field fails. high_sum is there
    // because the high-resolution copy was sent, and the tag, comment, author and date fields
    // because the call gave them.
    EXPECT_EQ(fieldNames(add),
              (QStringList{"method", "original_sum", "file_sum", "thumbnail_sum", "high_sum", "tag_ids",
                           "comment", "author", "date_creation", "categories", "name", "original_filename"}));
    EXPECT_EQ(field(add, "original_sum"), md5Hex(highBytes));
    EXPECT_EQ(field(add, "file_sum"), md5Hex(webBytes));
    EXPECT_EQ(field(add, "thumbnail_sum"), kEmptySum);
    EXPECT_EQ(field(add, "high_sum"), md5Hex(highBytes));
    EXPECT_EQ(field(add, "categories"), "12;7");
    EXPECT_EQ(field(add, "name"), "Au bord du lac");
    // The name of the web copy's file, independent of the title typed by the user.
    EXPECT_EQ(field(add, "original_filename"), "IMG_0042.JPG");
    EXPECT_EQ(peer->methods().last(), "pwg.images.add");

    // What the gallery joined and decoded matches the files and the sums sent for them.
    const QJsonObject image = peer->images().at(0).toObject();
    // chunk_md5 holds the sums the peer worked out from the content, sums those the client
    // announced.
    const QJsonObject joined = image["chunk_md5"].toObject(), sums = image["sums"].toObject();
    EXPECT_EQ(joined["file"].toString(), md5Hex(webBytes));
    EXPECT_EQ(joined["thumb"].toString(), kEmptySum);
    EXPECT_EQ(joined["high"].toString(), md5Hex(highBytes));
    for (const char* kind : {"file", "thumb", "high"})
        EXPECT_EQ(sums[kind].toString(), joined[kind].toString()) << kind;
    // With a high-resolution copy sent, that is the one the gallery keeps. The next test shows the
    // web copy kept when there is none.
    EXPECT_EQ(image["kept_md5"].toString(), md5Hex(highBytes));
    EXPECT_EQ(image["comment"].toString(), "Un soir");
    EXPECT_EQ(image["date_creation"].toString(), "2009-12-25");

    // One progress window per chunk, labelled with it, and none left open.
    QStringList labels;
    // A label is the photo's sum, the kind, the position and ".block", in the order the chunks
    // left.
    for (const char* chunk : {"file-1", "file-2", "high-1", "high-2", "high-3"})
        labels << md5Hex(highBytes) + "-" + QString(chunk) + ".block";
    EXPECT_EQ(progress->opened, labels);
    EXPECT_FALSE(progress->open);
    EXPECT_EQ(progress->bar, 100);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Upload, WithoutTheHighResolutionCopyOnlyWhatIsGivenIsSent) {
    // 150000 bytes encode to exactly 50000 x 4 = 200000 characters, the limit itself. A cut that
    // was off by one would add an empty second chunk.
    webBytes = patternBytes(150000, 3);
    web = item("photo.jpg", webBytes);
    choices->categories = "5";
    EXPECT_EQ(send(" Mon  nom "), CURL::Outcome::Sent);

    EXPECT_EQ(chunks(), QStringList{"file 1 200000"}) << "exactly 200000 characters make one chunk";
    const QJsonObject add = requests("pwg.images.add").value(0);
    // high_sum is absent since no high copy goes, and the empty tags, comment, author and date are
    // left out rather than sent blank.
    EXPECT_EQ(fieldNames(add), (QStringList{"method", "original_sum", "file_sum", "thumbnail_sum",
                                            "categories", "name", "original_filename"}));
    EXPECT_EQ(field(add, "original_sum"), md5Hex(highBytes))
        << "the photo is still known by its high-resolution copy";
    EXPECT_EQ(field(add, "categories"), "5");
    // Trimming touches the ends alone: the two blanks inside the name survive.
    EXPECT_EQ(field(add, "name"), "Mon  nom");
    EXPECT_EQ(field(add, "original_filename"), "photo.jpg");
    EXPECT_EQ(peer->images().at(0).toObject()["kept_md5"].toString(), md5Hex(webBytes));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Upload, APhotoTheGalleryHoldsGetsItsCategoriesTagsAndCommentOnly) {
    const int tag = peer->addTag("Lac"), other = peer->addTag("Soir");
    // The photo is planted under the high copy's sum, the one the look-up asks for. Its album, tag
    // and comment differ from those sent below, so merging can be told from replacing.
    const int id = peer->addImage(
        md5Hex(highBytes), {{"comment", "Ancien"}, {"categories", QJsonArray{3}}, {"tags", QJsonArray{tag}}});
    choices->highResolution = true;
    choices->categories = "5";
    send("Autre nom", QString::number(other), "Nouveau", "Quelqu'un", "2020-01-01");

    // No chunk and no registration, even with the high-resolution choice on.
    EXPECT_EQ(peer->methods(), (QStringList{"pwg.images.exist", "pwg.images.setInfo"}));
    const QJsonObject setInfo = requests("pwg.images.setInfo").value(0);
    // The name, author and date given to send() have no field here, so those of the gallery are
    // not touched.
    EXPECT_EQ(fieldNames(setInfo),
              (QStringList{"method", "image_id", "categories", "comment", "tag_ids", "single_value_mode"}));
    EXPECT_EQ(field(setInfo, "image_id"), QString::number(id));
    const QJsonObject image = peer->images().at(0).toObject();
    // Albums and tags are added to those already there, 3 then 5, while the comment takes the
    // place of the old one.
    EXPECT_EQ(image["categories"].toArray(), (QJsonArray{3, 5}));
    EXPECT_EQ(image["tags"].toArray(), (QJsonArray{tag, other}));
    EXPECT_EQ(image["comment"].toString(), "Nouveau");
    EXPECT_TRUE(progress->opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // Without a comment none is sent to replace the gallery's.
    send();
    // With neither tags nor comment given, tag_ids and single_value_mode are both gone from the
    // request.
    const QJsonObject bare = requests("pwg.images.setInfo").value(0);
    EXPECT_EQ(fieldNames(bare), (QStringList{"method", "image_id", "categories", "comment"}));
    EXPECT_EQ(peer->images().at(0).toObject()["comment"].toString(), "Nouveau");

    // Outside a batch, with no album, nothing is sent: the list is not read for it.
    choices->categories.clear();
    // A row is selected on purpose: the upload must still refuse, since it goes by the categories
    // it was given and not by the selection.
    choices->rows = {{"5", true}};
    EXPECT_EQ(send(), CURL::Outcome::Failed);
    EXPECT_EQ(messages, QStringList{"Sélectionnez au moins une catégorie"});
    // The refusal comes before the look-up, so the gallery sees no request.
    EXPECT_TRUE(peer->methods().isEmpty());
}

// FindListIDSelected joins the selected rows' ids with ";". From rows 0, 12, 3 and 7 with 12 and 7
// selected it gives "12;7". An id that is not a positive number is skipped, as "abc" and "-4" are
// in the fourth case, and no usable row gives an empty text.
TEST_F(Upload, TheCategoriesSelectedInTheListAreTheRealOnesInRowOrder) {
    using Rows = QList<std::pair<QString, bool>>;
    const struct {
        Rows rows;
        QString ids;
    } cases[] = {
        {{{"0", false}, {"12", true}, {"3", false}, {"7", true}}, "12;7"},
        {{{"0", true}, {"5", true}}, "5"}, // the root row is no album
        {{{"0", true}}, ""},
        {{{"abc", true}, {"-4", true}, {"9", true}}, "9"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        choices->rows = c.rows;
        EXPECT_EQ(client.FindListIDSelected(), c.ids) << c.ids.toStdString();
    }
}

TEST_F(Upload, EveryFailureIsReportedOnceAndThePhotoEndsThere) {
    // One failure: arrange sets it up, messages are the exact texts the user gets, and methods the
    // exact requests made up to the point where the photo stops.
    struct Case {
        QString what;
        std::function<void()> arrange;
        QStringList messages;
        QStringList methods;
    };
    const QString exist = "pwg.images.exist", chunk = "pwg.images.addChunk", add = "pwg.images.add";
    // The request lists show when each file is read. A missing high copy stops everything before
    // the look-up, which needs its sum. A missing thumbnail is noticed after the web copy's two
    // chunks, and so before registration.
    const QList<Case> cases = {
        {"no high-resolution copy",
         [this] { high = fw::FolderItem::FromPath(temp.path() + "/absent.jpg"); },
         {"Lecture impossible du fichier <high>"},
         {}},
        {"no thumbnail",
         [this] { thumb = fw::FolderItem::FromPath(temp.path() + "/nothing.jpg"); },
         {"Lecture impossible du fichier <thumb>"},
         {exist, chunk, chunk}},
        {"a refused chunk: the photo is not registered",
         [&] {
             // With the high copy on, chunks go file 1, file 2, high 1, high 2. The refusal falls
             // on the fourth, so high 3 is never sent.
             choices->highResolution = true;
             peer->misbehave("refuse", chunk, 1,
                             {{"fields", QJsonObject{{"type", "high"}, {"position", "2"}}}});
         },
         {"Erreur de transmission : 1002  IMG_0042.JPG Invalid parameters"},
         {exist, chunk, chunk, chunk, chunk}},
        {"a reply that is no reply",
         [&] { peer->misbehave("no-brace", chunk); },
         {"Erreur de transmission : HTTP 200  IMG_0042.JPG"},
         {exist, chunk}},
        {"a failed look-up, then a photo the gallery holds",
         [&] {
             // The gallery holds the photo but the look-up's reply is unreadable. The client
             // reports that, carries on as for a new photo, and the registration is then refused
             // as a duplicate: two failures, hence two messages.
             peer->addImage(md5Hex(highBytes));
             peer->misbehave("no-brace", exist);
         },
         {"Erreur de lecture fonction image existe : HTTP 200",
          "Erreur : 500  IMG_0042.JPG [ws_images_add] file already exists"},
         {exist, chunk, chunk, add}},
        {"a registration answered with an error status and no error",
         [&] { peer->misbehave("error-status", add); },
         {"Erreur : HTTP 500  IMG_0042.JPG"},
         {exist, chunk, chunk, add}},
        {"a failed update",
         [&] {
             // The photo must be known to the gallery for the client to take the update path
             // instead of sending chunks.
             peer->addImage(md5Hex(highBytes));
             peer->misbehave("cut", "pwg.images.setInfo");
         },
         {"Erreur de mise à jour Informations image : HTTP 200  IMG_0042.JPG"},
         {exist, "pwg.images.setInfo"}},
    };
    // Some cases replace high or thumb by a file that does not exist, so the good ones are put
    // back before each case.
    const fw::FolderItemPtr goodHigh = high, goodThumb = thumb;
    for (const Case& c : cases) {
        high = goodHigh;
        thumb = goodThumb;
        choices->highResolution = false;
        choices->categories = "5";
        // Clearing must come before arrange, which plants the photos and misbehaviours that send()
        // is to meet.
        peer->forget();
        c.arrange();
        EXPECT_EQ(send(), CURL::Outcome::Failed) << c.what.toStdString();
        QStringList expected = c.messages;
        // The table is built before any arrange runs, so it cannot name the paths. The
        // placeholders are filled in now, when high and thumb are the items this case really used.
        expected.replaceInStrings("<high>", high->NativePath())
            .replaceInStrings("<thumb>", thumb->NativePath());
        EXPECT_EQ(messages, expected) << c.what.toStdString();
        EXPECT_EQ(peer->methods(), c.methods) << c.what.toStdString();
        EXPECT_TRUE(errors.isEmpty());
        // Where the last request was a chunk, the registration was never reached, so the gallery
        // must hold no photo at all.
        if (c.methods.endsWith(chunk)) {
            EXPECT_TRUE(peer->images().isEmpty()) << c.what.toStdString();
        }
    }
}

TEST_F(Upload, AConnectionDroppedOnAChunkLeavesThePhotoUnregisteredWithOneMessage) {
    choices->categories = "5";
    // libcurl sends a request again once when a connection it reused closes without a
    // reply: the peer closes twice.
    peer->misbehave("close", "pwg.images.addChunk", 2, {{"fields", QJsonObject{{"position", "2"}}}});
    // The web copy has a second chunk thanks to its 4 extra characters, which is what the fault at
    // position 2 needs.
    EXPECT_EQ(send(), CURL::Outcome::Failed);
    // 52 is libcurl's code for a server that closed without replying.
    EXPECT_EQ(messages, QStringList{"Erreur de transmission : Erreur de Réception N°:52  IMG_0042.JPG"});
    EXPECT_TRUE(errors.isEmpty()) << "the photo's message says it all";
    EXPECT_FALSE(peer->methods().contains("pwg.images.add"));
    EXPECT_TRUE(peer->images().isEmpty());

    // Sent again, the photo arrives whole: it was never registered half.
    EXPECT_EQ(send(), CURL::Outcome::Sent);
    EXPECT_EQ(peer->images().at(0).toObject()["kept_md5"].toString(), md5Hex(webBytes));
}

TEST_F(Upload, AnExpiredSessionIsOpenedAgainOnceAndTheRequestRepeated) {
    choices->categories = "5";
    // The client still believes it is logged in, so it finds out through the refusal of its first
    // request.
    peer->expireSessions();
    EXPECT_EQ(send(), CURL::Outcome::Sent);
    // The refused look-up is followed by one login and the same look-up again, after which the
    // upload goes on as usual.
    EXPECT_EQ(peer->methods().mid(0, 3),
              (QStringList{"pwg.images.exist", "pwg.session.login", "pwg.images.exist"}));
    EXPECT_EQ(peer->methods().count("pwg.session.login"), 1);
    EXPECT_EQ(peer->images().size(), 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());

    // A session that cannot be opened again loses the photo without a message: the
    // batch stops and says so once.
    peer->forget();
    peer->expireSessions();
    peer->misbehave("refuse", "pwg.session.login");
    EXPECT_EQ(send(), CURL::Outcome::SessionLost);
    // The look-up is not repeated after the failed login, and no second login is tried.
    EXPECT_EQ(peer->methods(), (QStringList{"pwg.images.exist", "pwg.session.login"}));
    EXPECT_TRUE(client.SessionLost());
    EXPECT_FALSE(client.HttpLog());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    client.Logout();
    // Still the two requests from before: Logout sends nothing once the session is lost.
    EXPECT_EQ(peer->methods().size(), 2) << "logged out already";
}

TEST_F(Upload, AServerTextShownIsCut) {
    choices->categories = "5";
    // The peer's error text is a million characters long, far more than a message window can show.
    peer->misbehave("long-message", "pwg.images.add", 1, {{"size", 1000000}});
    EXPECT_EQ(send(), CURL::Outcome::Failed);
    // The checks below index messages[0], so the test must stop here if there is none.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Erreur : 1002  IMG_0042.JPG xxx"));
    // The limit holds for the whole message, prefix and file name included, and the ellipsis marks
    // the cut.
    EXPECT_LT(messages[0].size(), 400);
    EXPECT_TRUE(messages[0].endsWith("…"));
}

TEST_F(Upload, AGalleryGoneAtAnyRequestOfAPhotoEndsItAsUnreachableWithOneErrorWindow) {
    // held leads the client to the update request and expired to the login, two requests an
    // ordinary upload would not make. fields narrows the fault to one chunk: file 2, after file 1
    // was accepted.
    struct Case {
        QString method; // the request at which the gallery goes down
        QJsonObject fields;
        bool held; // the gallery holds the photo already
        bool expired;
    };
    const QList<Case> cases = {
        {"pwg.images.exist", {}, false, false},
        {"pwg.images.addChunk", {{"type", "file"}, {"position", "2"}}, false, false},
        {"pwg.images.add", {}, false, false},
        {"pwg.images.setInfo", {}, true, false},
        // Not the login's fault: the session is not reported lost.
        {"pwg.session.login", {}, false, true},
    };
    choices->categories = "5";
    for (const Case& c : cases) {
        // The previous case took its peer down, so each one starts a new peer, points the program
        // to its address and logs in there.
        peer = GalleryPeer::Start();
        ASSERT_TRUE(peer);
        App().PPbase_BaseUrl = peer->url();
        login();
        // send() does not clear errors, so the window recorded in the previous case would be
        // counted again.
        errors.clear();
        if (c.held) peer->addImage(md5Hex(highBytes));
        if (c.expired) peer->expireSessions();
        peer->misbehave("down", c.method, 1, {{"fields", c.fields}});
        EXPECT_EQ(send(), CURL::Outcome::Unreachable) << c.method.toStdString();
        ASSERT_EQ(errors.size(), 1) << c.method.toStdString();
        EXPECT_TRUE(errors[0].startsWith("Module HTTP / Erreur de Réception N°:")) << errors[0].toStdString();
        EXPECT_TRUE(messages.isEmpty()) << c.method.toStdString();
        EXPECT_EQ(peer->methods().last(), c.method) << "nothing is tried after it";
        // A photo held before stays, and none is added, not even when the gallery goes down during
        // the registration.
        EXPECT_EQ(peer->images().size(), c.held ? 1 : 0) << c.method.toStdString();
    }
}
