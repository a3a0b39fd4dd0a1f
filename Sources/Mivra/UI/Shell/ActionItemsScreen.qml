import Mivra.App
import Mivra.ActionItems

// The action items board as the main window shows it.
ActionItemsPage {
    api: App.api
    auth: App.auth
    navigator: App.navigator
    saveKeeper: App.saveKeeper
}
