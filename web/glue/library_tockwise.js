// The C++ side's imports (src/backends/web/js_imports.h), linked into the
// module with --js-library. Each one hands its arguments, decoded, to the
// page's host (web/site/tockwise.js), which does the browser's part; nothing
// here knows about a screen or a rule.
mergeInto(LibraryManager.library, {
  tw_js_measure_text: function (text, px, bold, w, h) {
    var size = Module.host.measureText(UTF8ToString(text), px, bold);
    HEAP32[w >> 2] = size[0];
    HEAP32[h >> 2] = size[1];
  },
  tw_js_clip: function (x, y, w, h) { Module.host.clip(x, y, w, h); },
  tw_js_unclip: function () { Module.host.unclip(); },
  tw_js_fill_rect: function (x, y, w, h, rgba, opacity) { Module.host.fillRect(x, y, w, h, rgba >>> 0, opacity); },
  tw_js_fill_round_rect: function (x, y, w, h, r, rgba, opacity) {
    Module.host.fillRoundRect(x, y, w, h, r, rgba >>> 0, opacity);
  },
  tw_js_draw_text: function (text, px, bold, x, y, w, h, rgba, opacity, turned) {
    Module.host.drawText(UTF8ToString(text), px, bold, x, y, w, h, rgba >>> 0, opacity, turned);
  },
  tw_js_has_picture: function (key) { return Module.host.hasPicture(UTF8ToString(key)) ? 1 : 0; },
  tw_js_put_picture: function (key, argb, pw, ph) {
    Module.host.putPicture(UTF8ToString(key), HEAPU32.subarray(argb >> 2, (argb >> 2) + pw * ph), pw, ph);
  },
  tw_js_draw_picture: function (key, x, y, w, h, opacity, turned) {
    Module.host.drawPicture(UTF8ToString(key), x, y, w, h, opacity, turned);
  },
  tw_js_fill_polygon: function (xy, n, rgba, opacity) {
    Module.host.fillPolygon(HEAPF32.subarray(xy >> 2, (xy >> 2) + 2 * n), rgba >>> 0, opacity);
  },
  tw_js_layer: function (layer, x, y, w, h) { Module.host.layer(layer, x, y, w, h); },
  tw_js_target: function (layer) { Module.host.target(layer); },
  tw_js_capture: function (w, h, out) { return Module.host.capture(w, h, HEAPU8.subarray(out, out + w * h * 3)) ? 1 : 0; },
  tw_js_store_put: function (key, value) { Module.host.storePut(UTF8ToString(key), UTF8ToString(value)); },
  tw_js_record: function (json) { Module.host.record(UTF8ToString(json)); },
  tw_js_play: function (clip, loop) { Module.host.play(UTF8ToString(clip), loop); },
  tw_js_stop_music: function () { Module.host.stopMusic(); },
  tw_js_open_url: function (url) { Module.host.openUrl(UTF8ToString(url)); },
  tw_js_online: function () { return Module.host.online() ? 1 : 0; },
  tw_js_log: function (line) { Module.host.log(UTF8ToString(line)); },
  tw_js_offer_file: function (name, bytes, n, subject, text) {
    Module.host.offerFile(UTF8ToString(name), bytes ? HEAPU8.slice(bytes, bytes + n) : null,
                          UTF8ToString(subject), UTF8ToString(text));
  },
  tw_js_hand_over: function (name, bytes, n) {
    return Module.host.handOver(UTF8ToString(name), HEAPU8.slice(bytes, bytes + n)) ? 1 : 0;
  },
  tw_js_frame_at: function (atUs) { Module.host.frameAt(atUs); },
  tw_js_touch_press: function () { Module.host.touchPress(); },
  tw_js_text_input: function (on, x, y, w, h, text) { Module.host.textInput(on, x, y, w, h, UTF8ToString(text)); },
});
