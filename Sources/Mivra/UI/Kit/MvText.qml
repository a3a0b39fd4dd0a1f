import QtQuick

// The interface's text. Plain by default: names, titles and error texts come from the service or
// an account, and read as markup an `<img>` in someone's name would make every member's client
// fetch that address. Rich text is chosen explicitly, over escaped input only.
Text {
    textFormat: Text.PlainText
}
