import QtQuick
import QtQuick.Controls
import Catchboard.Theme

// Qt's own file panel, shown where the desktop offers none, draws its folder bar on a white plate
// that no palette reaches, under the palette's light text, and draws the files' names as markup.
// shade(), called as a panel opens, gives every such plate in the window the window's colours
// and has the panel's list show its names as plain text, the rows it makes later included. A
// native panel has no such items, and nothing changes.
Item {
    id: plates

    property list<Item> plainLists // lists whose new rows are already followed

    function shade() {
        // At once, before the list's first rows are drawn, and again once the panel has settled
        // in the window.
        plates.shadeIn(plates.Overlay.overlay);
        Qt.callLater(() => plates.shadeIn(plates.Overlay.overlay));
    }

    function shadeIn(item: Item) {
        if (!item)
            return;
        if (String(item).startsWith("FolderBreadcrumbBar") && item.background)
            item.background.color = Theme.surfaceRaised;
        if (item.objectName === "fileDialogListView" && item.contentItem)
            plates.followList(item);
        for (let i = 0; i < item.children.length; ++i)
            plates.shadeIn(item.children[i]);
    }

    function followList(list: Item) {
        plates.plainTexts(list.contentItem);
        for (let i = 0; i < plates.plainLists.length; ++i) {
            if (plates.plainLists[i] === list)
                return;
        }
        plates.plainLists.push(list);
        // The list may outlive this window part; then there is nothing left to follow with.
        list.contentItem.childrenChanged.connect(() => {
            if (plates)
                plates.plainTexts(list.contentItem);
        });
    }

    function plainTexts(item: Item) {
        if (!item)
            return;
        if (item.textFormat !== undefined && item.textFormat !== Text.PlainText)
            item.textFormat = Text.PlainText;
        for (let i = 0; i < item.children.length; ++i)
            plates.plainTexts(item.children[i]);
    }
}
