/*
 * Builds a row of icon buttons and the hidden share picture that goes with it. kButtons drives the
 * row: its order is the order on screen, and its handler strings are bound to one socialShare
 * component. The picture's panel is attached to the screen rather than the row, carries shareApp,
 * and is handed to socialShare along with the click sound.
 */
#include "screens/social_row.h"

#include <array>

#include "screens/build_settings.h"
#include "screens/look.h"
#include "screens/menu_column.h"
#include "sharing/share_app.h"
#include "sharing/social_share.h"

namespace tw {

namespace {

struct RowButton {
    const char* name;
    const char* picture;
    const char* handler;
};

constexpr std::array<RowButton, 7> kButtons{{
    {"ShareButton", "share", "shareClick"},
    {"RateButton", "star", "OnRateClick"},
    {"FacebookButton", "facebook", "facebookClick"},
    {"TwitterButton", "twitter", "TwitterClick"},
    {"MoreGamesButton", "moregames", "MoreGamesClick"},
    {"GooglePlusButton", "googleplus", "GooglePlusClick"},
    {"InstagramButton", "instagram", "instagramClick"},
}};

Object& screenOf(Object& object) {
    // Climbs until the object has no grandparent, which leaves the direct child of the root. From
    // Social the way goes through Column to the screen.
    Object* at = &object;
    while (at->parent() && at->parent()->parent()) at = at->parent();
    return *at;
}

// What the captured picture shows: the whole screen dimmed behind an amber
// card, which stays in the menu's column so a wide window does not stretch it.
Object& sharePanel(Engine& engine, Object& screen) {
    Object& panel = look::panel(screen, "ShareImage", look::rect(0, 0, 1, 1), look::kPanelDim, false);
    static constexpr Rect kCard{0.1f, 0.3f, 0.8f, 0.4f};  // of the column
    Object& card = look::panel(panel, "Card", kCard, look::kAccent);
    card.image->corner = 0.08f;
    // Computed from the window, not from the column's current rect, so the card keeps to the
    // portrait strip even when the menu takes the whole window. kCard is static, so the lambda
    // needs no capture for it.
    engine.setLayout(screen, [&card](int w, int h) { card.rect = within(portraitColumn(w, h), kCard); });
    look::label(card, "Title", look::rect(0.05f, 0.12f, 0.9f, 0.34f), "Tockwise", 0.8f, look::kBackground);
    look::label(card, "Caption", look::rect(0.05f, 0.52f, 0.9f, 0.18f), "Shared from Tockwise", 0.7f,
                look::kBackground);
    return panel;
}

}  // namespace

void buildSocialRow(Engine& engine, Object& parent, Object& clickSound) {
    Object& row = parent.addChild("SocialRow");
    auto& social = row.addComponent<socialShare>();
    social.links = {config::storePageLink, config::facebookPageLink,   config::twitterPageLink,
                    config::moreGamesLink, config::googlePlusPageLink, config::instagramPageLink};

    // Seven slots of 1/7 = 0.143 each; a button takes 0.8 of its slot, 0.114, leaving 0.014 on
    // either side.
    const float slot = 1.0f / kButtons.size();
    const float size = slot * 0.8f;
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        Object& b = look::iconButton(row, kButtons[i].name,
                                     look::rect(slot * i + (slot - size) / 2, 0.1f, size, 0.8f), kButtons[i].picture);
        bindClick(b, social, kButtons[i].handler);
    }

    Object& panel = sharePanel(engine, screenOf(parent));
    panel.addComponent<shareApp>().storePageLink = config::storePageLink;
    social.btnClickSound = &clickSound;
    social.shareImage = &panel;
}

}  // namespace tw
