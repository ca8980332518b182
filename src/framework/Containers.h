#pragma once
// Controls that hold others: the group box and the tab panel. Their children are placed
// in window coordinates; they move and hide with their parent, and a tab panel shows
// the children of its current page only.
#include "framework/Control.h"

#include <QStringList>

class QGroupBox;
class QTabWidget;

namespace fw {

class GroupBox : public Control {
public:
    GroupBox();
    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);

protected:
    void applyText(const QString& text) override { SetCaption(text); }

private:
    QGroupBox* box_;
    QString caption_;
};

class TabPanel : public Control {
public:
    TabPanel();
    int PanelCount() const;
    void Append(const QString& caption);
    QString Caption(int page) const;
    void SetCaption(int page, const QString& caption);
    // The current page, from 0; setting it raises Change (as a click on a tab does).
    int Value() const;
    void SetValue(int page);
    std::function<void()> Change;

protected:
    virtual void Event_Change() { raise(Change); }
    int shownPage() const override { return Value(); }

private:
    QTabWidget* tabs_;
    QStringList captions_;
};

} // namespace fw
