import QtQuick
import Catchboard.Theme

// The application's mark: a rounded tile, a rowing shell seen from above and a pair of oars,
// drawn on a 1024-unit design grid and stretched per axis to the size the item is given.
Canvas {
    id: logo

    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Keelwise")

    renderStrategy: Canvas.Immediate
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const g = getContext("2d");
        g.reset();
        g.clearRect(0, 0, width, height);
        if (width <= 0 || height <= 0)
            return;
        g.scale(width / 1024, height / 1024);

        function roundedRect(x, y, w, h, r) {
            g.beginPath();
            g.moveTo(x + r, y);
            g.arcTo(x + w, y, x + w, y + h, r);
            g.arcTo(x + w, y + h, x, y + h, r);
            g.arcTo(x, y + h, x, y, r);
            g.arcTo(x, y, x + w, y, r);
            g.closePath();
        }

        // Tile
        const tile = g.createLinearGradient(0, 0, 900, 1024);
        tile.addColorStop(0, Theme.logoTileStart);
        tile.addColorStop(1, Theme.logoTileEnd);
        roundedRect(48, 48, 928, 928, 210);
        g.fillStyle = tile;
        g.fill();
        g.lineWidth = 3;
        g.strokeStyle = Theme.logoTileOutline;
        g.stroke();

        // Oars: looms, then blades
        g.lineCap = "round";
        g.lineJoin = "miter";
        g.miterLimit = 10;
        g.lineWidth = 34;
        g.strokeStyle = Theme.logoOar;
        g.fillStyle = Theme.logoOar;
        g.beginPath(); g.moveTo(480, 432); g.lineTo(266, 628); g.stroke();
        g.beginPath(); g.moveTo(288, 582); g.lineTo(180, 644);
        g.bezierCurveTo(138, 678, 180, 756, 220, 734); g.lineTo(308, 654); g.closePath(); g.fill();
        g.beginPath(); g.moveTo(544, 432); g.lineTo(758, 628); g.stroke();
        g.beginPath(); g.moveTo(736, 582); g.lineTo(844, 644);
        g.bezierCurveTo(886, 678, 844, 756, 804, 734); g.lineTo(716, 654); g.closePath(); g.fill();

        // Hull
        g.beginPath();
        g.moveTo(512, 148);
        g.bezierCurveTo(560, 245, 584, 350, 584, 478);
        g.bezierCurveTo(584, 645, 554, 788, 512, 870);
        g.bezierCurveTo(470, 788, 440, 645, 440, 478);
        g.bezierCurveTo(440, 350, 464, 245, 512, 148);
        g.closePath();
        g.fillStyle = Theme.logoHull;
        g.fill();

        // Cockpit and seat
        roundedRect(480, 370, 64, 205, 32);
        g.fillStyle = Theme.logoCockpit;
        g.fill();
        roundedRect(486, 472, 52, 24, 8);
        g.fillStyle = Theme.logoOar;
        g.fill();
    }
}
