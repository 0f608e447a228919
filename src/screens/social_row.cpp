#include "screens/social_row.h"

namespace tw {

// Placeholder until the row is laid out.
void buildSocialRow(Engine&, Object&, Object&) {}

}  // namespace tw
