import QtQuick
import Mivra.Kit

// The shadow a floating window casts (the overlay's pill, its bubble and panel, a floating card):
// fill it over the shape, below it. It reaches 31 px past the shape (8 px lower): the window keeps
// WindowShadowRoom's room around the shape for it where a compositor runs, and none elsewhere,
// where nothing would show it.
SoftShadow {
    blur: 20
    offsetY: 8
    strength: 0.18
}
