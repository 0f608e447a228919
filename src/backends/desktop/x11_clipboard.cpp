#include "backends/desktop/x11_clipboard.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>

#include "backends/desktop/stderr_log.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <poll.h>

#include <cerrno>
#include <climits>
#endif

namespace tw {

namespace {

// Drops a code point the cut at `limit` split in two.
void cutAtCodePoint(std::string& text, std::size_t limit) {
    text.resize(limit);
    std::size_t lead = text.size();
    while (lead > 0 && text.size() - lead < 3 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead == 0) return;
    const auto first = static_cast<unsigned char>(text[lead - 1]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (text.size() - (lead - 1) < length) text.resize(lead - 1);
}

std::string sdlClipboardText() {
    std::string text;
    if (char* clip = SDL_GetClipboardText()) {
        text = clip;
        SDL_free(clip);
    }
    return text;
}

#if defined(SDL_VIDEO_DRIVER_X11)

using Clock = std::chrono::steady_clock;
constexpr auto kOwnerSilence = std::chrono::seconds(2);
constexpr auto kWholeTransfer = std::chrono::seconds(10);

class SelectionTransfer {
public:
    SelectionTransfer(const char* displayName, std::size_t limit) : limit_(limit) {
        display_ = XOpenDisplay(displayName);
        if (!display_) return;
        // An unmapped window of our own connection, so only we see the
        // owner's replies and its property changes.
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                CopyFromParent, CWEventMask, &attributes);
        property_ = XInternAtom(display_, "TOCKWISE_PASTE", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        incr_ = XInternAtom(display_, "INCR", False);
    }
    ~SelectionTransfer() {
        if (display_) XCloseDisplay(display_);  // also destroys the window
    }
    SelectionTransfer(const SelectionTransfer&) = delete;
    SelectionTransfer& operator=(const SelectionTransfer&) = delete;

    bool connected() const { return display_ != nullptr; }

    std::string read() {
        const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
        if (XGetSelectionOwner(display_, clipboard) == None) return {};
        deadline_ = Clock::now() + kWholeTransfer;
        XConvertSelection(display_, clipboard, utf8_, property_, window_, CurrentTime);
        XEvent event;
        if (!waitFor(event, [&](const XEvent& e) {
                return e.type == SelectionNotify && e.xselection.requestor == window_ &&
                       e.xselection.selection == clipboard;
            }))
            return {};
        if (event.xselection.property == None) return {};  // no text on offer

        std::string text;
        Atom type = None;
        take(text, type);
        if (type == utf8_) return text;
        if (type != incr_) return {};
        // INCR: the owner writes the next chunk each time we delete the
        // property, and an empty chunk ends it. Chunks past the limit are
        // still taken: an owner left halfway may serve no one after us.
        for (;;) {
            if (!waitFor(event, [&](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.window == window_ &&
                           e.xproperty.atom == property_ && e.xproperty.state == PropertyNewValue;
                }))
                return {};
            if (take(text, type) == 0) return type == utf8_ ? text : std::string();
        }
    }

private:
    // Deletes the property and appends what of its text fits under the limit;
    // returns how many bytes of text it held (its type in `type`).
    std::size_t take(std::string& text, Atom& type) {
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window_, property_, 0, INT_MAX / 4, True, AnyPropertyType, &type, &format,
                               &items, &after, &data) != Success) {
            type = None;
            return 0;
        }
        const std::size_t bytes = type == utf8_ && format == 8 ? items : 0;
        if (bytes > 0 && !full_) {
            const auto* chars = reinterpret_cast<const char*>(data);
            if (bytes <= limit_ - text.size()) {
                text.append(chars, bytes);
            } else {
                text.append(chars, limit_ - text.size());
                cutAtCodePoint(text, limit_);
                full_ = true;
                reportBackendProblem("clipboard: the pasted text is over the limit of " + std::to_string(limit_) +
                                     " bytes; its first " + std::to_string(text.size()) + " are taken");
            }
        }
        if (data) XFree(data);
        return bytes;
    }

    // Takes events until one that `wanted` accepts; false when the owner has
    // been silent too long or the whole transfer is out of time.
    template <class Wanted>
    bool waitFor(XEvent& event, Wanted wanted) {
        const auto silentUntil = std::min(Clock::now() + kOwnerSilence, deadline_);
        for (;;) {
            while (XPending(display_) > 0) {
                XNextEvent(display_, &event);
                if (wanted(event)) return true;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(silentUntil - Clock::now());
            if (left.count() <= 0) break;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            if (poll(&connection, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        }
        reportBackendProblem(silentUntil == deadline_
                                 ? "clipboard: the paste took over " + std::to_string(kWholeTransfer.count()) +
                                       " s; nothing is pasted"
                                 : std::string("clipboard: its owner stopped answering; nothing is pasted"));
        return false;
    }

    std::size_t limit_;
    ::Display* display_ = nullptr;
    Window window_ = None;
    Atom property_ = None, utf8_ = None, incr_ = None;
    bool full_ = false;
    Clock::time_point deadline_{};
};

#endif

}  // namespace

std::string clipboardText(SDL_Window* window, std::size_t limit) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        SelectionTransfer transfer(DisplayString(info.info.x11.display), limit);
        if (transfer.connected()) return transfer.read();
    }
#endif
    std::string text = sdlClipboardText();
    if (text.size() > limit) cutAtCodePoint(text, limit);
    return text;
}

}  // namespace tw
