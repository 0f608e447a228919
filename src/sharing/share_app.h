// Shares a picture of the current screen with an invitation to download the
// app: first through the native share sheet, then, half a second later and
// only on a device, through an Android ACTION_SEND chooser. Sits on the share
// panel; the panel becoming active starts a share, a focus change hides it
// 0.1 s later and so ends whatever is left of the share.
#pragma once

#include <string>

#include "engine/component.h"

namespace tw {

class shareApp : public Component {
public:
    std::string_view className() const override { return "shareApp"; }
    void describe(Inspector& ins) override;
    void onEnable() override;
    void onApplicationFocus(bool focused) override;

    void OnShareButtonClick();
    void ShareScreenshot();

    bool isFocus = false;
    std::string shareSubject;
    std::string shareMessage;
    bool isProcessing = false;
    std::string storePageLink;  // set by the screen's builder from the build's settings

private:
    Sequence ShareScreenshotInAnroid();
    Sequence waitForScreenChange();
    void logLine(const std::string& line);
};

}  // namespace tw
