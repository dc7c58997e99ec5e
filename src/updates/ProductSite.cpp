/*
 * Builds the default site from the build settings and reports the web site's lower-cased host for
 * comparisons.
 */
#include "updates/ProductSite.h"

namespace vendra {

ProductSite ProductSite::standard() {
    return {.webSite = QUrl(QStringLiteral(VENDRA_WEB_SITE)),
            .donationPage = QUrl(QStringLiteral(VENDRA_DONATION_PAGE))};
}

QString ProductSite::host() const {
    return webSite.host().toLower();
}

} // namespace vendra
