import Mivra.App
import Mivra.Home

// The "add live meeting" sheet as the main window's drawer shows it.
AddLiveMeetingSheet {
    api: App.api
    auth: App.auth
    chrome: App.chrome
}
