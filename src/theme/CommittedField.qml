import QtQuick
import QtQuick.Controls

// A field whose text is taken when editing ends: `committed` carries what was typed, and the
// field then shows `value` again, what the model holds. A text the model refused thus does not
// stay on screen as if it had been taken.
TextField {
    id: field

    required property string value

    signal committed(string typed)

    text: value
    onEditingFinished: {
        field.committed(field.text);
        field.text = Qt.binding(() => field.value);
    }
}
