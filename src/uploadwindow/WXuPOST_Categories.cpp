// The category tree of the upload window: built from the gallery's category list when
// the window opens, and grown by the categories created in the window.
#include "core/App.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "framework/base/UnsupportedFormatException.h"
#include "gallery/CURL.h"
#include "gallery/JSON.h"
#include "gallery/JSON_Access.h"
#include "uploadwindow/WCreatCategorie.h"
#include "uploadwindow/WXuPOST.h"
#include "uploadwindow/WXuPOST_WorkScope.h"

#include <vector>

namespace {

// A member's text, empty when the category lacks it.
QString memberText(const fw::DictionaryPtr& category, const QString& key) {
    return category->HasKey(key) ? JSON::text(category->Value(key)) : QString();
}

AppleListboxRowPtr categoryRow(const QString& name, const QString& id) {
    auto row = std::make_shared<AppleListboxRow>(name, false, false, nullptr);
    row->Tag = id;
    return row;
}

// The categories of the reply's "result", nil when it holds none.
fw::CollectionPtr categoriesOf(const QString& reply) {
    try {
        const auto result = JSON::object(JSON::member(JSON::parse(reply), "result"));
        return JSON::array(JSON::member(result, "categories"));
    } catch (const fw::UnsupportedFormatException&) {
        return nullptr;
    }
}

void reportNoParent() {
    fw::MsgBox(App().Dico("KErrNoParentCat", "Sélectionnez la catégorie parente"));
}

} // namespace

void WXuPOST::DoGetShowCat() {
    const QString text = MyHTTPsock->GetCategories();
    if (!text.isEmpty()) ListCreat(text);
}

void WXuPOST::ListCreat(const QString& reply) {
    auto root = std::make_shared<AppleListboxRow>("CATEGORIES", true, true, nullptr);
    root->Tag = "0";
    Listbox1->Style = 1;
    // The rows made so far, searched from the latest back for each category's parent.
    std::vector<AppleListboxRowPtr> made{root};
    Listbox1->Append(root);
    const fw::CollectionPtr categories = categoriesOf(reply);
    if (!categories) return;

    for (int i = 1; i <= categories->Count(); ++i) {
        fw::backgroundTask();
        // Members are read by name: galleries put others between them, in no fixed order.
        fw::DictionaryPtr category;
        try {
            category = JSON::object(categories->Item(i));
        } catch (const fw::UnsupportedFormatException&) {
            continue;
        }
        if (!category->HasKey("id")) continue;
        QString id, name, chain;
        int images = 0;
        try {
            id = JSON::text(category->Value("id"));
            name = memberText(category, "name");
            chain = memberText(category, "uppercats");
            if (category->HasKey("nb_images")) images = JSON::int32(category->Value("nb_images"));
        } catch (const fw::UnsupportedFormatException&) {
            continue; // an object or an array where a value belongs
        }
        if (id.isEmpty()) continue;
        const AppleListboxRowPtr row = categoryRow(name, id);
        if (images > 0) row->NumberOfNewItems = images;

        // The chain lists the ids from the top-level category down to this one; its parent
        // is the next-to-last. One not made yet leaves the row under the root row.
        AppleListboxRowPtr parent = root;
        const int fields = fw::CountFields(chain, ",");
        if (fields > 1) {
            const QString parentId = fw::NthField(chain, ",", fields - 1);
            for (auto it = made.rbegin(); it != made.rend(); ++it) {
                if (fw::Equals((*it)->Tag, parentId)) {
                    parent = *it;
                    break;
                }
                fw::backgroundTask();
            }
        }
        made.push_back(row);
        if (!parent->IsFolder()) parent->SetIsFolder(true);
        Listbox1->AppendRowToChild(row, parent);
    }
    Listbox1->Expand(0);
    Listbox1->SetListIndex(0);
}

void WXuPOST::DoCreateCategorie() {
    if (!Listbox1->GetSelectedRow()) return reportNoParent();
    // Empty unless the dialog was closed by OK.
    PNomCat = WCreatCategorie::Ask(*this);
    if (!PNomCat.isEmpty()) AppendCat(PNomCat);
}

void WXuPOST::AppendCat(const QString& name) {
    const AppleListboxRowPtr parent = Listbox1->GetSelectedRow();
    if (!parent) return reportNoParent();
    if (parent->GetChildWithName(name)) {
        fw::MsgBox(App().Dico("KErrCatExist", "Impossible Catégorie présente !"));
        return;
    }
    int id = -1;
    {
        WorkScope work(*this);
        id = MyHTTPsock->SendCreatCat(name, parent->Tag);
    }
    if (id <= 0) return;
    const AppleListboxRowPtr row = categoryRow(name, QString::number(id));
    if (!parent->IsFolder()) parent->SetIsFolder(true);
    Listbox1->AppendRowToChild(row, parent);
    Listbox1->SelectRow(row);
}
