import QtQuick
import QtQuick.Controls

// Qt's own save panel, shown where the desktop offers none, puts the keyboard in its file list,
// where Return opens a folder in place of the name, and its name field takes Return without
// saving. takeName(), called as a save panel opens, gives the focus to the name field with the
// name before its extension selected, as desktop save panels do, and has Return there press the
// panel's accept button. A native panel has no such items, and nothing changes.
Item {
    id: keys

    property list<Item> followed // name fields whose Return is already followed
    property Item pendingField: null // a field to take the focus back once its list has loaded

    function takeName() {
        // Once the panel has put the focus in its list, which it does as it shows.
        Qt.callLater(() => keys.focusName(keys.shown(keys.Overlay.overlay, "fileNameTextField")));
    }

    // The first item shown under `item` named `name`.
    function shown(item: Item, name: string): Item {
        if (!item || !item.visible)
            return null;
        if (item.objectName === name)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = keys.shown(item.children[i], name);
            if (found)
                return found;
        }
        return null;
    }

    // The panel a field of it lies in: its ancestor just under the overlay.
    function panelOf(item: Item): Item {
        let panel = item;
        while (panel && panel.parent && panel.parent !== keys.Overlay.overlay)
            panel = panel.parent;
        return panel;
    }

    function buttonBoxIn(item: Item): Item {
        if (!item)
            return null;
        if (typeof item.standardButton === "function")
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = keys.buttonBoxIn(item.children[i]);
            if (found)
                return found;
        }
        return null;
    }

    function focusName(field: Item) {
        if (!field)
            return;
        field.forceActiveFocus();
        const dot = field.text.lastIndexOf(".");
        field.select(0, dot > 0 ? dot : field.text.length);
        // The list loads its folder after the panel shows, and gives its chosen row the focus
        // when that file is there already: the name takes it back once.
        const list = keys.shown(keys.panelOf(field), "fileDialogListView");
        if (list && list.count === 0)
            keys.pendingField = field;
        for (let i = 0; i < keys.followed.length; ++i) {
            if (keys.followed[i] === field)
                return;
        }
        keys.followed.push(field);
        // The panel may outlive this window part; then there is nothing left to press with.
        field.accepted.connect(() => {
            if (keys)
                Qt.callLater(() => keys.pressAccept(field));
        });
        if (list) {
            list.countChanged.connect(() => {
                if (keys && keys.pendingField === field && list.count > 0) {
                    keys.pendingField = null;
                    Qt.callLater(() => {
                        if (field.visible && !field.activeFocus)
                            field.forceActiveFocus();
                    });
                }
            });
        }
    }

    // After the field's own handling of Return has set the name in the panel: the accept button,
    // as a click would press it, so a folder named so is opened and a file is chosen.
    function pressAccept(field: Item) {
        if (!field.visible)
            return;
        const box = keys.buttonBoxIn(keys.panelOf(field));
        const button = box ? box.standardButton(Dialog.Open) : null;
        if (button && button.enabled && button.visible)
            button.clicked();
    }
}
