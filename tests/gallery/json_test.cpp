// The program's JSON reader: what each text becomes, and the texts it refuses.
#include "framework/base/UnsupportedFormatException.h"
#include "gallery/JSON.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A value written out with its kind: i (Int32), l (Int64), d (Double), true, false, nil,
// a text in quotes, objects and arrays with their members in order.
QString describe(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<fw::DictionaryPtr>()) {
        const auto d = v.value<fw::DictionaryPtr>();
        QStringList parts;
        for (int i = 0; i < d->Count(); ++i)
            parts << d->Key(i) + ":" + describe(d->ValueAt(i));
        return "{" + parts.join(",") + "}";
    }
    if (v.metaType() == QMetaType::fromType<fw::CollectionPtr>()) {
        const auto c = v.value<fw::CollectionPtr>();
        QStringList parts;
        for (int i = 1; i <= c->Count(); ++i)
            parts << describe(c->Item(i));
        return "[" + parts.join(",") + "]";
    }
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return "nil";
    case QMetaType::Bool:
        return v.toBool() ? "true" : "false";
    case QMetaType::Int:
        return "i" + v.toString();
    case QMetaType::LongLong:
        return "l" + v.toString();
    case QMetaType::Double:
        return "d" + QString::number(v.toDouble());
    case QMetaType::QString:
        return "\"" + v.toString() + "\"";
    default:
        return "?";
    }
}

QString parsed(const QString& text) {
    return describe(QVariant::fromValue(JSON::parse(text)));
}

} // namespace

TEST(JSONReader, ReadsWhatEachTextHolds) {
    const std::vector<std::pair<QString, QString>> cases = {
        {" \r\n\t{}", "{}"},
        {R"({"a":[1,2.5,-3e2,true,null,"x"]})", R"({a:[i1,d2.5,d-300,true,nil,"x"]})"},
        {R"({"o":{"p":{"q":[[],[{}],{"r":[0]}]}}})", "{o:{p:{q:[[],[{}],{r:[i0]}]}}}"},
        {R"({"a":0.25,"b":0e5,"c":1e-2,"d":-0.5,"e":1E+2})", "{a:d0.25,b:d0,c:d0.01,d:d-0.5,e:d100}"},
        {R"({"a":0,"b":-0,"c":2147483647,"d":2147483648,"e":-2147483649})",
         "{a:i0,b:i0,c:i2147483647,d:l2147483648,e:l-2147483649}"},
        {R"({"a":TRUE,"b":False,"c":NULL , "d" : true })", "{a:true,b:false,c:nil,d:true}"},
        {R"({"Name":1,"name":2,"other":3})", "{Name:i2,other:i3}"},
        {R"({"a":1} and anything after)", "{a:i1}"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parsed(text), expected) << text.toStdString();
}

TEST(JSONReader, DecodesEveryEscape) {
    const std::vector<std::pair<QString, QString>> cases = {
        {R"(\"\\\/\b\f\n\r\t)", QString("\"\\/\b\f\n\r\t")},
        {R"(\u00e9\u00E9t\u00e9)", "éété"},
        {R"(\u4e2d\u00FC\u0041)", "中üA"},
        {R"(\ud83d\ude00!)", "😀!"},
        {R"(a\ud83d b)", "a\uFFFD b"},              // a high surrogate alone
        {R"(\ude00\ud83d\u0041)", "\uFFFD\uFFFDA"}, // a low one alone, a high one before another escape
        {R"(x\uZZZZy)", "xy"},                      // four characters that are no code add nothing
        {"Été 中 raw", "Été 中 raw"},
    };
    for (const auto& [escaped, expected] : cases) {
        const auto object = JSON::parse("{\"s\":\"" + escaped + "\"}");
        EXPECT_EQ(object->Value("s").toString(), expected) << escaped.toStdString();
    }
}

TEST(JSONReader, RefusesMalformedTexts) {
    const QStringList cases = {
        "",
        "   ",
        "[1]",
        "1",
        "\"s\"", // no object at the top
        R"({"a" 1})",
        R"({a:1})",
        R"({"a":1,})", // missing colon, bare name, trailing comma
        R"({"a":[1,]})",
        R"({"a":[1 2]})",
        R"({"a":1)",
        R"({"a":[1})",
        R"({"a":01})",
        R"({"a":1.})",
        R"({"a":-})",
        R"({"a":.5})",
        R"({"a":x})",
        R"({"a":truex})",
        R"({"a":fals})",
        R"({"a":"\q"})",
        R"({"a":"\u12"})",
        R"({"a":"abc)",
        R"({"a":"abc\)",
        "{\"a\":" + QString(1000, '[') + QString(1000, ']') + "}",
    };
    for (const QString& text : cases)
        EXPECT_THROW(JSON::parse(text), fw::UnsupportedFormatException) << text.left(40).toStdString();
}
