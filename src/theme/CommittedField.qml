import QtQuick
import QtQuick.Controls
import Catchboard.Theme

// A field over a text the model keeps in a form of its own: trimmed, cut to a length, a number
// written its way. While the operator edits it, it shows what was typed and is never reset
// from the model, so a typed blank or a word typed over another stays where it was typed. Once
// the edit ends (Return, Enter, focus leaving) it shows `value` again, what the model holds: a
// text the model refused or reworded does not stay on screen as if it had been kept.
//
// `edited` hands over each keystroke, for a model that follows the field as it is typed (a
// button enabled by the text); `committed` hands over the text once, when an edit ends, for one
// that takes it then. `characterLimit`, the characters the model keeps (0: no limit), stops the
// field taking more than the model would keep.
TextField {
    id: field

    required property string value
    property int characterLimit: 0

    signal edited(string typed)
    signal committed(string typed)

    // From the first keystroke of an edit to its end: the model's changes wait.
    property bool editing: false

    Binding on text {
        when: !field.editing
        value: field.value
        // The typed text stays when an edit begins.
        restoreMode: Binding.RestoreNone
    }

    validator: CharacterLimit {
        limit: field.characterLimit
    }

    onTextEdited: {
        field.editing = true;
        field.edited(field.text);
    }
    onEditingFinished: {
        // A field only passed through changes nothing.
        if (!field.editing)
            return;
        field.committed(field.text);
        field.editing = false;
    }
}
