/*
 * Points the null entries among prefs, display, files and shareSheet at this object's own members
 * and leaves the given ones alone, so the object must outlive every use of the filled Services.
 */
#include "engine/stand_in_services.h"

namespace tw {

namespace {
class NoShare : public ShareRequest {
public:
    // Returning the request itself keeps chained calls working.
    ShareRequest& addFile(const std::string&) override { return *this; }
    ShareRequest& setSubject(const std::string&) override { return *this; }
    ShareRequest& setText(const std::string&) override { return *this; }
    void share() override {}
};
}  // namespace

std::unique_ptr<ShareRequest> StandInServices::NoShareSheet::createRequest() { return std::make_unique<NoShare>(); }

void StandInServices::fillIn(Services& services) {
    if (!services.prefs) services.prefs = &prefs_;
    if (!services.display) services.display = &display_;
    if (!services.files) services.files = &files_;
    if (!services.shareSheet) services.shareSheet = &shareSheet_;
}

}  // namespace tw
