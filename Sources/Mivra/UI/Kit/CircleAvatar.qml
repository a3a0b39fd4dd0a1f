import QtQuick
import Mivra.Kit

// The round avatar: an AvatarView with half its size as corner radius.
AvatarView {
    cornerRadius: size * 0.5
}
