#pragma once

#include <QUrl>

namespace Kit {

// Opens a link in the user's browser; only http and https leave the application. Returns
// whether it was handed on.
bool openExternalUrl(const QUrl &url);

} // namespace Kit
