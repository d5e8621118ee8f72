import QtQuick
import Catchboard.Theme
import Catchboard.Shell

// A question of the window, shown as a sheet is: while the view state presents its `name`.
// Closing it without an answer (Cancel, Escape) takes the name back; an answer that puts away
// what the question asked about has taken it already, so the question is then closed for good
// either way and needs no flag of its own.
QuestionDialog {
    id: question

    property string name
    property RootViewState viewState: null
    readonly property bool presented: name !== "" && viewState !== null && viewState.presentedSheets.indexOf(name) >= 0

    visible: presented

    onClosed: {
        if (question.presented)
            question.viewState.dismiss(question.name);
    }
}
