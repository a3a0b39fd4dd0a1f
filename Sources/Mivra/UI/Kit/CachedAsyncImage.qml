import QtQuick
import Mivra.Kit

// A picture by URL through the shared picture cache: clear while it loads, stretched to the
// frame the caller gives. Once shown, a picture stays for the view's life.
CachedImage {
    id: root

    keepFirst: true
    crop: false
}
