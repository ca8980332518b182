#pragma once
// A source list in an open, active window, with helpers that read its visible rows and
// drive it the way the user does.
#include "gallery/sourcelist/AppleListbox.h"
#include "support/PointerTesting.h"
#include "support/WindowTesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

inline AppleListboxRowPtr NewRow(const QString& text, bool folder = false, bool category = false) {
    return std::make_shared<AppleListboxRow>(text, folder, category, nullptr);
}

struct SourceListFixture : ::testing::Test {
    std::shared_ptr<TestWindow> win;
    AppleListbox* lb = nullptr;
    QStringList events;

    // The list of the window; a fixture may make a subclass.
    virtual AppleListbox* makeList(TestWindow& w) {
        return w.Add<AppleListbox>({.name = "Listbox1", .at = {0, 0, 300, 240}});
    }

    void SetUp() override {
        win = OpenTestWindow([&](TestWindow& t) {
            t.layout = [](TestWindow& w) { w.Describe({.size = {300, 280}}); };
            t.controls = [&](TestWindow& w) { lb = makeList(w); };
        });
        win->Activate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win->widget()));
    }
    void TearDown() override {
        if (win) win->Close();
    }

    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(lb->widget()); }
    QWidget* viewport() const { return view()->viewport(); }
    QRect cellRect(int row) const { return view()->visualRect(view()->model()->index(row, 0)); }

    // The visible rows, each indented by a space per level of the list box.
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < lb->ListCount(); ++r)
            out << QString(lb->RowIndent(r), ' ') + lb->Cell(r, 0);
        return out;
    }
    // The tree below Root: each row's text, its children in brackets.
    static QString tree(const AppleListboxRowPtr& row) {
        QString out;
        for (const auto& child : *row->Children) {
            if (!out.isEmpty()) out += ' ';
            out += child->Text;
            if (!child->Children->empty()) out += "[" + tree(child) + "]";
        }
        return out;
    }
    QString tree() const { return tree(lb->Root); }

    void moveTo(const QPoint& at) { MovePointer(viewport(), at); }
    void drag(const QPoint& from, const QPoint& to) { DragPointer(viewport(), from, to); }
};
