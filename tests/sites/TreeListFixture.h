#pragma once
// A window holding one tree list box "lb", its error codes recorded, and the check that
// the rows show exactly the tree: the nodes below the top folder in display order,
// entering the folders that are expanded, each row with its node's name, kind, level
// and expanded state, and the two walks agreeing.
#include "sites/xq_ListBox.h"
#include "support/WindowTesting.h"

#include <QTest>
#include <gtest/gtest.h>

struct TreeListFixture : ::testing::Test {
    std::shared_ptr<TestWindow> win;
    xq_ListBox* lb = nullptr;
    std::vector<int> errors;
    int opens = 0;

    void open(bool dragReorder = false, int height = 400) {
        win = OpenTestWindow([&](TestWindow& t) {
            t.layout = [height](TestWindow& w) { w.SetSize(300, height); };
            t.controls = [&, dragReorder, height](TestWindow& w) {
                lb = w.Add<xq_ListBox>("lb");
                lb->SetBounds(0, 0, 300, height);
                lb->SetEnableDragReorder(dragReorder); // the design setting
                lb->Open = [this] { ++opens; };
                lb->ErrMsg = [this](int code) { errors.push_back(code); };
            };
        });
    }
    void TearDown() override {
        if (win) win->Close();
    }

    static xq_LBNodePtr node(const QString& name, bool folder = false) { return NewSiteNode(name, folder); }

    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < lb->ListCount(); ++r)
            out << lb->Cell(r, 0);
        return out;
    }
};

// The rows show the tree, and both walks agree, row by row.
inline void ExpectRowsShowTree(xq_ListBox* lb) {
    std::vector<std::pair<xq_LBNodePtr, int>> shown; // node, level
    std::function<void(const xq_LBNodePtr&, int)> walk = [&](const xq_LBNodePtr& parent, int level) {
        for (int i = 1; i <= parent->CountChildren(); ++i) {
            auto c = parent->GetChild(i);
            shown.push_back({c, level});
            if (c->IsContainer() && c->IsExpanded()) walk(c, level + 1);
        }
    };
    walk(lb->GetRoot(), 0);
    ASSERT_EQ(lb->ListCount(), int(shown.size()));
    for (int r = 0; r < lb->ListCount(); ++r) {
        const auto& [n, level] = shown[size_t(r)];
        SCOPED_TRACE(QString("row %1 (%2)").arg(r).arg(n->name).toStdString());
        EXPECT_EQ(lb->Cell(r, 0), n->name);
        EXPECT_EQ(lb->RowIsFolder(r), n->IsContainer());
        EXPECT_EQ(lb->RowIndent(r), level);
        if (n->IsContainer()) EXPECT_EQ(lb->Expanded(r), n->IsExpanded());
        EXPECT_EQ(lb->GetNodeAtRow(r), n);
        EXPECT_EQ(lb->GetNodeRow(n), r);
    }
}
#define EXPECT_ROWS_SHOW_TREE()                                                                              \
    do {                                                                                                     \
        SCOPED_TRACE("rows and tree");                                                                       \
        ExpectRowsShowTree(lb);                                                                              \
    } while (0)
