/*
 * Off the iPhone analytics starts at once; otherwise the callback copies the SDK pointer, so it
 * does not depend on this component.
 */
#include "ads/GameAnalyticsStarter.h"

namespace ads {

void GameAnalyticsStarter::Start() {
    if (!analytics) {
        return;
    }
    if (!runsOnIPhone) {
        analytics->Initialise();
        return;
    }
    analytics->RequestTrackingAuthorization(
        [analytics = analytics](platform::analytics::GameAnalytics::TrackingStatus /*status*/) {
            analytics->Initialise();
        });
}

}  // namespace ads
