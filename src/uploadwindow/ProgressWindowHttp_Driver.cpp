// What the web-service client does with the progress window, through its implicit
// instance: a fresh window for each chunk, and reports that reach only an open window.
#include "gallery/UploadProgress.h"
#include "uploadwindow/ProgressWindowHttp.h"

namespace {

class WindowDriver : public UploadProgress {
public:
    void Open(const QString& label) override {
        // A window left open by an earlier chunk goes first, so the bar starts at 0.
        if (auto w = ProgressWindowHttp::Existing()) w->Close();
        auto w = ProgressWindowHttp::Instance();
        w->file->SetText(label);
        w->Show();
    }
    bool IsOpen() override { return ProgressWindowHttp::Existing() != nullptr; }
    void Close() override {
        if (auto w = ProgressWindowHttp::Existing()) w->Close();
    }
    int Bar() override {
        auto w = ProgressWindowHttp::Existing();
        return w ? w->bar->Value() : 0;
    }
    void SetBar(int value) override {
        if (auto w = ProgressWindowHttp::Existing()) {
            w->bar->SetValue(value);
            w->bar->Refresh();
        }
    }
    QString Status() override {
        auto w = ProgressWindowHttp::Existing();
        return w ? w->status->Text() : QString();
    }
    void SetStatus(const QString& text) override {
        if (auto w = ProgressWindowHttp::Existing()) {
            w->status->SetText(text);
            w->status->Refresh();
        }
    }
};

} // namespace

std::shared_ptr<UploadProgress> ProgressWindowHttp::Driver() {
    return std::make_shared<WindowDriver>();
}
