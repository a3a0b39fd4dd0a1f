pragma Singleton
import QtQuick
import Mivra.Kit

// What a click on a link in summary text does: a "mivra-seek" link seeks (and is swallowed when
// seeking is off); a web link opens in the browser; anything else is ignored.
QtObject {
    function activate(link: string, seekable: bool, seek: var) {
        if (SummaryViewRules.isSeekLink(link)) {
            if (seekable)
                seek(KitLogic.seekSeconds(link));
        } else if (SummaryViewRules.isWebLink(link)) {
            KitLogic.openExternal(link);
        }
    }
}
