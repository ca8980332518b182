/*
 * Checks that a list of type names accepts files by extension whatever its case, and that such a
 * list expands into file dialog patterns.
 */
#include "core/FileTypeSets.h"

#include <gtest/gtest.h>

TEST(FileTypeSets, FilterListsResolveByName) {
    // The registered types are static state, so clearing them first keeps the result independent
    // of other tests.
    fw::FileTypes::ClearForTesting();
    RegisterFileTypeSets();
    struct Case {
        const char* file;
        bool image;
    };
    const Case cases[] = {{"a.jpg", true},  {"a.JPE", true},  {"b.jfif", true}, {"c.png", true},
                          {"d.psd", true},  {"e.tif", true},  {"e.TIFF", true}, {"g.bmp", true},
                          {"h.pct", true},  {"h.pict", true}, {"h.pic", true},  {"i.giff", true},
                          {"f.txt", false}, {"noext", false}};
    for (const auto& c : cases)
        EXPECT_EQ(fw::FileTypes::Accepts(TypeIMAGE::All(), c.file), c.image) << c.file;
    for (const char* any : {"x.tif", "noext", "a.txt"})
        EXPECT_TRUE(fw::FileTypes::Accepts(Tous::All(), any));
    EXPECT_EQ(TypeIMAGE::All(), "jpeg;png;gif;tiff;bmp;PDF;PICT;PSD;");
    EXPECT_EQ(TypeIMAGE::PDF->MacType, "PDF");
    EXPECT_EQ(TypeAutre::XuIF->MacCreator, QString::fromUtf8("°^62"));
    // Each extension is listed in lower and upper case, for matching that respects case.
    EXPECT_EQ(fw::FileTypes::NameFilters("jpeg;").value(0),
              "jpeg (*.jfif *.JFIF *.jpe *.JPE *.jpeg *.JPEG *.jpg *.JPG)");
}
