#pragma once

#include <QUrl>

namespace vendra {

// The product's web site (update feed, download page, host check) and the maker's donation
// page. The defaults are build settings (VENDRA_WEB_SITE, VENDRA_DONATION_PAGE); tests hand in
// their own site.
struct ProductSite {
    QUrl webSite;      // root, e.g. https://vendra.app
    QUrl donationPage; // opened by the support buttons and menu item

    static ProductSite standard();

    // The site's host, lower-cased: the download page must lie on it or a subdomain of it.
    QString host() const;
};

} // namespace vendra
