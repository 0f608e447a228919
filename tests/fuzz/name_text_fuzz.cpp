// UTF-8 handling of names: what a field may hold (cleanFieldText), upper-
// casing and the name field's code-point rule. Clean text is valid UTF-8
// without control characters, cleaning is idempotent, and upper-casing or
// the name rule never makes it invalid again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <utf8proc.h>

#include "engine/scene.h"
#include "engine/text.h"
#include "menus/name_field.h"

namespace {
bool validWithoutControls(std::string_view s) {
    auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    utf8proc_ssize_t left = utf8proc_ssize_t(s.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
        p += n;
        left -= n;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const std::string clean = tw::cleanFieldText(raw);
    if (!validWithoutControls(clean)) std::abort();
    if (tw::cleanFieldText(clean) != clean) std::abort();
    if (tw::cleanFieldText(std::string(raw)) != clean) std::abort();
    if (tw::codePointCount(clean) > size) std::abort();
    (void)tw::toUpper(raw);
    (void)tw::codePointCount(raw);
    const std::string upper = tw::toUpper(clean);
    if (!validWithoutControls(upper)) std::abort();

    tw::InputField field;
    field.text = clean;
    bool useDefault = false;
    tw::applyNameRule(field, useDefault);
    if (!validWithoutControls(field.text)) std::abort();
    if (useDefault != field.text.empty() && tw::codePointCount(clean) <= tw::kNameLimit) std::abort();
    return 0;
}
