import QtQuick

QtObject {
    property string state: "connected"
}
