import Mivra.App
import Mivra.Uploads

// The uploads page as the main window shows it: over the program's pending uploads and recorder.
UploadingView {
    uploads: App.uploads
    recorder: App.recorder
}
