#include "backends/desktop/house_ad_overlay.h"

namespace tw {

namespace {
std::int64_t platformNowUs(Engine& engine) {
    MonotonicClock* clock = engine.services().clock;
    return clock ? clock->nowUs() : 0;
}
}  // namespace

bool HouseAdOverlay::guarded() const { return platformNowUs(engine()) - shownAtUs < kInputGuardUs; }

void HouseAdOverlay::describe(Inspector& ins) {
    ins.ref("advert", advert);
    ins.ref("openButton", openButton);
    ins.ref("closeButton", closeButton);
    ins.handler("OnAdvertClick", [this] {
        if (!guarded() && advertClicked) advertClicked();
    });
    ins.handler("OnCloseClick", [this] {
        if (!guarded() && closeClicked) closeClicked();
    });
    // Taps beside the advert's buttons land on the backdrop and go no further.
    ins.handler("OnBackdropClick", [] {});
}

HouseAdOverlay& showHouseAdOverlay(Engine& engine, std::function<void()> advertClicked,
                                   std::function<void()> closeClicked) {
    Object& layer = engine.addTopLevel(kHouseAdOverlayName);
    engine.markSurvive(layer);
    layer.rect = Rect{0, 0, 1, 1};
    layer.image = Image{Color{12, 12, 16, 235}, "", 0};
    layer.button = Button{};

    Object& advert = layer.addChild("Advert");
    advert.rect = Rect{0.06f, 0.12f, 0.88f, 0.76f};
    advert.image = Image{Color{255, 255, 255, 255}, "advert", 0.03f};

    // A light face of its own: where the picture's parts fall depends on
    // the window's shape, and the dark label must stand out on every one.
    Object& open = advert.addChild("Open");
    open.rect = Rect{0.2f, 0.775f, 0.6f, 0.09f};
    open.image = Image{Color{240, 240, 240, 255}, "", 0.45f};
    open.label = Label{"More games", Color{30, 33, 40, 255}, 0.6f, Align::Center, true};
    open.button = Button{};

    Object& close = layer.addChild("Close");
    close.rect = Rect{0.84f, 0.025f, 0.12f, 0.07f};
    close.image = Image{Color{40, 40, 48, 255}, "", 0.5f};
    close.label = Label{"X", Color{255, 255, 255, 255}, 0.55f, Align::Center, true};
    close.button = Button{};
    close.button->keys = {"back"};  // Escape closes the advert, as Back does on a phone

    auto& overlay = layer.addComponent<HouseAdOverlay>();
    overlay.advert = &advert;
    overlay.openButton = &open;
    overlay.closeButton = &close;
    overlay.advertClicked = std::move(advertClicked);
    overlay.closeClicked = std::move(closeClicked);
    overlay.shownAtUs = platformNowUs(engine);
    bindClick(layer, overlay, "OnBackdropClick");
    bindClick(open, overlay, "OnAdvertClick");
    bindClick(close, overlay, "OnCloseClick");
    // Built outside a screen load, so the lifecycle the load would run is run here.
    overlay.runAwake();
    overlay.runEnable();
    engine.queueFocus(false);
    engine.suspendUnder(layer.id());
    return overlay;
}

void closeHouseAdOverlay(Engine& engine, ObjectId overlay) {
    Object* o = engine.find(overlay);
    if (!o) return;
    engine.destroy(*o);
    engine.queueFocus(true);
}

}  // namespace tw
