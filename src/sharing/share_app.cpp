/*
 * Runs a share as a coroutine: wait until the frame is drawn, capture it, encode it as PNG, write
 * it to the cache directory, then pass the file to the share sheet and, on a device, to
 * sendShareIntent. ShareScreenshotInAnroid sets isProcessing when it starts and
 * waitForScreenChange clears it, so a second request in between is ignored.
 */
#include "sharing/share_app.h"

#include <cassert>
#include <filesystem>

#include "engine/engine.h"
#include "engine/java_bridge.h"
#include "engine/png.h"
#include "engine/services.h"
#include "sharing/share_intent.h"
#include "sharing/share_texts.h"

namespace tw {

void shareApp::describe(Inspector& ins) {
    ins.field("isFocus", isFocus);
    ins.field("shareSubject", shareSubject);
    ins.field("shareMessage", shareMessage);
    ins.field("isProcessing", isProcessing);
    ins.handler("OnShareButtonClick", [this] { OnShareButtonClick(); });
    ins.handler("ShareScreenshot", [this] { ShareScreenshot(); });
}

void shareApp::onEnable() { OnShareButtonClick(); }

// Losing focus and regaining it both start the hiding sequence.
void shareApp::onApplicationFocus(bool focused) {
    isFocus = focused;
    startSequence(waitForScreenChange());
}

void shareApp::OnShareButtonClick() {
    shareSubject = share::kIntentSubject;
    shareMessage = share::message(storePageLink);
    ShareScreenshot();
}

void shareApp::ShareScreenshot() {
    if (!isProcessing) startSequence(ShareScreenshotInAnroid());
}

Sequence shareApp::ShareScreenshotInAnroid() {
    isProcessing = true;
    // The picture is of the frame in which the panel appeared, once drawn.
    co_await endOfFrame();

    Services& s = services();
    assert(s.display && s.files && s.shareSheet &&
           "shareApp: the display, files and share-sheet services are required");
    const int w = s.display->width();
    const int h = s.display->height();
    std::string filePath;
    {
        // The inner scope frees the pixels and the PNG bytes before the waits below; as locals of
        // the coroutine they would otherwise live on while it is suspended.
        RgbImage image;
        if (!s.display->capture(w, h, image) || image.width != w || image.height != h) {
            logLine("share: the screen could not be captured");
            co_return;
        }
        filePath = (std::filesystem::path(s.files->cacheDir()) / share::kPictureName).string();
        std::vector<std::uint8_t> png = encodePng(image);
        if (png.empty()) {
            logLine("share: the picture could not be encoded");
            co_return;
        }
        if (!s.files->writeFile(filePath, png)) co_return;  // the backend has logged why
    }

    s.shareSheet->createRequest()->addFile(filePath).setSubject(share::kSheetSubject).setText(shareMessage).share();

    // If focus changes within the first 0.4 s of this wait, the panel is hidden before the wait is
    // over and the intent route is not reached.
    co_await seconds(0.5);

    if (s.display->onDevice() && s.bridge) {
        std::string failed = sendShareIntent(*s.bridge, filePath, shareSubject, shareMessage);
        if (!failed.empty()) {
            logLine("share: the intent route stopped at " + failed);
            co_return;
        }
    }

    co_await until([this] { return isFocus; });
}

Sequence shareApp::waitForScreenChange() {
    co_await seconds(0.1);
    // Cleared before the panel is hidden, so that the next activation finds the flag false and can
    // start a share.
    isProcessing = false;
    object().setActive(false);
}

void shareApp::logLine(const std::string& line) {
    if (Log* log = services().log) log->debug(line);
}

}  // namespace tw
