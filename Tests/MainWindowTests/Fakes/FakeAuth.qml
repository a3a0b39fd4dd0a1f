import QtQuick

// Stands in for the account manager in view tests; records the calls the views make.
QtObject {
    property string state: "signedIn"
    property var user: ({ id: "u1", email: "ada@example.com", firstName: "Ada",
                          lastName: "Lovelace", pictureUrl: "" })
    property var teams: [{ id: "t1", name: "Analytical Engines" }, { id: "t2", name: "Difference Co" }]
    property var activeTeamId: "t1"
    property var accounts: [
        { userId: "u1", email: "ada@example.com", name: "Ada Lovelace", picture: "", status: "active" },
        { userId: "u2", email: "grace@example.com", name: "", picture: "", status: "active" },
        { userId: "u3", email: "alan@example.com", name: "Alan", picture: "", status: "needsLogin" }
    ]
    property var passport: null
    readonly property bool isSignedIn: state === "signedIn" || (state === "validating" && !!user)
    property var calls: []

    function record(call) { calls = calls.concat([call]) }
    function restore() { record("restore") }
    function selectTeam(id, explicit) {
        record("selectTeam:" + id + ":" + explicit)
        if (teams.some(team => team.id === id))
            activeTeamId = id
    }
    function switchAccount(userId) { record("switchAccount:" + userId) }
    function beginAddAccount() { record("beginAddAccount") }
    function signOut() { record("signOut") }
    function sessionRejected() { record("sessionRejected") }
}
