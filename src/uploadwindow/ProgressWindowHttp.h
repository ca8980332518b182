#pragma once
// The small window that follows one chunk of a photo on its way to the gallery: the
// chunk's name, a bar of the request body sent so far and a status line with the
// percentage and the kilobytes sent.
//
// The web-service client drives it through the UploadProgress that Driver() gives:
//     curl.PProgress = ProgressWindowHttp::Driver();
// Each chunk then gets a fresh window through the implicit instance, which the driver
// closes when the chunk's body has gone or its request has ended.
#include "framework/Controls.h"
#include "framework/Implicit.h"

#include <memory>

class UploadProgress;

class ProgressWindowHttp : public fw::Window, public fw::Implicit<ProgressWindowHttp> {
public:
    fw::Label* StatTxtFile = nullptr;
    fw::Label* file = nullptr;
    fw::Label* status = nullptr;
    fw::ProgressBar* bar = nullptr;

    // The window as the web-service client sees it. Its reports go to the open window
    // only: while none is open they change nothing and open none.
    static std::shared_ptr<UploadProgress> Driver();

    void Event_Open() override;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void _CreateControls0();
};
