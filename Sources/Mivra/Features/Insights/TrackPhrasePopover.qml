pragma ComponentBehavior: Bound
import QtQuick
import Mivra.MeetingDetail
import Mivra.Insights

// The track-phrase card over the transcript: the host fills the transcript's scroll area with it
// and calls `openFor` with the selected text and the item (or `openAt` with the rectangle, in this
// item's coordinates) it was selected in. The card opens 8 below the selection, or above it without
// room below, and keeps 8 from the area's edges. A click beside it (in the area), Escape, a resize
// of the area and a successful add close it; the host closes it too when the transcript scrolls or
// changes (`close`).
Item {
    id: root

    objectName: "trackPhrasePopover"

    property MeetingDetailModel detail: null
    readonly property TrackPhraseModel track: trackModel
    property rect anchorRect: Qt.rect(0, 0, 0, 0)

    // The open card's name field takes the focus (on each opening).
    signal nameFocusRequested()

    function openFor(phrase: string, anchorItem: Item) {
        const area = anchorItem ? anchorItem.mapToItem(root, 0, 0, anchorItem.width, anchorItem.height)
                                : Qt.rect(0, 0, 0, 0);
        root.openAt(phrase, area);
    }

    function openAt(phrase: string, area: rect) {
        if (!trackModel.openWith(phrase))
            return;
        root.anchorRect = area;
        root.nameFocusRequested();
    }

    function close() {
        trackModel.close();
    }

    visible: trackModel.shown
    onWidthChanged: trackModel.close()
    onHeightChanged: trackModel.close()

    TrackPhraseModel {
        id: trackModel
        detail: root.detail
    }

    // The layer and the card are built only while the card shows; what it shows is the model's.
    Repeater {
        model: trackModel.shown ? 1 : 0
        delegate: Item {
            width: root.width
            height: root.height

            // A click beside the card closes it.
            MouseArea {
                objectName: "trackPhraseDismissLayer"
                anchors.fill: parent
                onClicked: trackModel.close()
            }

            TrackPhraseCard {
                id: card

                readonly property point origin: trackModel.originFor(root.anchorRect, trackModel.cardSize,
                                                                     Qt.size(root.width, root.height))

                x: card.origin.x
                y: card.origin.y
                track: trackModel
                onWidthChanged: trackModel.measureCard(card.width, card.height)
                onHeightChanged: trackModel.measureCard(card.width, card.height)
                Component.onCompleted: trackModel.measureCard(card.width, card.height)
            }
            Connections {
                target: root
                function onNameFocusRequested() {
                    card.focusName();
                }
            }
        }
    }
}
