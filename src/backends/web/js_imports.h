// The page's side of the browser backend: the few calls into JavaScript the
// C++ services make (web/glue/library_tockwise.js forwards each one to the
// page's host object, web/site/tockwise.js). Colours are 0xRRGGBBAA;
// positions and sizes are canvas pixels (CSS pixels times the device's
// pixel ratio). Strings are UTF-8, valid for the call only.
#pragma once

#include <cstdint>

extern "C" {

// Canvas 2D, in the page's font (DejaVu Sans, regular or bold).
void tw_js_measure_text(const char* text, int px, int bold, int* w, int* h);
void tw_js_clip(int x, int y, int w, int h);  // until tw_js_unclip
void tw_js_unclip();
void tw_js_fill_rect(int x, int y, int w, int h, std::uint32_t rgba, float opacity);
void tw_js_fill_round_rect(int x, int y, int w, int h, int radius, std::uint32_t rgba, float opacity);
// One line of text with its box's top-left at (x, y) and size w x h as
// measured; turned: rotated by 180 degrees about the box's centre.
void tw_js_draw_text(const char* text, int px, int bold, int x, int y, int w, int h, std::uint32_t rgba,
                     float opacity, int turned);
// A picture rastered by the app (straight-alpha ARGB, pw x ph), kept by the
// page under `key` so it is handed over once.
int tw_js_has_picture(const char* key);
void tw_js_put_picture(const char* key, const std::uint32_t* argb, int pw, int ph);
void tw_js_draw_picture(const char* key, int x, int y, int w, int h, float opacity, int turned);
// A filled polygon of n points (x, y pairs), for the review's charts.
void tw_js_fill_polygon(const float* xy, int n, std::uint32_t rgba, float opacity);
// Small canvases laid over the canvas (layer 0-3), each showing the canvas
// pixels (x, y, w, h) as they are painted on it; w or h 0 hides it. Drawing
// goes to the canvas (layer -1) or to one of them, in canvas pixels either way.
void tw_js_layer(int layer, int x, int y, int w, int h);
void tw_js_target(int layer);
// Copies the screen's (0, 0, w, h), the canvas with its layers over it, as
// RGB rows into out; 0 when it cannot.
int tw_js_capture(int w, int h, std::uint8_t* out);

// Services.
void tw_js_store_put(const char* key, const char* value);
// One event of the game record (a JSON object), appended to the page's games
// store, durably and in order; trouble comes back through tw_web_games_trouble.
void tw_js_record(const char* json);
void tw_js_play(const char* clip, int loop);  // a clip made by tw_web_sound_samples
void tw_js_stop_music();
void tw_js_open_url(const char* url);
int tw_js_online();
void tw_js_log(const char* line);
void tw_js_offer_file(const char* name, const std::uint8_t* bytes, int n, const char* subject, const char* text);
// An exported file for the user: shared where the browser shares files, else
// downloaded; the page says which. 0 when it can do neither.
int tw_js_hand_over(const char* name, const std::uint8_t* bytes, int n);
// The page asks for the next frame at this performance.now() reading in
// microseconds (0: as soon as possible; -1: only on input).
void tw_js_frame_at(double atUs);
// A player's press taken from a touch: a short vibration, where the device
// has one and the player keeps it on.
void tw_js_touch_press();
void tw_js_text_input(int on, int x, int y, int w, int h, const char* text);  // the keyboard for a field
}
