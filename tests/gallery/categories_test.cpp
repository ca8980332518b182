// Category and tag requests against the peer's real state.
#include "GalleryFixture.h"
#include "gallery/JSON.h"
#include "gallery/JSON_Access.h"
#include "plugins/JSONMBS.h"

TEST_F(GalleryTest, TheCategoryListArrivesEscapedAndReadsDecoded) {
    const int parent = peer->addCategory("Vacances/2024");
    const int child = peer->addCategory("Été", parent);
    login();
    const QString reply = client.GetCategories();
    EXPECT_TRUE(reply.contains(R"("name":"\u00c9t\u00e9")")) << reply.toStdString();
    EXPECT_TRUE(reply.contains(R"(Vacances\/2024)"));

    // As the upload window reads it, member by member.
    const QString result = reply.mid(reply.indexOf(":{") + 1).chopped(1);
    // Cutting just after the colon of the first ":{" and dropping the last character, the outer
    // closing brace, leaves only the object that is the value of "result".
    JSONMBS tree(result);
    // The steps go from the result object to its "categories" member, to the array, to the first
    // album, and then across to the second, which is the child.
    const JSONMBSPtr second = tree.ChildNode()->ChildNode()->ChildNode()->NextNode();
    ASSERT_TRUE(second);
    QStringList pairs;
    for (JSONMBSPtr pair = second->ChildNode(); pair; pair = pair->NextNode())
        pairs << pair->Text() + "=" + pair->ChildNode()->Text();
    // Only the first four members are compared. The uppercats value runs from the topmost album
    // down to the album itself, so it reads parent id, comma, child id.
    EXPECT_EQ(pairs.mid(0, 4), (QStringList{QString("id=%1").arg(child), "name=Été",
                                            "comment=", QString("uppercats=%1,%2").arg(parent).arg(child)}));
    // And as the program's reader does.
    const auto categories =
        JSON::array(JSON::member(JSON::object(JSON::member(JSON::parse(reply), "result")), "categories"));
    // Collection items count from 1, so Item(1) is the first album of the array.
    EXPECT_EQ(JSON::text(JSON::member(JSON::object(categories->Item(1)), "name")), "Vacances/2024");
    EXPECT_EQ(JSON::text(JSON::member(JSON::object(categories->Item(2)), "name")), "Été");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GalleryTest, ATagIsCreatedOrTheOneOfThatNameFound) {
    const int vacances = peer->addTag("Vacances");
    const int ete = peer->addTag("Été");
    // Added last, so it has the highest id and the tag created by the first case gets noel + 1.
    const int noel = peer->addTag("Été à Noël");
    struct Case {
        QString name;
        int id;
        QStringList methods;
    };
    // SendTags tries to create the tag first and asks for the list only when the gallery answers
    // that the name is taken; a new name needs one request.
    const QStringList addThenFind{"pwg.tags.add", "pwg.tags.getAdminList"};
    const QList<Case> cases = {
        {"Montagne", noel + 1, {"pwg.tags.add"}}, // a new one
        {"Vacances", vacances, addThenFind},
        {"VACANCES", vacances, addThenFind},
        {"été", ete, addThenFind},
        // The gallery compares names without accents: so does the look-up.
        {"Ete a Noel", noel, addThenFind},
        {"ÉTÉ À NOËL", noel, addThenFind},
    };
    login();
    for (const Case& c : cases) {
        // Clears the recorded requests, so that methods() below lists those of this case alone.
        peer->forget();
        const int id = client.SendTags(c.name);
        EXPECT_EQ(id, c.id) << c.name.toStdString();
        EXPECT_EQ(peer->methods(), c.methods) << c.name.toStdString();
    }
    // The records now hold only the last case. The name went out as typed, with its capitals and
    // accents, although the match ignores both.
    EXPECT_EQ(field(requests("pwg.tags.getAdminList").value(0), "name"), "ÉTÉ À NOËL");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(GalleryTest, TagLookUpsThatFindNothingOrFail) {
    peer->addTag("Vacances");
    login();
    // Finding nothing is an ordinary answer: 0 and no window. Only a reply that cannot be read, as
    // in the next step, opens the error window.
    EXPECT_EQ(client.FindIdTags("Mer"), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());

    peer->misbehave("no-brace", "pwg.tags.getAdminList");
    EXPECT_EQ(client.FindIdTags("Vacances"), 0);
    EXPECT_EQ(errors, QStringList{"Module HTTP / Erreur de Lecture des TAGS "});

    // A name the gallery says it holds but that no tag of its list matches: the creation
    // failed, and says so once; a failed look-up said so already.
    errors.clear();
    peer->misbehave("exists", "pwg.tags.add");
    EXPECT_EQ(client.SendTags("Mer"), 0);
    EXPECT_EQ(messages, QStringList{"Erreur de création du tag"});
    // Both misbehaviours are set anew because an earlier one is used up by the request it spoiled:
    // the look-up of the previous SendTags ran without an error although "no-brace" had been set
    // before it.
    peer->misbehave("exists", "pwg.tags.add");
    peer->misbehave("no-brace", "pwg.tags.getAdminList");
    EXPECT_EQ(client.SendTags("Mer"), 0);
    // The list was not cleared after the first SendTags, so a single entry still here means that
    // the second call added no message of its own.
    EXPECT_EQ(messages, QStringList{"Erreur de création du tag"});
    EXPECT_EQ(errors, QStringList{"Module HTTP / Erreur de Lecture des TAGS "});
}

TEST_F(GalleryTest, ACategoryIsCreatedUnderItsParent) {
    const int parent = peer->addCategory("Vacances");
    login();
    struct Case {
        QString parent;
        QStringList fields;
    };
    // An empty parent leaves the field out of the request, whereas "0" is sent like any other id.
    const QList<Case> cases = {
        {"0", {"method", "name", "parent"}},
        {"", {"method", "name"}},
        {QString::number(parent), {"method", "name", "parent"}},
    };
    for (const Case& c : cases) {
        peer->forget();
        messages.clear();
        const int id = client.SendCreatCat("Neige", c.parent);
        // Ids grow with each album added, so a new one must be above the parent's; this also rules
        // out the -1 of a failure.
        EXPECT_GT(id, parent) << c.parent.toStdString();
        const QJsonObject request = requests("pwg.categories.add").value(0);
        EXPECT_EQ(fieldNames(request), c.fields);
        EXPECT_EQ(field(request, "parent"), c.fields.size() == 3 ? c.parent : "<none>");
        EXPECT_EQ(messages, QStringList{"Virtual album added"}) << "the gallery's own text";
    }
    // SetUp installs a new dictionary, so the key had no entry in the loop above and the gallery's
    // text was shown. Once the key has a value, that value takes its place.
    App().DicoLang->SetValue("KMsgAddCatVirt", "Album créé");
    client.SendCreatCat("Soleil", "0");
    EXPECT_EQ(messages.last(), "Album créé");
}

TEST_F(GalleryTest, FailedCategoryAndTagRequestsSayWhatFailed) {
    struct Case {
        QString misbehaviour, method;
        std::function<QVariant(CURL&)> request;
        QVariant result;
        QString message;
        QStringList methods;
    };
    // Each kind of request has its own failure value: -1 for a new album, 0 for a tag, an empty
    // text for the list. QVariant lets one table hold them all. A cut reply to the tag creation
    // does not lead to a look-up, so its list of methods stops at pwg.tags.add.
    const QList<Case> cases = {
        {"",
         "",
         [](CURL& c) { return QVariant(c.SendCreatCat("Neige", "999")); },
         -1,
         "Erreur de création de la catégorie virtuelle",
         {"pwg.categories.add"}},
        {"cut",
         "pwg.categories.add",
         [](CURL& c) { return QVariant(c.SendCreatCat("Neige", "")); },
         -1,
         "Erreur de création de la catégorie virtuelle",
         {"pwg.categories.add"}},
        {"cut",
         "pwg.tags.add",
         [](CURL& c) { return QVariant(c.SendTags("Mer")); },
         0,
         "Erreur de création du tag",
         {"pwg.tags.add"}},
        {"no-brace",
         "pwg.categories.getAdminList",
         [](CURL& c) { return QVariant(c.GetCategories()); },
         "",
         "Erreur lecture Catégories sur le serveur",
         {"pwg.categories.getAdminList"}},
    };
    login();
    for (const Case& c : cases) {
        peer->forget();
        messages.clear();
        // The first case sets no misbehaviour: the gallery itself turns down the parent 999, which
        // does not exist.
        if (!c.misbehaviour.isEmpty()) peer->misbehave(c.misbehaviour, c.method);
        EXPECT_EQ(c.request(client), c.result) << c.message.toStdString();
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_EQ(peer->methods(), c.methods);
    }
    // Without a session the gallery refuses (401): the tag is not looked up either.
    client.Logout();
    messages.clear();
    peer->forget();
    EXPECT_EQ(client.SendTags("Mer"), 0);
    EXPECT_EQ(messages, QStringList{"Erreur de création du tag"});
    EXPECT_EQ(peer->methods(), QStringList{"pwg.tags.add"});
}
