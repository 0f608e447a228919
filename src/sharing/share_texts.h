// The fixed texts of a screenshot share.
#pragma once

#include <string>

namespace tw::share {

inline constexpr const char* kPictureName = "shared img.png";
inline constexpr const char* kSheetSubject = "Vantorel";
inline constexpr const char* kIntentSubject = "Tockwise App";
inline constexpr const char* kMimeType = "image/png";
inline constexpr const char* kChooserTitle = "Share your high score";

// A line feed, the invitation (ending in a blank), a line feed, the store link.
inline std::string message(const std::string& storePageLink) {
    return std::string("\nDownload the app 'Tockwise' on play store at \n") + storePageLink;
}

}  // namespace tw::share
