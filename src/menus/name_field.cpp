#include "menus/name_field.h"

#include "engine/text.h"

namespace tw {

void applyNameRule(InputField& field, bool& useDefault) {
    // Counted in code points: "ÉLODIE" is six characters to the user, not eight bytes.
    if (codePointCount(field.text) > kNameLimit) return;
    field.text = toUpper(field.text);
    useDefault = field.text.empty();
}

}  // namespace tw
