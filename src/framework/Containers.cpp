/*
 * Wraps Qt's group box and tab widget as controls. Captions are kept as given, while Qt gets them
 * escaped, so reading one back returns the text that was set. A change of tab first updates which
 * controls show and then raises Change, whether a click or SetValue caused it.
 */
#include "framework/Containers.h"

#include "framework/Modal.h"
#include "framework/Window.h"

#include <QGroupBox>
#include <QTabBar>
#include <QTabWidget>

namespace fw {

GroupBox::GroupBox() : box_(new QGroupBox) { setWidget(box_); }

void GroupBox::SetCaption(const QString& c) {
    caption_ = c;
    box_->setTitle(EscapeMnemonic(c));
}

TabPanel::TabPanel() : tabs_(new QTabWidget) {
    setWidget(tabs_);
    QObject::connect(tabs_, &QTabWidget::currentChanged, guard(), [this] {
        // Show the children of the new page only.
        if (window()) window()->updateControlStates();
        fire([this] { Event_Change(); });
    });
}

int TabPanel::PanelCount() const { return tabs_->count(); }

void TabPanel::Append(const QString& caption) {
    captions_ << caption;
    // The pages stay empty: the page's controls are the window's, laid over the panel.
    auto* page = new QWidget;
    // Qt makes the first page added current and would signal it; blocked, building the panel
    // raises no Change.
    tabs_->blockSignals(true);
    tabs_->addTab(page, EscapeMnemonic(caption));
    tabs_->blockSignals(false);
}

// A page out of range gives an empty string.
QString TabPanel::Caption(int page) const { return captions_.value(page); }

void TabPanel::SetCaption(int page, const QString& caption) {
    if (page < 0 || page >= captions_.size()) return;
    captions_[page] = caption;
    tabs_->setTabText(page, EscapeMnemonic(caption));
}

int TabPanel::Value() const { return tabs_->currentIndex(); }

void TabPanel::SetValue(int page) {
    if (page < 0 || page >= tabs_->count()) return;
    if (page == tabs_->currentIndex()) return;
    tabs_->setCurrentIndex(page);
}

} // namespace fw
