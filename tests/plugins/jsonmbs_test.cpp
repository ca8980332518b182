// The JSON plug-in's node tree, walked as its users walk it: ChildNode, NextNode, Text.
#include "plugins/JSONMBS.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A value node written out: an object as its pairs key=value in braces, an array as its
// elements in brackets, a scalar as its text.
QString describe(const JSONMBSPtr& value) {
    const QString text = value->Text();
    const bool object = text.startsWith('{'), array = text.startsWith('[');
    if (!object && !array) return text;
    QStringList parts;
    for (JSONMBSPtr child = value->ChildNode(); child; child = child->NextNode())
        parts << (object ? child->Text() + "=" + describe(child->ChildNode()) : describe(child));
    return object ? "{" + parts.join(",") + "}" : "[" + parts.join(",") + "]";
}

} // namespace

TEST(JSONTree, MembersInTextOrderValuesAsWrittenStringsDecoded) {
    auto tree = std::make_shared<JSONMBS>(
        R"({"zeta":"\u00c9t\u00e9 \/ x","alpha":12,"mid":-3.5,"t":true,"n":null,"list":[1,"b"],"o":{"k":"v"}})");
    EXPECT_EQ(describe(tree), "{zeta=Été / x,alpha=12,mid=-3.5,t=true,n=null,list=[1,b],o={k=v}}");
}

TEST(JSONTree, AReplyOfCategoriesIsWalkedElementByElement) {
    JSONMBS tree(R"({"categories":[{"id":"1","name":"A"},{"id":"2","name":"B"}]})");
    const JSONMBSPtr first = tree.ChildNode();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Text(), "categories");
    EXPECT_FALSE(first->NextNode());
    QStringList names;
    for (JSONMBSPtr element = first->ChildNode()->ChildNode(); element; element = element->NextNode())
        names << element->ChildNode()->Text() + ":" + element->ChildNode()->ChildNode()->Text() + ":" +
                     element->ChildNode()->NextNode()->ChildNode()->Text();
    EXPECT_EQ(names, (QStringList{"id:1:A", "id:2:B"}));
}

TEST(JSONTree, EmptyAndMalformedTextsHaveNoChildren) {
    for (const char* text : {"{}", "[]", "", "{\"a\":", "not json", "{\"a\":1}}"})
        EXPECT_FALSE(JSONMBS(text).ChildNode()) << text;
}
