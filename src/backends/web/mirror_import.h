// The page's call for the accessibility mirror (web/glue/library_mirror.js
// forwards it to web/site/mirror.js): the scene's description as JSON,
// valid for the call only.
#pragma once

extern "C" void tw_js_mirror(const char* json);
