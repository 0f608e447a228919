#include "backends/desktop/share_failure_sheet.h"

namespace tw {

void ShareFailureSheet::describe(Inspector& ins) {
    ins.ref("message", message);
    ins.handler("OnDismissClick", [this] { dismiss(); });
}

Sequence ShareFailureSheet::dismissLater() {
    co_await seconds(kShareFailureSeconds);
    dismiss();
}

void ShareFailureSheet::dismiss() {
    if (gone_) return;
    gone_ = true;
    engine().destroy(object());
    engine().queueFocus(true);
}

void showShareFailure(Engine& engine, const std::string& text) {
    if (Object* old = engine.root().find(kShareFailureName)) {
        // One message at a time: the newer replaces the text, focus stays away.
        if (auto* sheet = old->getComponent<ShareFailureSheet>(); sheet && sheet->message && sheet->message->label) {
            sheet->message->label->text = text;
            return;
        }
    }
    Object& layer = engine.addTopLevel(kShareFailureName);
    engine.markSurvive(layer);
    layer.rect = Rect{0, 0, 1, 1};
    layer.image = Image{Color{0, 0, 0, 150}, "", 0};
    layer.button = Button{};
    Object& card = layer.addChild("Card");
    card.rect = Rect{0.08f, 0.4f, 0.84f, 0.16f};
    card.image = Image{Color{34, 38, 46, 255}, "", 0.1f};
    Object& message = card.addChild("Message");
    message.rect = Rect{0.05f, 0.1f, 0.9f, 0.45f};
    message.label = Label{text, Color{240, 240, 240, 255}, 0.6f, Align::Center, true};
    Object& hint = card.addChild("Hint");
    hint.rect = Rect{0.05f, 0.6f, 0.9f, 0.28f};
    hint.label = Label{"Tap to close", Color{160, 166, 176, 255}, 0.7f, Align::Center, false};

    auto& sheet = layer.addComponent<ShareFailureSheet>();
    sheet.message = &message;
    bindClick(layer, sheet, "OnDismissClick");
    // A share sheet taking the screen: the app loses focus until it goes.
    engine.queueFocus(false);
    sheet.runAwake();
    sheet.runEnable();
    sheet.dismissAfterTimeout();  // once enabled: a sequence needs an active owner
}

}  // namespace tw
