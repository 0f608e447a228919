// The app's look, shared by every screen builder: palette and small helpers
// that create panels, labels, buttons and input fields with it.
#pragma once

#include <string>

#include "engine/scene.h"

namespace tw::look {

inline constexpr Color kBackground{18, 20, 24, 255};
inline constexpr Color kPanel{34, 38, 46, 255};
inline constexpr Color kPanelDim{0, 0, 0, 170};  // behind a modal panel
inline constexpr Color kText{240, 240, 240, 255};
inline constexpr Color kTextMuted{160, 166, 176, 255};
inline constexpr Color kAccent{232, 168, 56, 255};  // amber: actions, the running clock
inline constexpr Color kButton{58, 64, 76, 255};
inline constexpr Color kWhiteSide{236, 232, 222, 255};
inline constexpr Color kBlackSide{44, 46, 52, 255};
inline constexpr Color kDanger{208, 64, 56, 255};
inline constexpr Color kGood{72, 164, 96, 255};
inline constexpr Color kInk{20, 22, 26, 255};  // dark text on the accent
// The player whose clock runs: one strong colour for either side, dark digits on it.
inline constexpr Button::Look kRunningSide{kAccent, kInk};
// The side on move while the clocks are held: the running amber half-way to
// grey, dark digits (contrast above 4.5:1), so whose move it is still shows.
inline constexpr Button::Look kPausedSide{Color{191, 159, 103, 255}, kInk};
// A chosen option (the current game type): selected, not greyed out.
inline constexpr Button::Look kSelected{kAccent, kInk};

inline Rect rect(float x, float y, float w, float h) { return Rect{x, y, w, h}; }

// A panel: an object with a plain coloured rectangle.
Object& panel(Object& parent, const std::string& name, Rect r, Color color = kPanel, bool active = true);
// A label filling its rect; size is the glyph height as a fraction of the rect's height.
Object& label(Object& parent, const std::string& name, Rect r, const std::string& text, float size = 0.6f,
              Color color = kText, Align align = Align::Center);
// A button with a background and a centred caption (the caption is its first child).
Object& button(Object& parent, const std::string& name, Rect r, const std::string& caption, Color color = kButton,
               Color textColor = kText);
// A button showing a named picture instead of a caption (the picture is its first child).
Object& iconButton(Object& parent, const std::string& name, Rect r, const std::string& picture, Color color = kButton,
                   Color iconColor = kText);
Object& inputField(Object& parent, const std::string& name, Rect r, const std::string& placeholder);
// Makes a key action press `button` as a tap does (Engine::queueKeyAction);
// the desktop window maps the keys: "left" Left Shift / Z, "right" Right
// Shift / M, "space" Space, "pause" P, "yes" Y, "no" N.
void bindKey(Object& button, const char* action);
// The small key hint a ready panel shows: which keys end whose move. The
// left player is the near one on a tall window.
Object& keyHint(Object& parent, Rect r, const std::string& leftPlayer, const std::string& rightPlayer);
// The click sound object every button handler plays.
Object& clickSound(Object& parent);

}  // namespace tw::look
