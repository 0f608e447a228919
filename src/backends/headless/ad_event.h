// The six reports an advertising SDK makes about an interstitial.
#pragma once

namespace tw {

enum class AdEvent { Loaded, Failed, Impression, Clicked, Closed, Destroyed };

}  // namespace tw
