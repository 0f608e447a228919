// The accessibility mirror's import (src/backends/web/mirror_import.h):
// the scene's description handed to the page's web/site/mirror.js.
mergeInto(LibraryManager.library, {
  tw_js_mirror: function (json) {
    if (typeof window !== "undefined" && window.tockwiseMirror) window.tockwiseMirror.update(UTF8ToString(json), Module);
  },
});
