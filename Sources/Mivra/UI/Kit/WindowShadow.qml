import QtQuick
import Mivra.Kit

// The shadow under the pill, its bubble and the content panel: fill it over the shape, below it.
// It reaches 31 px past the shape (8 px lower): the controller keeps 40 px of each window around
// the shape for it where a compositor runs, and none elsewhere, where nothing would show it.
SoftShadow {
    blur: 20
    offsetY: 8
    strength: 0.18
}
