import QtQuick
import QtQuick.Controls
import Catchboard.Theme

// Qt's own file panel, shown where the desktop offers none, draws its folder bar on a white plate
// that no palette reaches, under the palette's light text. shade(), called as a panel opens,
// gives every such plate in the window the window's colours; a native panel has no such item,
// and nothing changes.
Item {
    id: plates

    function shade() {
        Qt.callLater(() => plates.shadeIn(plates.Overlay.overlay)); // once the panel is in the window
    }

    function shadeIn(item: Item) {
        if (!item)
            return;
        if (String(item).startsWith("FolderBreadcrumbBar") && item.background)
            item.background.color = Theme.surfaceRaised;
        for (let i = 0; i < item.children.length; ++i)
            plates.shadeIn(item.children[i]);
    }
}
