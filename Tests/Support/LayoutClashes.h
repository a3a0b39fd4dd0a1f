#pragma once

// What a narrow layout breaks, found by walking the items a window shows: two controls drawn over
// each other, and a text drawn past what holds it.
//
// The pieces compared are what a reader sees or presses: buttons, text fields, texts and icons that
// are visible, not faded out, and at least partly inside the window and every clipping item above
// them (a row scrolled out of its list is not there; one half scrolled out is compared by the half
// that shows). A button or field is one piece: what it holds is its own. A text is compared by the
// rectangle its letters fill, not by its item's.
//
// Every piece is also checked against what holds it: it (a text: its letters) stays inside the
// nearest card above it (a control, or a rectangle drawn with a fill or border), inside the
// nearest clipping item (across a list only, not along the way it scrolls; up and down only in a
// table scrolling sideways) and inside the window; a wrapping text breaks no ordinary word across
// lines (a column so narrow its title wraps letter by letter).
//
// An item drawn over others on purpose (a drawer over the page, a menu) declares
// `property string overlaps: "<what it lies over>"`: it and what it holds are compared among
// themselves only. A button floating in a corner declares `property bool floating: true`: it may
// lie over what a list or scroll area holds, not over a control outside one (a bar's button). Each
// popup is such a layer by itself, and so is what is drawn after the kit's shade (`DimLayer`: a
// dialog over its dimmed page). An item whose parts lie over each other by design (an avatar stack)
// declares `property bool partsOverlap: true`: it is one piece. Artwork with nothing to read or
// press (a giant monogram cut by the screen's edge) declares `property bool decorative: true` and
// is left out.

#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace TestSupport {

struct LayoutClashOptions {
    // How far two pieces may reach into each other, and a text past its holder, before it counts.
    double tolerance = 1.0;
    // Object names of items whose subtree is left out (a part a test looks at on its own).
    QStringList skip;
};

// Every clash under `root` (itself included), one line each, naming both items by object name,
// type, the QML file and id that made them, and their rectangles in the window.
QStringList layoutClashes(QQuickItem *root, const LayoutClashOptions &options = {});

// `item` as the clash lines name it: "Type 'objectName' (File.qml#id) in 'holder'".
QString describeItem(const QQuickItem *item);

} // namespace TestSupport
